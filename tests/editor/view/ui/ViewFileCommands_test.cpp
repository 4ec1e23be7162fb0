// The view's commands through the main frame: the context menu, the
// exclusive modeless tools, white balance with Ctrl, and the programs the
// commands start (recorded by a fake program).
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QDialog>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>

#include "editor/automation/ui/DefStuck.h"
#include "editor/browse/ui/ComputerList.h"
#include "editor/print/ui/PrinterOutput.h"
#include "editor/print/ui/PrinterOutputCommands.h"
#include "editor/print/ui/PrinterOutputView.h"
#include "editor/print/ui/ProviderEdit.h"
#include "editor/print/ui/QtPrinterDevice.h"
#include "imagelib/core/Dib.h"
#include "editor/browse/ui/ComputerTree.h"
#include "editor/browse/ui/FolderTreeView.h"
#include "editor/browse/ui/FileShellList.h"
#include "editor/browse/ui/NameInput.h"
#include "editor/shell/FileHelpers.h"
#include "editor/shell/ui/MainStatusBar.h"
#include "editor/view/ViewFileCommands.h"
#include "imagelib/ops/Paint24.h"
#include "imagelib/ops/PixelRows.h"
#include <QAbstractScrollArea>
#include <QLineEdit>
#include "editor/shell/ui/CommandHandlers.h"
#include "editor/app/ui/MainFrame.h"
#include "editor/browse/CameraSource.h"
#include "editor/browse/ui/CameraBar.h"
#include "editor/browse/ui/CameraListView.h"
#include "editor/browse/ui/CameraTreeView.h"
#include "editor/shell/ui/PointerState.h"
#include "editor/shell/ui/QtLauncher.h"
#include "editor/view/ChildView.h"
#include "editor/view/CommandRegistry.h"
#include "editor/view/ViewModes.h"
#include "editor/view/ui/ViewFileCommands.h"
#include "tests/support/ChooserDriver.h"
#include "tests/support/ScreenGrab.h"
#include "tests/support/ServiceFakes.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/ui/ScreenSize.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

// A program that writes its arguments, each ended by a NUL, to out.
std::string RecordingProgram(const std::string& dir, const std::string& name, const std::string& out) {
  // The script writes to a ".part" file and renames it when done, so a file named out is complete
  // as soon as it exists. A NUL can't occur inside an argument, which keeps blanks, quotes and
  // line breaks apart from the separators. Called without arguments, the script still records one
  // empty string.
  const std::string path = dir + "/" + name;
  std::ofstream(path) << "#!/bin/sh\nprintf '%s\\0' \"$@\" > \"" << out << ".part\"\nmv \"" << out << ".part\" \"" << out
                      << "\"\n";
  fs::permissions(path, fs::perms::owner_all);
  return path;
}

// The arguments the program recorded, once it has run.
std::vector<std::string> Recorded(const std::string& out) {
  // The program runs as a process of its own, so its file may appear only some time after the
  // command has returned.
  EXPECT_TRUE(QTest::qWaitFor([&] { return fs::exists(out); }, testenv::kHangMs)) << out;
  std::vector<std::string> args;
  std::ifstream in(out, std::ios::binary);
  std::string arg;
  while (std::getline(in, arg, '\0')) args.push_back(arg);
  // Removed so that the next call waits for a new run and doesn't read this one again.
  fs::remove(out);
  return args;
}

// Keeps each request as "page#anchor"; a page without an anchor therefore ends in a bare "#".
// Returning true reports the topic as shown.
struct RecordingHelp : IHelp {
  std::vector<std::string> shown;
  bool ShowTopic(const std::string& page, const std::string& anchor) override {
    shown.push_back(page + "#" + anchor);
    return true;
  }
};

// A real main frame on scripted services, with its program and data folders in a temporary one.
// The frame is declared after the services and settings it is built from, so it is destroyed
// before them.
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
    // The folder carries the test's name, so two tests of different names don't find each other's
    // files.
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
  // The pointer hook is set outside the fixture and would outlast the test, so it is taken back
  // here. An edit the test left is marked as saved, so that closing the frame has no modified
  // picture to ask about.
  void TearDown() override {
    SetPointerHook({});
    if (frame->ActiveView()) frame->ActiveView()->m_Modified = false;
    frame->close();
  }
  CChildView& View() { return *frame->ActiveView(); }
  // Gives the view a picture of one colour without a file behind it. A failed ASSERT here leaves
  // this helper only, not the test that called it.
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
  // Goes through the program's whole command table, so a row added with a handler name nobody
  // registered fails here with its id. A "-" marks a row without a handler.
  for (const CommandRow& row : CCommandRegistry::Program().Rows()) {
    const std::string& h = row.info->handler;
    if (h != "-" && !own.count(h)) {
      EXPECT_NE(FindCommandHandler(h), nullptr) << row.info->id << " " << h;
    }
  }
}

TEST_F(FrameFixture, ContextMenuNamesTheNewestSteps) {
  GiveImage();
  // The step's name given to Push is what the menu shows after "Undo: ".
  ASSERT_EQ(View().m_Undo.Push(View().m_Image, nullptr, "Gamma correction"), 1);
  // The caller owns the menu, hence the unique_ptr.
  std::unique_ptr<QMenu> menu(BuildViewContextMenu(*frame));
  const QList<QAction*> items = menu->actions();
  ASSERT_GE(items.size(), 2);
  EXPECT_EQ(items[0]->text(), QStringLiteral("Undo: Gamma correction"));
  EXPECT_TRUE(items[0]->isEnabled());
  EXPECT_EQ(items[1]->text(), QStringLiteral("&Redo"));  // nothing to redo: the plain item, disabled
  EXPECT_FALSE(items[1]->isEnabled());
  QStringList submenus;
  for (QAction* a : items)
    if (a->menu()) submenus << a->text();
  EXPECT_EQ(submenus, (QStringList{"Files", "View"}));
  // Triggering the item really undoes: the one step goes from the undo side to the redo side.
  items[0]->trigger();
  EXPECT_EQ(View().m_Undo.UndoCount(), 0);
  EXPECT_EQ(View().m_Undo.RedoCount(), 1);
  // The main menu's own Undo item keeps its text.
  EXPECT_EQ(frame->Action(32881)->text(), QStringLiteral("&Undo"));

  // Help on the view: its page, no anchor.
  frame->ViewWidget()->setFocus();
  QTest::keyClick(frame->ViewWidget(), Qt::Key_F1);
  // The empty anchor leaves the "#" at the end.
  EXPECT_EQ(help.shown, std::vector<std::string>{"Hauptfenster.htm#"});
}

