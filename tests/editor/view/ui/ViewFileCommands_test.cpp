// The view's commands through the main frame: the context menu, the
// exclusive modeless tools, white balance with Ctrl, and the programs the
// commands start (recorded by a fake program).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <set>

#include "editor/automation/ui/DefStuck.h"
#include "editor/browse/ui/ComputerList.h"
#include "editor/print/ui/ProviderEdit.h"
#include "imagelib/core/Dib.h"
#include "editor/browse/ui/ComputerTree.h"
#include "editor/shell/ui/CommandHandlers.h"
#include "editor/shell/ui/MainFrame.h"
#include "editor/shell/ui/PointerState.h"
#include "editor/shell/ui/QtLauncher.h"
#include "editor/view/ChildView.h"
#include "editor/view/CommandRegistry.h"
#include "editor/view/ViewModes.h"
#include "editor/view/ui/ViewFileCommands.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

// A program that writes its arguments, each ended by a NUL, to out.
std::string RecordingProgram(const std::string& dir, const std::string& name, const std::string& out) {
  const std::string path = dir + "/" + name;
  std::ofstream(path) << "#!/bin/sh\nprintf '%s\\0' \"$@\" > \"" << out << ".part\"\nmv \"" << out << ".part\" \"" << out
                      << "\"\n";
  fs::permissions(path, fs::perms::owner_all);
  return path;
}

// The arguments the program recorded, once it has run.
std::vector<std::string> Recorded(const std::string& out) {
  EXPECT_TRUE(QTest::qWaitFor([&] { return fs::exists(out); }, testenv::kHangMs)) << out;
  std::vector<std::string> args;
  std::ifstream in(out, std::ios::binary);
  std::string arg;
  while (std::getline(in, arg, '\0')) args.push_back(arg);
  fs::remove(out);
  return args;
}

struct RecordingHelp : IHelp {
  std::vector<std::string> shown;
  bool ShowTopic(const std::string& page, const std::string& anchor) override {
    shown.push_back(page + "#" + anchor);
    return true;
  }
};

struct FrameFixture : ::testing::Test {
  RecordingHelp help;
  testenv::RecordingStore store;
  testenv::ScriptedPrompter prompter;
  CQtLauncher launcher;
  CProgramSettings settings;
  CServices services;
  std::unique_ptr<CMainFrame> frame;
  std::string dir;