// The registry holds a pointer for an open tool, and one that is set disables the commands of the
// others. The test first pretends that a tool is open, then opens a real one.
TEST_F(FrameFixture, ModelessToolsExcludeEachOther) {
  GiveImage();
  CModelessRegistry& tools = CModelessRegistry::Instance();
  int marker = 0;
  // The registry only needs a pointer that isn't null here. It is an instance shared beyond this
  // test and marker is a local, so the pointer must be cleared again before the function ends.
  tools.m_pMeasure = &marker;  // another tool is open
  EXPECT_FALSE(frame->IsCommandEnabled(528));
  EXPECT_FALSE(frame->IsCommandEnabled(32885));  // and the image commands with it
  // Called although the command is disabled: OnCommand itself must refuse, not just the menu.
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
  // A second command while the window is open neither closes it nor makes another.
  EXPECT_EQ(CDefStuck::Open(), open);
  open->close();
  // Lets the events queued by the close run before the frame is torn down.
  QApplication::processEvents();
}

// With Ctrl held and no white balance used before, the command still takes an undo step but
// changes no pixel.
TEST_F(FrameFixture, WhiteBalanceWithCtrlBeforeAnyUse) {
  GiveImage();
  PointerHook hook;
  // Answers for the keyboard, so no real key has to be held down.
  hook.ctrlDown = [] { return true; };
  SetPointerHook(hook);
  // BPL is the length of a row in bytes, and 30 is the number of rows GiveImage made, so the copy
  // covers the whole picture.
  const std::vector<uint8_t> before(View().m_Image.Adr(), View().m_Image.Adr() + View().m_Image.BPL() * 30);
  frame->OnCommand(33036);
  EXPECT_EQ(View().m_Undo.UndoCount(), 1);
  EXPECT_EQ(std::vector<uint8_t>(View().m_Image.Adr(), View().m_Image.Adr() + View().m_Image.BPL() * 30), before);
}

// The file name holds a blank, quotes, a dollar sign, a semicolon and an apostrophe. A command
// line put together for a shell would split or replace parts of it; here it must arrive as one
// argument.
TEST_F(FrameFixture, ProgramsGetTheirArgumentsAsTheyAre) {
  GiveImage();
  const std::string out = dir + "/args";
  const std::string program = RecordingProgram(dir, "viewer", out);
  const std::string image = dir + "/my \"day\" $HOME; it's.jpg";
  View().m_szPath = image;
  settings.ExternView = program;
  settings.ExternEdit = program;
  // Both settings name the same recording program, so one loop covers the viewer and the editor
  // command.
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
  // "$path$/$name$" holds no blank, so it stays one argument although the folder and the file name
  // that replace its parts contain several.
  EXPECT_EQ(Recorded(out), std::vector<std::string>{folder + "/my \"day\" $HOME; it's.jpg"});
  store.values[{"Options", "CameraExternPara"}] = "$path$ --x";
  frame->OnCommand(32865);
  // The one blank in the template separates two arguments; the blank in the folder doesn't make a
  // third.
  EXPECT_EQ(Recorded(out), (std::vector<std::string>{folder, "--x"}));
  EXPECT_EQ(frame->CameraPane(), nullptr);
}

TEST_F(FrameFixture, ConnectWithCameraTogglesThePaneAndLoadsAPictureUnmodified) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL("gphoto2");
  const std::string card = dir + "/card", computer = dir + "/computer";
  fs::create_directories(card + "/DCIM/100");
  fs::create_directories(computer);
  const std::string picture = testenv::CorpusDir() + "/jpeg/camera/exif-samples/canon-ixus.jpg";
  fs::copy_file(picture, card + "/DCIM/100/IMG_0001.JPG");
  frame->ComputerTree()->SelectPath(computer.c_str());
  // The import (its camera choice cancelled) and an unknown kind make no pane.
  store.values[{"Options", "CameraPort"}] = "disk:" + card;
  for (const char* kind : {"1", "4"}) {
    store.values[{"Options", "Camera"}] = kind;
    if (kind[0] == '1') {
      // The import opens a modal dialog, and OnCommand doesn't return until that is closed. The
      // timer has to be started first so that it fires in the dialog's own loop.
      QTimer::singleShot(0, [] {
        if (auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dlg->reject();
      });
    }
    frame->OnCommand(32865);
    EXPECT_EQ(frame->CameraPane(), nullptr) << kind;
  }
  EXPECT_TRUE(prompter.asked.empty());
  store.values[{"Options", "Camera"}] = "2";
  // With the value "2" the same command opens the pane, and the second call at the end of the test
  // closes it.
  frame->OnCommand(32865);
  auto* pane = qobject_cast<CCameraBar*>(frame->CameraPane());
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(frame->dockWidgetArea(pane), Qt::LeftDockWidgetArea);
  // The card folder stands in for a camera through the "disk:" port, and its files are found below
  // "Directory Browse".
  pane->Source()->SelectPath(*pane->Tree(), "Directory Browse/DCIM/100");
  ASSERT_EQ(pane->List()->Count(), 1);
  pane->List()->selectAll();
  pane->OnCommand(CCameraBar::kLoad);
  // The view takes the path the picture would have in the current folder, though no file is
  // written there.
  EXPECT_EQ(View().m_szPath, computer + "/IMG_0001.JPG");
  EXPECT_FALSE(View().m_Modified);
  // Read from the source file to compare widths, which shows that the picture really came from the
  // card.
  CDib original(picture.c_str());
  EXPECT_EQ(View().m_Image.Width(), original.Width());
  EXPECT_TRUE(fs::is_empty(computer));  // shown under the folder's path, not copied there
  frame->OnCommand(32865);
  EXPECT_EQ(frame->CameraPane(), nullptr);
}

// A damaged camera picture opened by a double click: the status bar gives
// the camera file's size, not that of the file of the same name in the
// current folder.
TEST_F(FrameFixture, ACameraPictureShowsItsOwnSizeInTheStatusBar) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL("gphoto2");
  const std::string card = dir + "/card", computer = dir + "/computer";
  fs::create_directories(card + "/DCIM/100");
  fs::create_directories(computer);
  std::vector<uint8_t> bytes = testenv::ReadBytes(testenv::CorpusDir() + "/jpeg/camera/exif-samples/canon-ixus.jpg");
  ASSERT_GT(bytes.size(), 1000u);
  bytes.resize(bytes.size() * 3 / 5);  // cut short: decodes in part
  testenv::WriteBytes(card + "/DCIM/100/IMG_0001.JPG", bytes);
  // A file of the same name but 324 bytes long lies in the current folder. If the status bar
  // looked up the view's path on disk, it would show this size.
  testenv::WriteBytes(computer + "/IMG_0001.JPG", std::vector<uint8_t>(324, 'x'));
  frame->ComputerTree()->SelectPath(computer.c_str());
  store.values[{"Options", "CameraPort"}] = "disk:" + card;
  store.values[{"Options", "Camera"}] = "2";
  frame->OnCommand(32865);
  auto* pane = qobject_cast<CCameraBar*>(frame->CameraPane());
  ASSERT_NE(pane, nullptr);
  pane->Source()->SelectPath(*pane->Tree(), "Directory Browse/DCIM/100");
  ASSERT_EQ(pane->List()->Count(), 1);
  // Pending events are handled first, so the list has laid out its item before its rectangle is
  // asked for.
  QApplication::processEvents();
  const QRect cell = pane->List()->visualRect(pane->List()->model()->index(0, 0));
  QTest::mouseClick(pane->List()->viewport(), Qt::LeftButton, {}, cell.center());  // the double click's first
  QTest::mouseDClick(pane->List()->viewport(), Qt::LeftButton, {}, cell.center());
  ASSERT_TRUE(View().HasImage());
  EXPECT_EQ(View().m_szPath, computer + "/IMG_0001.JPG");
  QApplication::processEvents();
  std::string size, other;
  FormatByteSize(size, int64_t(bytes.size()));
  FormatByteSize(other, 324);
  // The sizes are compared as formatted text, so the two texts must differ for the check below to
  // mean something.
  ASSERT_NE(size, other);
  EXPECT_EQ(frame->MainStatusBar()->PaneText(0), QStringLiteral("IMG_0001.JPG"));
  EXPECT_EQ(frame->MainStatusBar()->PaneText(1).toStdString(), size);
  frame->OnCommand(32865);
}

// Two pictures are mailed through a recording xdg-email. The PNG is sent as a JPEG copy, and each
// copy comes after an "--attach" of its own.
TEST_F(FrameFixture, MailGetsOneAttachEach) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick);
  const std::string bin = dir + "/bin";
  fs::create_directories(bin);
  const std::string out = dir + "/mail";
  RecordingProgram(bin, "xdg-email", out);
  std::optional<testenv::ScopedEnv> path;
  // The folder with the recorder goes in front of the old PATH, so it is found before an installed
  // xdg-email while the other tools can still be found.
  path.emplace("PATH", (bin + ":" + qgetenv("PATH").toStdString()).c_str());
  const std::string photos = dir + "/photos";
  fs::create_directories(photos);
  for (const char* n : {"a.jpg", "b.png"})
    ASSERT_EQ(testenv::RunTool({"convert-im6.q16", "-size", "900x300", "gradient:", photos + "/" + n}), 0);
  const std::string mailDir = dir + "/maildir";
  fs::create_directories(mailDir);
  // A file already in the mail folder, to show that the command leaves it alone.
  std::ofstream(mailDir + "/own.jpg") << "mine";
  store.values[{"Computer", "eMailDir"}] = mailDir;

  CFileShellList* list = frame->ComputerList()->List();
  list->DisplayFolder(photos.c_str());
  ASSERT_EQ(list->ItemCount(), 2);
  list->selectAll();
  // Accepts the dialog the mail command opens; queued first because the command waits for it.
  QTimer::singleShot(0, [] {
    if (auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dlg->accept();
  });
  frame->OnCommand(32860);
  const std::vector<std::string> args = Recorded(out);
  // The PATH is given back only after the recording has been read, when the program has surely
  // been started.
  path.reset();
  ASSERT_EQ(args.size(), 4u);
  EXPECT_EQ(args[0], "--attach");
  EXPECT_EQ(args[2], "--attach");
  EXPECT_EQ(fs::path(args[1]).filename(), "a.jpg");
  EXPECT_EQ(fs::path(args[3]).filename(), "b.jpg");
  // The copies lie in a folder of their own, one level below the mail folder.
  EXPECT_EQ(fs::path(args[1]).parent_path().parent_path(), fs::path(mailDir));
  EXPECT_TRUE(fs::exists(args[1]));
  EXPECT_TRUE(fs::exists(mailDir + "/own.jpg"));
}

// Without a mail program the command says so, naming why and where the copies are.
TEST_F(FrameFixture, MailWithoutAMailProgramSaysSo) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick);
  const std::string photos = dir + "/photos";
  fs::create_directories(photos);
  ASSERT_EQ(testenv::RunTool({"convert-im6.q16", "-size", "900x300", "gradient:", photos + "/a.jpg"}), 0);
  store.values[{"Computer", "eMailDir"}] = dir + "/maildir";
  CFileShellList* list = frame->ComputerList()->List();
  // On the PATH alone, this folder hides an installed xdg-email. The picture was made before,
  // while the PATH was still complete.
  const std::string bin = dir + "/bin";
  fs::create_directories(bin);
  std::optional<testenv::ScopedEnv> path;
  struct Case {
    const char* script;  // the stand-in xdg-email; null: none on the PATH
    const char* why;
  } cases[] = {{nullptr, "xdg-email is not installed"},
               {"#!/bin/sh\nexit 3\n", "xdg-email found no mail program"},
               {"#!/bin/sh\nexit 4\n", "xdg-email ended with error 4"}};
  for (const Case& c : cases) {
    if (c.script) {
      std::ofstream(bin + "/xdg-email") << c.script;
      fs::permissions(bin + "/xdg-email", fs::perms::owner_all);
    }
    path.emplace("PATH", bin.c_str());
    // Cleared for each case, so the count of one below belongs to this run.
    prompter.asked.clear();
    list->DisplayFolder(photos.c_str());
    ASSERT_EQ(list->ItemCount(), 1);
    list->selectAll();
    QTimer::singleShot(0, [] {
      if (auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dlg->accept();
    });
    frame->OnCommand(32860);
    path.reset();
    ASSERT_EQ(prompter.asked.size(), 1u) << c.why;
    const std::string& text = prompter.asked[0].text;
    EXPECT_NE(text.find(c.why), std::string::npos) << text;
    // The slash at the end shows that the message names a place inside the mail folder, where the
    // copies are.
    EXPECT_NE(text.find(dir + "/maildir/"), std::string::npos) << text;
  }
}