  void SetUp() override {
    dir = testenv::TempFolder(std::string("frame-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir + "/program");
    fs::create_directories(dir + "/data");
    services.settings = &store;
    services.prompter = &prompter;
    services.launcher = &launcher;
    services.help = &help;
    frame = std::make_unique<CMainFrame>(services, settings);
    frame->Create(CAppFolders(dir + "/program", dir + "/data"));
    frame->show();
  }
  void TearDown() override {
    SetPointerHook({});
    if (frame->ActiveView()) frame->ActiveView()->m_Modified = false;
    frame->close();
  }
  CChildView& View() { return *frame->ActiveView(); }
  void GiveImage() {
    ASSERT_TRUE(View().m_Image.Create(40, 30, 24));
    View().m_Image.Clear(plat::Rgb(100, 120, 140));
  }
};

TEST_F(FrameFixture, EveryNamedHandlerIsRegistered) {
  // The names the frame carries out itself; every other one is registered.
  const std::set<std::string> own = {"save",      "saveas",          "view",           "pane",
                                     "bar",       "look",            "resetview",      "settings",
                                     "exit",      "about",           "manual",         "customize",
                                     "plugins",   "diashow",         "zt519",          "hotpixel-define",
                                     "hotpixel-apply", "stuckpixel-define", "stuckpixel-file"};
  for (const CommandRow& row : CCommandRegistry::Program().Rows()) {
    const std::string& h = row.info->handler;
    if (h != "-" && !own.count(h)) {
      EXPECT_NE(FindCommandHandler(h), nullptr) << row.info->id << " " << h;
    }
  }
}

TEST_F(FrameFixture, ContextMenuNamesTheNewestSteps) {
  GiveImage();
  ASSERT_EQ(View().m_Undo.Push(View().m_Image, nullptr, "Gamma correction"), 1);
  std::unique_ptr<QMenu> menu(BuildViewContextMenu(*frame));
  const QList<QAction*> items = menu->actions();
  ASSERT_GE(items.size(), 2);
  EXPECT_EQ(items[0]->text(), QStringLiteral("Undo: Gamma correction"));
  EXPECT_TRUE(items[0]->isEnabled());
  EXPECT_EQ(items[1]->text(), QStringLiteral("Redo"));  // nothing to redo: the plain item, disabled
  EXPECT_FALSE(items[1]->isEnabled());
  QStringList submenus;
  for (QAction* a : items)
    if (a->menu()) submenus << a->text();
  EXPECT_EQ(submenus, (QStringList{"Files", "View"}));
  items[0]->trigger();
  EXPECT_EQ(View().m_Undo.UndoCount(), 0);
  EXPECT_EQ(View().m_Undo.RedoCount(), 1);
  // The main menu's own Undo item keeps its text.
  EXPECT_EQ(frame->Action(32881)->text(), QStringLiteral("Undo"));

  // Help on the view: its page, no anchor.
  frame->ViewWidget()->setFocus();
  QTest::keyClick(frame->ViewWidget(), Qt::Key_F1);
  EXPECT_EQ(help.shown, std::vector<std::string>{"Hauptfenster.htm#"});
}

TEST_F(FrameFixture, ModelessToolsExcludeEachOther) {
  GiveImage();
  CModelessRegistry& tools = CModelessRegistry::Instance();
  int marker = 0;
  tools.m_pMeasure = &marker;  // another tool is open
  EXPECT_FALSE(frame->IsCommandEnabled(528));
  EXPECT_FALSE(frame->IsCommandEnabled(32885));  // and the image commands with it
  frame->OnCommand(528);
  EXPECT_EQ(CDefStuck::Open(), nullptr);
  tools.m_pMeasure = nullptr;
  EXPECT_TRUE(frame->IsCommandEnabled(32885));
  frame->OnCommand(528);
  CDefStuck* open = CDefStuck::Open();
  ASSERT_NE(open, nullptr);
  EXPECT_FALSE(frame->IsCommandEnabled(528));  // it only opens
  EXPECT_FALSE(frame->IsCommandEnabled(32885));
  frame->OnCommand(528);
  EXPECT_EQ(CDefStuck::Open(), open);
  open->close();
  QApplication::processEvents();
}

TEST_F(FrameFixture, WhiteBalanceWithCtrlBeforeAnyUse) {
  GiveImage();
  PointerHook hook;
  hook.ctrlDown = [] { return true; };
  SetPointerHook(hook);
  const std::vector<uint8_t> before(View().m_Image.Adr(), View().m_Image.Adr() + View().m_Image.BPL() * 30);
  frame->OnCommand(33036);
  EXPECT_EQ(View().m_Undo.UndoCount(), 1);
  EXPECT_EQ(std::vector<uint8_t>(View().m_Image.Adr(), View().m_Image.Adr() + View().m_Image.BPL() * 30), before);
}

TEST_F(FrameFixture, ProgramsGetTheirArgumentsAsTheyAre) {
  GiveImage();
  const std::string out = dir + "/args";
  const std::string program = RecordingProgram(dir, "viewer", out);
  const std::string image = dir + "/my \"day\" $HOME; it's.jpg";
  View().m_szPath = image;
  settings.ExternView = program;
  settings.ExternEdit = program;
  for (int id : {32899, 32900}) {
    frame->OnCommand(id);
    EXPECT_EQ(Recorded(out), std::vector<std::string>{image}) << id;
  }

  // The camera program: the parameter text split first, the names put in
  // each argument after.
  const std::string folder = dir + "/in box; x";
  fs::create_directories(folder);
  frame->ComputerTree()->SelectPath(folder.c_str());
  store.values[{"Options", "Camera"}] = "3";
  store.values[{"Options", "CameraExtern"}] = program;
  store.values[{"Options", "CameraExternPara"}] = "$path$/$name$";
  frame->OnCommand(32865);
  EXPECT_EQ(Recorded(out), std::vector<std::string>{folder + "/my \"day\" $HOME; it's.jpg"});
}

TEST_F(FrameFixture, MailGetsOneAttachEach) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick);
  const std::string bin = dir + "/bin";
  fs::create_directories(bin);
  const std::string out = dir + "/mail";
  RecordingProgram(bin, "xdg-email", out);
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", QByteArray::fromStdString(bin) + ":" + path);
  const std::string photos = dir + "/photos";
  fs::create_directories(photos);
  for (const char* n : {"a.jpg", "b.png"})
    ASSERT_EQ(testenv::RunTool({"convert-im6.q16", "-size", "900x300", "gradient:", photos + "/" + n}), 0);
  const std::string mailDir = dir + "/maildir";
  fs::create_directories(mailDir);
  std::ofstream(mailDir + "/own.jpg") << "mine";
  store.values[{"Computer", "eMailDir"}] = mailDir;

  CFileShellList* list = frame->ComputerList()->List();
  list->DisplayFolder(photos.c_str());
  ASSERT_EQ(list->ItemCount(), 2);
  list->selectAll();
  QTimer::singleShot(0, [] {
    if (auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dlg->accept();
  });
  frame->OnCommand(32860);
  const std::vector<std::string> args = Recorded(out);
  qputenv("PATH", path);
  ASSERT_EQ(args.size(), 4u);
  EXPECT_EQ(args[0], "--attach");
  EXPECT_EQ(args[2], "--attach");
  EXPECT_EQ(fs::path(args[1]).filename(), "a.jpg");
  EXPECT_EQ(fs::path(args[3]).filename(), "b.jpg");
  EXPECT_EQ(fs::path(args[1]).parent_path().parent_path(), fs::path(mailDir));
  EXPECT_TRUE(fs::exists(args[1]));
  EXPECT_TRUE(fs::exists(mailDir + "/own.jpg"));
}

// The view's File/Rotate items turn the pictures selected in the pane.
TEST_F(FrameFixture, RotateItemsTurnTheSelectedPictures) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick);
  const std::string photos = dir + "/photos";
  fs::create_directories(photos);
  ASSERT_EQ(testenv::RunTool({"convert-im6.q16", "-size", "64x48", "gradient:", photos + "/a.jpg"}), 0);
  CFileShellList* list = frame->ComputerList()->List();
  list->DisplayFolder(photos.c_str());
  ASSERT_EQ(list->ItemCount(), 1);
  list->selectAll();
  GiveImage();
  frame->OnCommand(33093);
  CDib turned;
  ASSERT_TRUE(turned.LoadFile((photos + "/a.jpg").c_str()));
  EXPECT_EQ(turned.Width(), 48);
  EXPECT_EQ(std::abs(turned.Lines()), 64);
}

TEST_F(FrameFixture, PrintServiceFormatsOpenTheProviderEditor) {
  bool opened = false;
  QTimer::singleShot(0, [&opened] {
    if (auto* dlg = qobject_cast<CProviderEdit*>(QApplication::activeModalWidget())) {
      opened = true;
      dlg->reject();
    }
  });
  frame->OnCommand(33270);
  EXPECT_TRUE(opened);
}

}  // namespace