// The lens reference sheet goes through the program's printer choice: a PDF
// file is offered (and preset when no printer is installed) and written.
TEST_F(FrameFixture, ReferenceSheetPrintsToAPdfFile) {
  KALVERO_REQUIRE_TOOL("pdfinfo");
  const std::string pdf = dir + "/sheet.pdf";
  QString entry;
  QTimer::singleShot(0, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    auto* printers = dialog ? dialog->findChild<QComboBox*>(QStringLiteral("printers")) : nullptr;
    auto* file = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("filename")) : nullptr;
    auto* buttons = dialog ? dialog->findChild<QDialogButtonBox*>() : nullptr;
    // If the dialog isn't the expected one, it is left alone.
    if (!printers || !file || !buttons) return;
    // The preset entry is read before the script chooses another one.
    entry = printers->currentText();
    printers->setCurrentIndex(printers->findText(QStringLiteral("Print to File (PDF)")));
    file->setText(QString::fromStdString(pdf));
    buttons->button(QDialogButtonBox::Ok)->click();
  });
  frame->OnCommand(32965);
  // With a printer installed the preset may be that printer, so it is checked only where there is
  // none.
  if (QPrinterInfo::availablePrinterNames().isEmpty()) {
    EXPECT_EQ(entry.toStdString(), "Print to File (PDF)");
  }
  std::vector<uint8_t> info;
  ASSERT_EQ(testenv::RunTool({"pdfinfo", pdf}, &info), 0);
  const std::string text(info.begin(), info.end());
  const size_t pages = text.find("Pages:");
  ASSERT_NE(pages, std::string::npos) << text;
  // "Pages:" is 6 characters long, and atoi skips the blanks between it and the number.
  EXPECT_EQ(std::atoi(text.c_str() + pages + 6), 1) << text;
  // The folder of the chosen file, without its name, is stored in the settings.
  EXPECT_EQ(store.GetString("Options", "PrintFileFolder", ""), dir);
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
  // A quarter turn makes 64 x 48 into 48 x 64. Lines may be negative, depending on the order of
  // the rows, hence the abs.
  EXPECT_EQ(turned.Width(), 48);
  EXPECT_EQ(std::abs(turned.Lines()), 64);
}

TEST_F(FrameFixture, PrintServiceFormatsOpenTheProviderEditor) {
  // The flag tells a dialog that was opened and rejected from a command that did nothing; both
  // would return without an error.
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

// A picture dragged from the file list onto the layout page: that picture
// alone, not the rest of the selection, with the centre of the drag picture
// at the drop point; a video is not added.
TEST_F(FrameFixture, APictureDroppedOnTheLayoutPageLandsCentredOnTheDropPoint) {
  // One red and one blue picture, so a grab of the page shows by colour which of them was added.
  // The video is just a text file with a matching ending.
  const std::string photos = dir + "/photos";
  fs::create_directories(photos);
  ASSERT_EQ(testenv::RunTool({"convert-im6.q16", "-size", "64x48", "xc:red", photos + "/a.png"}), 0);
  ASSERT_EQ(testenv::RunTool({"convert-im6.q16", "-size", "64x48", "xc:blue", photos + "/b.png"}), 0);
  std::ofstream(photos + "/c.mpg") << "not a picture";
  const std::string pdf = dir + "/out.pdf";
  // Answers the choice of a printer without a dialog: an A4 page written to a PDF file. The
  // chooser is a static setting and is cleared again at the end.
  CQtPrinterDevice::SetDefaultChooser([&pdf](QPrinter& p) {
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(QString::fromStdString(pdf));
    p.setPageSize(QPageSize(QPageSize::A4));
    return true;
  });
  // An empty file list opens the editor with an empty page, so what is on it later comes from the
  // drops.
  ASSERT_TRUE(AddFilesToPrinterOutput(*frame, {}, nullptr));
  CPrinterOutput* editor = CPrinterOutput::Instance();
  ASSERT_TRUE(editor);
  auto* page = editor->findChild<CPrinterOutputView*>();
  ASSERT_TRUE(page);
  CFileShellList* list = frame->ComputerList()->List();
  list->DisplayFolder(photos.c_str());
  ASSERT_EQ(list->ItemCount(), 3);
  list->selectAll();

  const QPoint drop(page->width() / 2, page->height() / 2);
  const QSize picture(80, 60);  // the drag label
  // The whole list is still selected, but OnDrop is given one path, and only that path counts. The
  // video goes first, while the page is empty, so that a wrongly added element is seen at once.
  frame->ComputerList()->OnDrop(page, page->mapToGlobal(drop), photos + "/c.mpg", picture);
  EXPECT_TRUE(editor->Model().Layout().Elements().empty()) << "a video is not added";
  frame->ComputerList()->OnDrop(page, page->mapToGlobal(drop), photos + "/b.png", picture);
  const QImage shown = page->grab().toImage();
  // Starting at the far edges, left and top shrink to the first blue column and row. With no blue
  // at all they stay there and the checks below fail.
  int left = shown.width(), top = shown.height(), reds = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) {
      const QRgb c = shown.pixel(x, y);
      // The wide limits let the edge pixels be blended when the page is drawn to scale.
      if (qBlue(c) > 200 && qRed(c) < 60 && qGreen(c) < 60) left = std::min(left, x), top = std::min(top, y);
      if (qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60) ++reds;
    }
  EXPECT_EQ(reds, 0) << "the rest of the selection stays out";
  EXPECT_EQ(editor->Model().Layout().Elements().size(), 1u);
  // The drag picture is 80 x 60 and is held at its centre, so the corner lies 40 to the left of
  // the drop point and 30 above it, give or take 2 pixels of rounding.
  EXPECT_NEAR(left, drop.x() - picture.width() / 2, 2) << "the picture's left edge";
  EXPECT_NEAR(top, drop.y() - picture.height() / 2, 2) << "the picture's top edge";
  // The editor is deleted here, while the frame it was opened from still exists.
  delete editor;
  CQtPrinterDevice::SetDefaultChooser({});
}

// The open picture follows what the file commands do to its file.
struct OpenPictureFixture : FrameFixture {
  // A frame whose view shows a.jpg, a 64 x 48 file, with the same file selected in the list.
  // Commands on the selection thus act on the open picture's own file.
  std::string photos, file;
  void SetUp() override {
    // The base class makes the folder and the frame, so it has to run before the rest.
    FrameFixture::SetUp();
    photos = dir + "/photos";
    fs::create_directories(photos);
    file = photos + "/a.jpg";
    ASSERT_EQ(testenv::RunTool({"convert-im6.q16", "-size", "64x48", "gradient:red-blue", "-quality", "90", file}), 0);
    ASSERT_EQ(View().OpenImage(file.c_str()), 1);
    QApplication::processEvents();
    Select();
  }
  // The picture's folder in the list, all selected (the events of the
  // pane's start can show another folder meanwhile).
  void Select() {
    CFileShellList* list = frame->ComputerList()->List();
    list->DisplayFolder(photos.c_str());
    ASSERT_EQ(list->ItemCount(), 1);
    list->selectAll();
  }
  // jpegtran's turn of the file as it is now, decoded.
  std::vector<uint8_t> TurnedByJpegtran() {
    // It works on the file as it is at the call, so a test must call it before the command that
    // turns the file.
    const std::string out = dir + "/jpegtran.jpg";
    EXPECT_EQ(testenv::RunTool({"jpegtran", "-rotate", "90", "-copy", "all", "-outfile", out, file}), 0);
    return Pixels(out);
  }
  // Both sides are brought to 24 bits before their bytes are compared.
  static std::vector<uint8_t> Pixels(const std::string& path) {
    CDib d;
    if (!d.LoadFile(path.c_str()) || !d.Convert(24)) return {};
    return Pixels(d);
  }
  // The whole buffer, BPL times the number of rows, so fill bytes at the end of a row take part in
  // the comparison too.
  static std::vector<uint8_t> Pixels(const CDib& d) {
    return std::vector<uint8_t>(d.Adr(), d.Adr() + size_t(d.BPL()) * size_t(std::abs(d.Lines())));
  }
  // The viewport shows the document at 1:1.
  void ExpectShown() {
    // Compares the grabbed viewport with the document pixel by pixel, starting at the offset the
    // view uses to centre the picture.
    auto* widget = qobject_cast<QAbstractScrollArea*>(frame->ViewWidget());
    const QImage shot = testenv::OnScreen(widget->viewport());
    const plat::Point o = View().CentringOffset();
    ASSERT_EQ(View().m_Zoom, 1.0);
    rastel::PixelRows rows;
    ASSERT_TRUE(rastel::GetRows(View().m_Dib, 24, rows));
    // Counted rather than checked one by one, so a wrong picture gives one failure and not
    // thousands.
    int wrong = 0;
    for (int y = 0; y < View().m_Dib.Lines(); ++y)
      for (int x = 0; x < View().m_Dib.Width(); ++x) {
        const uint8_t* p = rows.Row(y) + x * 3;
        // The row holds blue, green and red in this order, while qRgb takes red first.
        wrong += shot.pixel(o.x + x, o.y + y) != qRgb(p[2], p[1], p[0]);
      }
    EXPECT_EQ(wrong, 0);
  }
};

TEST_F(OpenPictureFixture, TurnedFileIsShownTurned) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick);
  KALVERO_REQUIRE_TOOL(testenv::tools::kJpegtran);
  // Taken before the command, which replaces the file. Equal bytes afterwards show that the
  // command's turn decodes to the same pixels as jpegtran's.
  const std::vector<uint8_t> turned = TurnedByJpegtran();
  frame->OnCommand(33093);
  EXPECT_TRUE(prompter.asked.empty());  // nothing to save: no question
  EXPECT_EQ(View().m_Dib.Width(), 48);
  EXPECT_EQ(View().m_Dib.Lines(), 64);
  EXPECT_EQ(Pixels(View().m_Dib), turned);
  EXPECT_FALSE(View().m_Modified);
  ExpectShown();
  // The status bar must follow as well; before the turn the picture was 64 wide and 48 high.
  EXPECT_EQ(frame->MainStatusBar()->PaneText(2), QStringLiteral("48x64"));
}

TEST_F(OpenPictureFixture, AnEditIsAskedAboutBeforeTheFileTurns) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick);
  KALVERO_REQUIRE_TOOL(testenv::tools::kJpegtran);
  const std::vector<uint8_t> onDisk = testenv::ReadBytes(file);
  // SaveUndo marks the picture as modified, which is what brings up the question.
  View().SaveUndo(0);
  View().m_Dib.Clear(plat::Rgb(10, 200, 30));
  // The edited pixels are kept, so that Cancel can be shown to lose nothing of them.
  const std::vector<uint8_t> edit = Pixels(View().m_Dib);

  // Cancel: neither the file nor the edit change.
  prompter.answers = {plat::IDCANCEL};
  frame->OnCommand(33093);
  ASSERT_EQ(prompter.asked.size(), 1u);
  EXPECT_EQ(prompter.asked[0].text, "The current image is modified.\nDo you want to save it ?");
  EXPECT_EQ(testenv::ReadBytes(file), onDisk);
  EXPECT_EQ(Pixels(View().m_Dib), edit);
  EXPECT_TRUE(View().m_Modified);

  // No: the edit goes, the turned file comes in.
  const std::vector<uint8_t> turned = TurnedByJpegtran();
  prompter.answers = {plat::IDNO};
  Select();
  frame->OnCommand(33093);
  EXPECT_EQ(Pixels(View().m_Dib), turned);
  EXPECT_FALSE(View().m_Modified);
  // The picture is loaded anew, so the undo step of the dropped edit is gone too.
  EXPECT_EQ(View().m_Undo.UndoCount(), 0);
  ExpectShown();

  // Yes (and Yes to overwriting the file): the edit is saved first, then
  // turned with the file.
  View().SaveUndo(0);
  View().m_Dib.Clear(plat::Rgb(10, 200, 30));
  prompter.asked.clear();
  // The first answer is for saving the edit, the second for overwriting a.jpg.
  prompter.answers = {plat::IDYES, plat::IDYES};
  Select();
  // The file is 48 x 64 since the last turn, so another quarter turn brings it back to 64 x 48.
  frame->OnCommand(33092);
  EXPECT_EQ(View().m_Dib.Width(), 64);
  EXPECT_EQ(View().m_Dib.Lines(), 48);
  CPaint24 paint;
  ASSERT_TRUE(paint.Init(View().m_Dib));
  const plat::ColorRef c = paint.GetPixel(20, 20);
  // The edit went through a JPEG file, which doesn't keep colours exactly, so a difference of up
  // to 4 is allowed.
  EXPECT_NEAR(plat::GreenOf(c), 200, 4);
  EXPECT_NEAR(plat::RedOf(c), 10, 4);
  EXPECT_FALSE(View().m_Modified);
  ASSERT_EQ(prompter.asked.size(), 2u);
  // With a start position of 0, rfind only tests whether the text begins with these words.
  EXPECT_EQ(prompter.asked[1].text.rfind("The file <a.jpg> already exists", 0), 0u);
}

// Every command that rewrites the selected files asks for the open
// picture's edit first; Cancel leaves the file and the edit as they were.
TEST_F(OpenPictureFixture, RewritingCommandsAskForTheEditFirst) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick);
  const std::vector<uint8_t> onDisk = testenv::ReadBytes(file);
  View().SaveUndo(0);
  View().m_Dib.Clear(plat::Rgb(10, 200, 30));
  const std::vector<uint8_t> edit = Pixels(View().m_Dib);
  // As Cancel changes nothing, one edit serves all six commands, and each pass also shows that the
  // one before did no harm.
  for (int id : {33092, 33093, 33094, 32822, 1093, 33276}) {
    SCOPED_TRACE(id);
    prompter.asked.clear();
    prompter.answers = {plat::IDCANCEL};
    Select();
    frame->OnCommand(id);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, "The current image is modified.\nDo you want to save it ?");
    EXPECT_EQ(testenv::ReadBytes(file), onDisk);
    EXPECT_EQ(Pixels(View().m_Dib), edit);
    EXPECT_TRUE(View().m_Modified);
  }
  // Export and the EXIF dates leave the file's pixels: no question.
  for (int id : {1092, 1094}) {
    prompter.asked.clear();
    Select();
    frame->OnCommand(id);
    // These commands may ask about other things, so the texts are searched instead of expecting no
    // question.
    for (const plat::MessageRequest& r : prompter.asked) EXPECT_EQ(r.text.find("modified"), std::string::npos) << id;
  }
}

TEST_F(OpenPictureFixture, RenamedAndMovedFileIsFollowed) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick);
  View().SaveUndo(0);  // an edit, kept through the rename
  // The dialog is answered from a timer, since the rename command returns only after it is closed.
  QTimer::singleShot(0, [] {
    auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    auto* input = qobject_cast<CNameInput*>(dlg);
    ASSERT_NE(input, nullptr);
    // Only the name is typed; the file keeps its ending and becomes b.jpg.
    input->NewNameField()->setText("b");
    dlg->accept();
  });
  frame->OnCommand(32876);
  EXPECT_EQ(View().m_szPath, photos + "/b.jpg");
  EXPECT_TRUE(View().m_Modified);
  QApplication::processEvents();
  EXPECT_EQ(frame->MainStatusBar()->PaneText(0), QStringLiteral("b.jpg"));
  EXPECT_TRUE(prompter.asked.empty());

  // Moved by the list's own operation: the view takes the new folder.
  const std::string other = dir + "/other";
  fs::create_directories(other);
  Select();
  auto* browse = frame->Browse();
  // MoveFiles gets the move itself as one function and the new path of each old one as another.
  // From the second the view learns where its picture went.
  viewfile::MoveFiles(View(), browse->SelectedFiles(), [&] { browse->CopyMoveSelected(other, true); },
                      [&](const std::string& old) { return other + "/" + fs::path(old).filename().string(); });
  EXPECT_EQ(View().m_szPath, other + "/b.jpg");
  EXPECT_TRUE(fs::exists(other + "/b.jpg"));
}

// File > Rename on IMG_1001.JPG in a folder whose first file is another:
// the dialog opens with the picture's own name, so Return renames nothing.
// A name that is another file's in some case (one name on a FAT card) is
// refused naming that file, and the dialog comes again with what was typed.
TEST_F(FrameFixture, RenameStartsFromThePicturesNameAndRefusesAnotherFilesInAnyCase) {
  const std::string photos = dir + "/rename";
  fs::create_directories(photos);
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick);
  // Listed in byte order, where capitals come before small letters, so the sorted folder can be
  // compared with this list at the end.
  const std::vector<std::string> names = {"IMG_1001.JPG", "aaa.jpg", "big3000.jpg"};
  const char* const colours[] = {"xc:red", "xc:green", "xc:blue"};
  std::map<std::string, std::vector<uint8_t>> bytes;
  // The bytes of each file are kept, because a rename over another file would leave a known name
  // with the wrong contents.
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string path = photos + "/" + names[i];
    ASSERT_EQ(testenv::RunTool({testenv::tools::kMagick, "-size", "8x6", colours[i], path}), 0);
    bytes[names[i]] = testenv::ReadBytes(path);
  }
  frame->ComputerTree()->SelectPath(photos.c_str());
  CFileShellList* list = frame->ComputerList()->List();
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->ItemCount() == 3; }));
  std::string firstListed;
  // Looks the picture up by name, since its row depends on how the list sorts, and notes which
  // file comes first.
  const auto selectPicture = [&] {
    for (int i = 0; i < list->ItemCount(); ++i) {
      std::string path;
      list->GetItemPath(path, i);
      if (i == 0) firstListed = fs::path(path).filename().string();
      if (fs::path(path).filename() == "IMG_1001.JPG")
        list->selectionModel()->select(list->model()->index(i, 0), QItemSelectionModel::ClearAndSelect);
    }
  };
  selectPicture();
  // If the picture were first in the list, a dialog that started from the first file would pass
  // unnoticed.
  ASSERT_NE(firstListed, "IMG_1001.JPG");
  // Each Name input as it opens: what its field shows, then the next keys.
  std::vector<std::string> shown;
  std::deque<std::function<void(CNameInput&)>> keys;
  // The timer fires again and again while dialogs are open. The "answered" property makes it
  // handle each dialog once, and it waits until the window is active, so that the keys have a
  // focus to go to.
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* input = qobject_cast<CNameInput*>(QApplication::activeModalWidget());
    if (!input || input->property("answered").toBool() || !input->isActiveWindow()) return;
    input->setProperty("answered", true);
    shown.push_back(input->NewNameField()->text().toStdString());
    if (keys.empty()) return input->reject();  // one more than expected: shown above
    // The step is copied and taken off the queue before it runs: pop_front destroys the stored
    // one, and the key it presses may let the timer fire again.
    const auto press = keys.front();
    keys.pop_front();
    press(*input);
  });
  watch.start(0);
  const auto focused = [](CNameInput& input) -> QWidget* {
    return input.focusWidget() ? input.focusWidget() : &input;
  };
  // Return on the untouched name closes the dialog without a message, so the next check finds it
  // shown once.
  keys = {[&](CNameInput& input) { QTest::keyClick(focused(input), Qt::Key_Return); }};
  frame->OnCommand(32876);
  EXPECT_EQ(shown, std::vector<std::string>{"IMG_1001.JPG"});
  EXPECT_TRUE(prompter.asked.empty());

  shown.clear();
  keys = {[&](CNameInput& input) {
            QTest::keyClick(input.NewNameField(), Qt::Key_A, Qt::ControlModifier);
            // Ctrl+A selects the old text, so typing replaces it. With the ending added, BIG3000
            // differs from big3000.jpg in case only.
            QTest::keyClicks(input.NewNameField(), "BIG3000");
            QTest::keyClick(input.NewNameField(), Qt::Key_Return);
          },
          [&](CNameInput& input) { QTest::keyClick(focused(input), Qt::Key_Escape); }};
  selectPicture();
  frame->OnCommand(32876);
  watch.stop();
  // The second dialog shows the typed name, not the picture's, so the user can correct it. Escape
  // then gives up.
  EXPECT_EQ(shown, (std::vector<std::string>{"IMG_1001.JPG", "BIG3000"}));
  ASSERT_EQ(prompter.asked.size(), 1u);
  EXPECT_EQ(prompter.asked[0].text, KalveroStrings().Format(viewfile::kRenameClash, {"big3000.jpg"}));
  std::vector<std::string> there;
  for (const auto& e : fs::directory_iterator(photos)) there.push_back(e.path().filename().string());
  std::sort(there.begin(), there.end());
  // Neither the clash nor the Escape left a renamed, lost or extra file.
  EXPECT_EQ(there, names);
  for (const std::string& n : names) EXPECT_EQ(testenv::ReadBytes(photos + "/" + n), bytes[n]) << n;
}

// Four commands open the folder chooser, and each is tried with five folders: a plain one, one
// typed with a slash at the end, a link, one that doesn't exist and the one it opens with. Less
// the two copies or moves onto the same folder, that makes 18 runs.
TEST_F(OpenPictureFixture, EveryFolderChooserGivesTheFolderItsLineShows) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick);
  using testenv::PressOk;
  const std::string other = dir + "/other", link = dir + "/verweis", missing = dir + "/neu/da";
  fs::create_directories(other);
  // The link leads to the plain folder, but the line, the tree and the current path must show the
  // link's own name.
  fs::create_directory_symlink(other, link);
  const std::vector<uint8_t> picture = testenv::ReadBytes(file);
  const struct {
    std::string typed;  // empty: OK on the folder the chooser opens with
    std::string shown;
    PressOk how;
  } cases[] = {{other, other, PressOk::kButton},
               {other + "/", other, PressOk::kEnter},
               {link, link, PressOk::kDoubleClick},
               {missing, missing, PressOk::kButton},
               {"", photos, PressOk::kEnter}};
  enum { kCopy, kMove, kChangeDirectory, kTreeChooser };
  for (int caller : {kCopy, kMove, kChangeDirectory, kTreeChooser}) {
    for (const auto& c : cases) {
      const bool copyOrMove = caller == kCopy || caller == kMove;
      if (copyOrMove && c.typed.empty()) continue;  // onto itself
      SCOPED_TRACE(std::to_string(caller) + " " + c.typed + " " + std::to_string(int(c.how)));
      // A copy from the run before would be in the way. It also goes if it was made through the
      // link, which leads to the same folder.
      fs::remove(other + "/a.jpg");
      // A move took the picture away, so it is written again from the bytes read at the start.
      if (!fs::exists(file)) {
        ASSERT_TRUE(testenv::WriteBytes(file, picture));
      }
      frame->ComputerTree()->SelectPath(photos.c_str());
      QApplication::processEvents();
      Select();
      prompter.asked.clear();
      testenv::ChooserSeen seen;
      // Both helpers are set up before the command: one answers the chooser and notes what it
      // showed, the other records the titles of other modal windows.
      testenv::AnswerChooser(c.typed, c.shown, c.how, &seen);
      testenv::OtherModalsClosed others;
      if (caller == kCopy) frame->OnCommand(32869);
      if (caller == kMove) frame->OnCommand(32870);
      if (caller == kChangeDirectory) frame->ComputerList()->OnCommand(33085);
      if (caller == kTreeChooser) {
        QWidget* viewport = frame->ComputerTree()->Tree()->viewport();
        // The tree's chooser is reached by a context menu event, sent to the viewport because that
        // is the widget which gets the mouse.
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), viewport->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(viewport, &menu);
      }
      QApplication::processEvents();
      ASSERT_TRUE(seen.opened);
      EXPECT_TRUE(others.titles.empty());
      EXPECT_EQ(seen.line, c.shown);
      // A folder that doesn't exist has no entry to select in the tree, though the line still
      // shows it.
      EXPECT_EQ(seen.tree, c.shown == missing ? std::vector<std::string>{} : std::vector<std::string>{c.shown});
      if (copyOrMove) {
        const bool arrived = c.shown != missing;
        EXPECT_EQ(fs::exists(c.shown + "/a.jpg"), arrived);
        EXPECT_EQ(fs::exists(file), caller == kCopy || !arrived);  // a failed move keeps the file
        // A missing folder is no success: the message names the file and why.
        EXPECT_EQ(prompter.asked.size(), arrived ? 0u : 1u);
        if (!arrived && !prompter.asked.empty()) {
          EXPECT_NE(prompter.asked[0].text.find(file), std::string::npos);
        }
        // The failed copy or move must not create the missing folder, nor the one above it.
        EXPECT_FALSE(fs::exists(dir + "/neu"));
      } else if (c.shown != missing) {
        EXPECT_EQ(frame->ComputerTree()->CurrentPath(), c.shown);
      }
    }
  }
}

// The key in the list has to take the same way as the menu commands: the question about the edit
// comes first, and Cancel keeps the file and the picture.
TEST_F(OpenPictureFixture, DeleteKeyInTheListAsksForTheEdit) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick);
  View().SaveUndo(0);
  prompter.answers = {plat::IDCANCEL};
  CFileShellList* list = frame->ComputerList()->List();
  list->setFocus();
  Select();
  QTest::keyClick(list, Qt::Key_Delete);
  ASSERT_FALSE(prompter.asked.empty());
  EXPECT_EQ(prompter.asked[0].text, "The current image is modified.\nDo you want to save it ?");
  EXPECT_TRUE(fs::exists(file));
  EXPECT_TRUE(View().HasImage());
}

}  // namespace

// F1 in the windows of the File menu opens each one's own page, whichever
// control has the focus (the app's help key is installed as in the
// program): the dialog a command opens, the print dialog it asks first, and
// the window it leaves open.
TEST_F(OpenPictureFixture, F1InTheFileWindowsOpensTheirPages) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick);
  const struct {
    int command;
    const char* topic;
    // Also the number of times F1 is pressed. The two print commands count 2, for the print dialog
    // and for the window that stays open after it.
    size_t windows;  // modal dialogs and windows left open
  } rows[] = {{33159, "Datei.htm#Suchen", 1},
              {32876, "Datei.htm#Umbenennen", 1},
              {32869, "Datei.htm#KopierenNach", 1},
              {32870, "Datei.htm#KopierenNach", 1},
              {32891, "Drucker.htm#", 2},
              {32922, "Indexdruck.htm#", 2}};
  // The key goes to the control that has the focus, or to the window itself if none has, so the
  // help must be found from inside as well.
  auto pressF1 = [](QWidget* w) {
    QWidget* target = w->focusWidget() ? w->focusWidget() : w;
    QTest::keyClick(target, Qt::Key_F1);
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.command);
    help.shown.clear();
    // The windows that were there before, so that only those the command left open get the key and
    // are closed.
    const QWidgetList before = QApplication::topLevelWidgets();
    // The timer repeats because a command may open its dialog late; each time it fires it answers
    // the dialog that is active then.
    QTimer modal;  // a modal dialog answers from its own loop
    QObject::connect(&modal, &QTimer::timeout, [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      if (!dialog) return;
      pressF1(dialog);
      // The printer chosen, the print windows open.
      if (auto* print = qobject_cast<QPrintDialog*>(dialog))
        print->accept();
      else
        dialog->close();
    });
    modal.start(0);
    frame->OnCommand(row.command);
    modal.stop();
    QApplication::processEvents();
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (before.contains(w) || !w->isVisible()) continue;
      pressF1(w);
      w->close();
    }
    // This vector constructor repeats the topic once per window, so a window without help or with
    // another page fails.
    EXPECT_EQ(help.shown, std::vector<std::string>(row.windows, row.topic));
    QApplication::processEvents();
  }
}

// "as Desktop-wallpaper" where no desktop takes it says so, naming the
// desktop; on GNOME the picture goes to its background setting, unasked.
TEST_F(FrameFixture, AWallpaperNoDesktopTakesIsReportedWithTheDesktop) {
  InstallScreenDesktopSize();  // as the program does at its start
  GiveImage();
  const std::string out = dir + "/args";
  // The recorder takes the name of the program that changes the GNOME setting, and its folder is
  // put in front of the PATH.
  RecordingProgram(dir, "gsettings", out);
  const testenv::ScopedEnv path("PATH", (dir + ":" + qgetenv("PATH").toStdString()).c_str());
  {
    // Set for this block only; the next part names another desktop.
    const testenv::ScopedEnv desktop("XDG_CURRENT_DESKTOP", "openbox");
    frame->OnCommand(566);
    ASSERT_EQ(prompter.asked.size(), 1u);
    // The message is made of two texts: the reason, with the desktop's name in it, is put into the
    // general one.
    EXPECT_EQ(prompter.asked[0].text, KalveroStrings().Format(67520, {KalveroStrings().Format(67521, {"openbox"})}));
    EXPECT_NE(prompter.asked[0].text.find("openbox"), std::string::npos);
    // On this desktop the setting program must not have been started at all.
    EXPECT_FALSE(fs::exists(out));
  }
  // The variable can list several names separated by colons, and GNOME is found although it isn't
  // the first.
  const testenv::ScopedEnv desktop("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
  frame->OnCommand(566);
  const std::vector<std::string> args = Recorded(out);
  // The four arguments are the gsettings verb, the schema, the key and the value.
  ASSERT_EQ(args.size(), 4u);
  EXPECT_EQ(args[1], "org.gnome.desktop.background");
  // Still the message from the first desktop; the second run added none.
  EXPECT_EQ(prompter.asked.size(), 1u);
}
