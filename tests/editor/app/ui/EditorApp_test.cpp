/*
 * Runs the real program object on a private folder tree and checks what a start, a session and an
 * exit leave behind. The fixture makes the folders and points the settings there; its start helper
 * hands a store and scripted services to the program and initialises it. Tests then drive the main
 * frame by command ids, keys and dialogs, close it and end the program. The closing order matters,
 * because the values to keep are written on the way out. Tests about the settings file on disk use
 * a registry and flush it before reading; restarts within a test reuse the same folders or store.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QFileSystemModel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QMimeDatabase>
#include <QSettings>
#include <QTest>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QKeyEvent>
#include <QMenuBar>
#include <QToolButton>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>

#include "editor/browse/ui/ComputerList.h"
#include "editor/browse/ui/ComputerTree.h"
#include "editor/browse/ui/FolderTreeModel.h"
#include "editor/browse/ui/FolderTreeView.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/ToolbarTexts.h"
#include "editor/app/ui/EditorApp.h"
#include "editor/app/ui/MainFrame.h"
#include "editor/shell/ui/MainStatusBar.h"
#include "editor/shell/ui/MainToolBar.h"
#include "editor/print/ui/ProviderEdit.h"
#include "editor/tools_tone/ui/FormatterDialog.h"
#include "editor/tools_tone/ui/GetResize.h"
#include "editor/view/ChildView.h"
#include "imagelib/core/Dib.h"
#include "platform/Registry.h"
#include "platform/WriterTemp.h"
#include "tests/support/OwnProcess.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

// A program run on its own settings, program and data folders.
class AppRun : public ::testing::Test {
 protected:
  // Each test gets a folder named after itself, emptied first, so files of an earlier run cannot
  // satisfy a check.
  void SetUp() override {
    base = testenv::TempDir() + "/app-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(base);
    fs::create_directories(base + "/settings");
    fs::create_directories(base + "/program");
    // Script exists before the start because a test writes a script into it, and opening a file
    // for writing creates no folders.
    fs::create_directories(base + "/data/Script");
    // Set before a test makes its registry, whose settings are then expected in Kalvero.conf below
    // this folder.
    settingsDir.emplace("KALVERO_SETTINGS_DIR", (base + "/settings").c_str());
  }
  // The toolbar language is chosen without naming a program object, so it outlives the one a test
  // made. Going back to 9 keeps a German test from changing the captions the next test compares.
  void TearDown() override {
    SelectToolbarLanguage(9);
    settingsDir.reset();
  }
  // Optional so that the variable can be set in SetUp and put back in TearDown instead of living
  // from construction to destruction.
  std::optional<testenv::ScopedEnv> settingsDir;

  // Makes the program and initialises it with args as its command line. Only the address of store
  // is kept in the services, so the caller declares the store before the program and keeps it
  // alive longer. Other services, such as help, must be set before this call.
  std::unique_ptr<CEditorApp> Start(plat::SettingsStore& store, const std::vector<std::string>& args = {}) {
    services.settings = &store;
    services.prompter = &prompter;
    auto app = std::make_unique<CEditorApp>(services, CAppFolders(base + "/program", base + "/data"));
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function with a
    // result cannot do. After a failure the caller still gets the object.
    EXPECT_TRUE(app->InitInstance(args));
    return app;
  }
  // Reads the keys from the settings file itself, not through the program's registry. The caller
  // flushes the registry first, or the file may lack the last values.
  QStringList OptionKeys() {
    QSettings conf(QString::fromStdString(base + "/settings/Kalvero.conf"), QSettings::IniFormat);
    conf.beginGroup(QStringLiteral("Options"));
    return conf.childKeys();
  }

  // Root of everything the test writes. It has no slash at its end, so each path appended to it
  // starts with one.
  std::string base;
  CServices services;
  testenv::ScriptedPrompter prompter;
};

// Notes the page of each request and reports success, so a test can check which topic a command
// asks for without opening a viewer. The second argument is ignored.
struct RecordingHelp : IHelp {
  std::vector<std::string> pages;
  bool ShowTopic(const std::string& page, const std::string&) override {
    pages.push_back(page);
    return true;
  }
};

// Delivers the press straight to target before returning, whichever widget has the focus. No
// release follows.
void PressKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QApplication::sendEvent(target, &press);
}

// The modified mark makes closing the frame ask about the picture. A test that uses this either
// scripts an answer or clears the mark before it closes.
void GiveImage(CChildView* view) {
  view->m_Dib.Create(8, 8, 24);
  view->m_Modified = true;
}

}  // namespace

// Three starts on one settings file: a fresh one, whose exit must write the options, then a
// prepared file, then a start that has to honour the reset request. The inner blocks end one
// registry before the next one opens the same settings.
TEST_F(AppRun, FreshStartAndExitWritesTheOptions) {
  {
    plat::Registry registry("Kalvero");
    auto app = Start(registry);
    ASSERT_TRUE(app->Frame());
    EXPECT_TRUE(app->Frame()->close());
    app->ExitInstance(0);
    registry.Flush();
  }
  const QStringList keys = OptionKeys();
  // An exact count, so an option newly written or no longer written at exit fails here. The
  // message lists the keys found, to show which one it is.
  EXPECT_EQ(keys.size(), 31) << keys.join(QLatin1Char(' ')).toStdString();
  EXPECT_TRUE(keys.contains(QStringLiteral("Language")));
  EXPECT_TRUE(keys.contains(QStringLiteral("ResetMenu")));
  EXPECT_FALSE(keys.contains(QStringLiteral("OlympusOCX")));

  // "DeleteRegistry" at the next start: every value back at its default.
  {
    // JPEGQual is given a value that differs from its default; with the default itself the check
    // after the start would prove nothing.
    plat::Registry registry("Kalvero");
    registry.WriteInt("Options", "DeleteRegistry", 1);
    registry.WriteInt("Options", "JPEGQual", 12);
    registry.Flush();
  }
  plat::Registry registry("Kalvero");
  auto app = Start(registry);
  EXPECT_EQ(app->Settings().JPEGQual, CProgramSettings().JPEGQual);
  // The fallback -1 tells a missing key from a stored 0: the request must be removed, not merely
  // cleared, or the next start would find it again.
  EXPECT_EQ(registry.GetInt("Options", "DeleteRegistry", -1), -1);
  EXPECT_EQ(registry.GetInt("Options", "ResetMenu", -1), 0);
  app->ExitInstance(0);
}

namespace {

// The texts the crop's landscape print-service submenu shows when it opens.
std::vector<std::string> PrintServiceMenu(CMainFrame* frame) {
  std::vector<std::string> texts;
  // The submenu is found through one of its commands. An action can sit in toolbars as well as
  // menus, so the first associated object that is a menu is taken. The list stays empty when the
  // action or menu is missing.
  QAction* first = frame->Action(32781);
  if (!first) return texts;
  for (QObject* o : first->associatedObjects())
    if (auto* menu = qobject_cast<QMenu*>(o)) {
      // Emitting the signal by hand lets the menu bring its entries up to date as on opening,
      // without a popup that would wait for the user.
      emit menu->aboutToShow();
      for (QAction* a : menu->actions())
        if (a->isVisible()) texts.push_back(a->text().toStdString());
      break;
    }
  return texts;
}

// Runs command id of the frame; act gets its modal dialog of type D.
template <class D>
bool WithDialog(CMainFrame* frame, int id, const std::function<void(D&)>& act) {
  // The timer is set before the command, since OnCommand does not return while a modal dialog
  // runs. The dialog's own event loop fires the timer, which acts on the dialog from inside. The
  // result is false when the active dialog is not a D.
  bool seen = false;
  QTimer::singleShot(0, [&] {
    if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget())) {
      seen = true;
      act(*d);
    }
    // Closes whatever is still modal, be it a dialog of another type or one that act left open.
    // Otherwise OnCommand would never return and the test would hang.
    if (QWidget* w = QApplication::activeModalWidget()) w->close();
  });
  frame->OnCommand(id);
  return seen;
}

std::vector<std::string> ItemTexts(const QComboBox& box) {
  std::vector<std::string> out;
  for (int i = 0; i < box.count(); ++i) out.push_back(box.itemText(i).toStdString());
  return out;
}

}  // namespace

// The print service chosen in its editor and the filter picked in the resize
// dialog are the program's at once and after a restart: the program writes
// back its own values at the end, not the ones it started with.
TEST_F(AppRun, PrintServiceAndResizeFilterHoldAtOnceAndAfterARestart) {
  // Two services with different numbers of formats, so a list still showing the old service cannot
  // pass for the new one.
  std::ofstream(base + "/data/Kalvero.ini")
      << "[Provider]\r\nName=Lab One\r\nFotoFormat=10x15,300,0,10.00,15.00\r\nFotoFormat=13x18,300,0,13.00,18.00\r\n"
         "[Provider]\r\nName=Lab Two\r\nFotoFormat=4x6,300,1,4,6\r\nFotoFormat=5x7,300,1,5,7\r\n"
         "FotoFormat=8x10,300,1,8,10\r\n";
  // The menus show what stands before the first comma: "10x15,300,0,10.00,15.00" appears as
  // "10x15".
  const std::vector<std::string> one{"10x15", "13x18"}, two{"4x6", "5x7", "8x10"};
  {
    plat::Registry registry("Kalvero");
    auto app = Start(registry);
    CMainFrame* frame = app->Frame();
    ASSERT_TRUE(frame);
    // With no choice stored yet, the first service of the list is in effect.
    EXPECT_EQ(PrintServiceMenu(frame), one);
    ASSERT_TRUE(WithDialog<CProviderEdit>(frame, 33270, [](CProviderEdit& dlg) {
      // Item 1 is the second service, Lab Two. It is selected with the button first and the dialog
      // accepted after that.
      dlg.Tree()->setCurrentItem(dlg.Tree()->topLevelItem(1));
      dlg.Button(CProviderEdit::IDC_SELECT)->click();
      dlg.accept();
    }));
    EXPECT_EQ(PrintServiceMenu(frame), two) << "the crop's formats at once";
    // The dialogs that follow work on a picture, so the view gets a small one.
    frame->ActiveView()->m_Dib.Create(8, 8, 24);
    std::vector<std::string> shown;
    ASSERT_TRUE(WithDialog<CFormatterDialog>(frame, 33267, [&](CFormatterDialog& d) { shown = ItemTexts(*d.WidthBox()); }));
    EXPECT_EQ(shown, two) << "the output formats at once";
    // A filter picked and the dialog cancelled: the pick stays.
    ASSERT_TRUE(WithDialog<CGetResize>(frame, 32887, [](CGetResize& d) {
      d.FilterBox()->setCurrentIndex(8);
      // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
      // signal is sent by hand to make this count as a pick.
      emit d.FilterBox()->activated(8);
      d.reject();
    }));
    std::string filter;
    ASSERT_TRUE(WithDialog<CGetResize>(frame, 32887, [&](CGetResize& d) { filter = d.FilterBox()->currentText().toStdString(); }));
    EXPECT_EQ(filter, "Lanczos3");
    // Cleared so that closing has no picture to ask about and the exit runs through.
    frame->ActiveView()->m_Modified = false;
    EXPECT_TRUE(frame->close());
    app->ExitInstance(0);
    registry.Flush();
  }
  QSettings conf(QString::fromStdString(base + "/settings/Kalvero.conf"), QSettings::IniFormat);
  // Provider holds the zero-based position, 1 for Lab Two, and ScaleMode the row of the filter
  // box, 8 for Lanczos3.
  EXPECT_EQ(conf.value(QStringLiteral("Options/Provider")).toInt(), 1) << "the exit keeps the choice";
  EXPECT_EQ(conf.value(QStringLiteral("Options/ScaleMode")).toInt(), 8);

  plat::Registry registry("Kalvero");
  auto app = Start(registry);
  CMainFrame* frame = app->Frame();
  EXPECT_EQ(PrintServiceMenu(frame), two) << "after a restart";
  frame->ActiveView()->m_Dib.Create(8, 8, 24);
  std::string filter;
  ASSERT_TRUE(WithDialog<CGetResize>(frame, 32887, [&](CGetResize& d) { filter = d.FilterBox()->currentText().toStdString(); }));
  EXPECT_EQ(filter, "Lanczos3");
  EXPECT_TRUE(frame->close());
  app->ExitInstance(0);
}

// A child process creates temporaries in three folders and ends, so their names carry the id of a
// process that no longer runs. The first start knows the data folder and the photos folder, the
// second the folder of the picture it edits.
TEST_F(AppRun, AStartRemovesWhatKilledWritersLeftInTheFoldersItKnows) {
  const std::string photos = base + "/photos", other = base + "/other";
  for (const std::string& folder : {photos, other}) fs::create_directories(folder);
  CDib picture;  // for a start that edits it, below
  ASSERT_TRUE(picture.Create(8, 8, 24));
  ASSERT_TRUE(picture.SaveFile((other + "/P.jpg").c_str(), 0, 90));
  // A writer that is gone, with its temporaries.
  const pid_t child = ::fork();
  // The child leaves through _exit, so it runs neither the parent's exit handlers nor the rest of
  // the test. Its exit code tells whether all three temporaries were made.
  if (child == 0) {
    const bool made = !plat::MakeWriterTemp(base + "/data", "Kalvero.ini").empty() &&
                      !plat::MakeWriterTemp(photos, "IMG_0001.JPG").empty() &&
                      !plat::MakeWriterTemp(other, "P2.jpg").empty();
    ::_exit(made ? 0 : 1);
  }
  // Waiting also reaps the child. Until then its process id would still exist and its temporaries
  // could seem to have a living owner.
  int status = -1;
  ::waitpid(child, &status, 0);
  ASSERT_EQ(status, 0);
  // Finds the child's temporary by the owner read from its name; an empty string means the folder
  // holds none.
  const auto leftIn = [&](const std::string& folder) {
    for (const std::string& name : testenv::EntryNames(folder))
      if (plat::WriterTempOwner(name) == int(child)) return folder + "/" + name;
    return std::string();
  };
  const std::vector<std::string> left = {leftIn(base + "/data"), leftIn(photos)};
  const std::string leftThere = leftIn(other);
  for (const std::string& f : left) ASSERT_TRUE(testenv::WriteBytes(f, {'p', 'a', 'r', 't'})) << f;
  ASSERT_TRUE(testenv::WriteBytes(photos + "/IMG_0002.JPG", {'w', 'h', 'o', 'l', 'e'}));
  // The user's own hidden files that only look like temporaries, and the
  // temporaries, all two days old: only the temporaries go.
  const std::vector<std::string> users = {photos + "/.kx-2019-summer-trip.txt", photos + "/.kx-77-abcdef-notes.txt"};
  for (const std::string& f : users) ASSERT_TRUE(testenv::WriteBytes(f, {'m', 'i', 'n', 'e'})) << f;
  // Access and modification time both go back 172800 seconds. Temporaries and user files get the
  // same age, so only their names can decide which are removed.
  const timespec old[2] = {{std::time(nullptr) - 2 * 24 * 3600, 0}, {std::time(nullptr) - 2 * 24 * 3600, 0}};
  for (const std::string& f : {left[0], left[1], users[0], users[1]})
    ASSERT_EQ(::utimensat(AT_FDCWD, f.c_str(), old, 0), 0) << f;
  plat::Registry registry("Kalvero");
  registry.WriteString("Computer", "Path", photos);  // the folder the browser shows
  auto app = Start(registry);
  ASSERT_TRUE(app->Frame());
  for (const std::string& f : left) EXPECT_FALSE(fs::exists(f)) << f;
  EXPECT_TRUE(fs::exists(photos + "/IMG_0002.JPG"));
  for (const std::string& f : users) EXPECT_EQ(testenv::ReadBytes(f), std::vector<uint8_t>({'m', 'i', 'n', 'e'})) << f;
  app->ExitInstance(0);
  // The first program is gone before the second one starts on the same registry.
  app.reset();

  // A start that edits a picture elsewhere: the browser then shows the
  // picture's folder, and that is the one swept.
  ASSERT_TRUE(fs::exists(leftThere));
  auto edit = Start(registry, {"/edit:" + other + "/P.jpg"});
  ASSERT_TRUE(edit->Frame());
  EXPECT_FALSE(fs::exists(leftThere));
  EXPECT_TRUE(fs::exists(other + "/P.jpg"));
  edit->ExitInstance(0);
}

// A writer killed in a folder the start knows of only from the journal of
// unfinished writes: the start itself takes its temporary, before the
// program writes anything, and the journal lets go of the folder.
TEST_F(AppRun, AStartSweepsTheFoldersTheJournalOfUnfinishedWritesNames) {
  // The folder is neither the data folder nor one the browser is told to show, which leaves the
  // journal as the only way to it.
  const std::string away = base + "/away";
  fs::create_directories(away);
  const std::string journal = CAppFolders(base + "/program", base + "/data").UnfinishedWrites();
  const pid_t child = ::fork();
  if (child == 0) {
    // Set after the fork, so it holds in the child only; the parent sets its own journal further
    // down.
    plat::SetWriterTempJournal(journal);
    ::_exit(plat::MakeWriterTemp(away, "IMG_0001.JPG").empty() ? 1 : 0);
  }
  int status = -1;
  ::waitpid(child, &status, 0);
  ASSERT_EQ(status, 0);
  // Compares whole lines, as the journal holds a folder a line; a longer path that merely contains
  // this one does not match.
  const auto journalNamesAway = [&] {
    std::ifstream in(journal);
    for (std::string line; std::getline(in, line);)
      if (line == away) return true;
    return false;
  };
  // Both conditions must hold before the start, or the empty folder and journal afterwards would
  // show nothing.
  ASSERT_EQ(testenv::EntryNames(away).size(), 1u);
  ASSERT_TRUE(journalNamesAway());
  // The journal path is set for the whole process, so a guard clears it even when an ASSERT leaves
  // the test early. Declared before the registry and the program, it is undone after both are
  // gone.
  struct JournalSet {
    explicit JournalSet(const std::string& path) { plat::SetWriterTempJournal(path); }  // as main() does
    ~JournalSet() { plat::SetWriterTempJournal(""); }
  } journalSet(journal);
  plat::Registry registry("Kalvero");
  auto app = Start(registry);
  ASSERT_TRUE(app->Frame());
  EXPECT_TRUE(testenv::EntryNames(away).empty()) << "the killed writer's temporary is left";
  EXPECT_FALSE(journalNamesAway());
  app->ExitInstance(0);
}

// Closes twice with a modified picture: Cancel must leave the frame open and the options
// unwritten, No must let it close and write them.
TEST_F(AppRun, ClosingMinimisedStoresMaximisedAndCancelKeepsRunning) {
  testenv::RecordingStore store;
  auto app = Start(store);
  CMainFrame* frame = app->Frame();
  frame->showNormal();
  GiveImage(frame->ActiveView());
  prompter.answers = {plat::IDCANCEL};
  EXPECT_FALSE(frame->close());
  EXPECT_TRUE(frame->isVisible());
  ASSERT_EQ(prompter.asked.size(), 1u);
  EXPECT_EQ(prompter.asked[0].text, KalveroStrings().Get(134));
  // The word "none" is the fallback for a missing key, so getting it back shows that the refused
  // close stored no option.
  EXPECT_EQ(store.GetString("Options", "JPEGQual", "none"), "none");  // nothing written yet

  frame->setWindowState(Qt::WindowMinimized);
  prompter.answers = {plat::IDNO};
  EXPECT_TRUE(frame->close());
  // A frame closed while minimised is stored as maximised, so the next start does not come up as
  // an icon.
  EXPECT_EQ(store.GetInt("Settings", "Maximized", -1), 1);
  EXPECT_NE(store.GetString("Options", "JPEGQual", "none"), "none");
  app->ExitInstance(0);
}

// A pending menu reset is carried out and marked done by the start, which also lists scripts and
// macros from the folders.
TEST_F(AppRun, ResetMenuAndMacroNames) {
  testenv::RecordingStore store;
  store.WriteInt("Options", "ResetMenu", 1);
  store.WriteString("Settings", "State", "stale");
  std::ofstream(base + "/data/Script/s.js") << "// KXSubmenu=Tools\n// KXName=Run\n";
  // One macro lies in the program folder and one in the data folder. The frame's list joins both,
  // sorted and without the extension.
  std::ofstream(base + "/program/b.kxm") << "x";
  std::ofstream(base + "/data/A.kxm") << "x";
  // The start reads several folders but must leave the process's working directory as it was, or
  // relative paths would change their meaning.
  const fs::path cwd = fs::current_path();
  auto app = Start(store);
  EXPECT_EQ(store.GetInt("Options", "ResetMenu", -1), 0);
  EXPECT_TRUE(fs::exists(base + "/data/KXScript.ini"));
  EXPECT_EQ(app->Frame()->MacroNames(), (std::vector<std::string>{"A", "b"}));
  EXPECT_EQ(fs::current_path(), cwd);
  app->Frame()->close();
  EXPECT_NE(store.GetString("Settings", "State", ""), "stale");
  app->ExitInstance(0);
}

TEST_F(AppRun, FrameLayout) {
  testenv::RecordingStore store;
  RecordingHelp help;
  // The services are handed over when the program is made, so the help has to be in place before
  // Start.
  services.help = &help;
  auto app = Start(store);
  CMainFrame* frame = app->Frame();
  const int order[] = {32770, 32771, 32772, 32773, 32774, 32775};
  const char* titles[] = {"File", "View", "Edit", "Image", "Transform", "Effects"};
  ASSERT_EQ(frame->Toolbars().size(), 6u);
  for (int i = 0; i < 6; ++i) {
    CMainToolBar* bar = frame->Toolbars()[size_t(i)];
    EXPECT_EQ(bar->Id(), order[i]);
    EXPECT_EQ(bar->windowTitle().toStdString(), titles[i]);
    EXPECT_EQ(frame->toolBarArea(bar), Qt::TopToolBarArea);
    // No bar begins a new row, so all six belong to the same one.
    EXPECT_FALSE(frame->toolBarBreak(bar));
  }
  ASSERT_TRUE(frame->MainStatusBar());
  EXPECT_EQ(frame->statusBar(), frame->MainStatusBar());
  EXPECT_EQ(frame->MainStatusBar()->PaneId(9), 59137);
  EXPECT_EQ(frame->MainStatusBar()->PaneId(11), 59139);
  const struct {
    int id;
    const char* caption;
    bool visible;
  } panes[] = {{32849, "Computer", true}, {32839, "Computer-Path", true}, {32780, "Histogram", true},
               {1083, "Helpview", false}};
  for (const auto& p : panes) {
    auto* pane = frame->findChild<QDockWidget*>(QStringLiteral("Pane%1").arg(p.id));
    ASSERT_TRUE(pane) << p.id;
    EXPECT_EQ(pane->windowTitle().toStdString(), p.caption);
    // isHidden tells whether the pane itself was hidden; isVisible would also depend on the
    // windows around it being shown.
    EXPECT_EQ(!pane->isHidden(), p.visible) << p.id;
    EXPECT_EQ(frame->dockWidgetArea(pane), Qt::LeftDockWidgetArea);
  }
  // Commands of issues not yet built are listed but disabled; the frame's own work.
  ASSERT_TRUE(frame->Action(32885));
  EXPECT_FALSE(frame->Action(32885)->isEnabled());
  EXPECT_TRUE(frame->Action(57664)->isEnabled());
  frame->OnCommand(32823);  // Reset View asks and on Yes sets "ResetMenu"
  // No answer was scripted for the first question, so nothing is reset. The value 0 is one the
  // start stored, as a missing key would give -1.
  EXPECT_EQ(store.GetInt("Options", "ResetMenu", -1), 0);
  prompter.answers = {plat::IDYES};
  frame->OnCommand(32823);
  EXPECT_EQ(store.GetInt("Options", "ResetMenu", -1), 1);
  frame->OnCommand(33210);
  // The setting holds the id of the command that chose the look.
  EXPECT_EQ(app->Settings().UILook, 33210);
  frame->OnCommand(33214);
  frame->OnCommand(32902);
  EXPECT_EQ(help.pages, (std::vector<std::string>{"index.htm"}));
  frame->close();
  app->ExitInstance(0);
}

TEST_F(AppRun, ZoomKeysAndToolbarReset) {
  testenv::RecordingStore store;
  auto app = Start(store);
  CMainFrame* frame = app->Frame();
  CChildView* view = frame->ActiveView();
  view->m_Dib.Create(800, 800, 24);
  // Fitting gives 100 / 800 = 0.125. The first key must start from 1 instead, giving 1 x 1.1 = 1.1
  // and not 0.1375.
  view->SetClientSize(100, 100);  // fitting would need 0.125
  app->Settings().FitScreen = 1;
  PressKey(frame->centralWidget(), Qt::Key_Plus, Qt::KeypadModifier);
  EXPECT_DOUBLE_EQ(view->m_Zoom, 1.1);
  PressKey(frame->centralWidget(), Qt::Key_Minus);
  // 1.1 x 0.9 = 0.99, compared with a tolerance because the product is not exact in binary.
  // Zooming by key also switches fitting off, which would otherwise override the chosen factor.
  EXPECT_NEAR(view->m_Zoom, 0.99, 1e-12);
  EXPECT_EQ(app->Settings().FitScreen, 0);

  // The reset Image toolbar shows the optimiser as the text "519".
  CMainToolBar* image = frame->Toolbar(32773);
  // As a plain command 33038 gets no button after the rebuild, so the one found after the reset
  // comes from the default layout.
  image->SetButtons({{32885, CMainToolBar::Kind::Command}, {33038, CMainToolBar::Kind::Command}});
  frame->RebuildToolbar(image);
  EXPECT_FALSE(image->findChild<QToolButton*>(QStringLiteral("Button33038")));
  frame->ResetToolbar(image);
  auto* label = image->findChild<QToolButton*>(QStringLiteral("Button33038"));
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text(), QStringLiteral("519"));
  EXPECT_TRUE(frame->Toolbar(32774)->findChild<QToolButton*>(QStringLiteral("Button32883"))->menu());
  EXPECT_TRUE(frame->Toolbar(32772)->findChild<QToolButton*>(QStringLiteral("Button32881"))->menu());

  // A customised toolbar comes back with the workspace.
  CMainToolBar* edit = frame->Toolbar(32772);
  // One button of each of three kinds, so that the kind and the order must survive the store as
  // well as the ids.
  std::vector<CMainToolBar::Button> custom = {{32882, CMainToolBar::Kind::History}, {0, CMainToolBar::Kind::Separator},
                                              {57664, CMainToolBar::Kind::Command}};
  edit->SetButtons(custom);
  frame->close();
  app->ExitInstance(0);
  auto again = Start(store);
  EXPECT_EQ(again->Frame()->Toolbar(32772)->Buttons(), custom);
  again->Frame()->close();
  again->ExitInstance(0);
}

TEST_F(AppRun, MenusAndDevicePoll) {
  testenv::RecordingStore store;
  auto app = Start(store);
  CMainFrame* frame = app->Frame();
  CChildView* view = frame->ActiveView();
  QMenu* edit = frame->menuBar()->actions()[1]->menu();
  ASSERT_TRUE(edit);
  // Called directly, this renews the menu's texts as opening it would, with no popup on the
  // screen.
  frame->OnShowPopupMenu(edit);
  EXPECT_EQ(edit->actions()[0]->text(), QStringLiteral("&Undo"));
  EXPECT_EQ(frame->Action(32881)->iconText(), QStringLiteral("Undo"));
  GiveImage(view);
  // The result 1 confirms that the step was stored; its name "Gamma" is what the Undo entry then
  // shows.
  ASSERT_EQ(view->m_Undo.Push(view->m_Dib, nullptr, "Gamma"), 1);
  frame->OnShowPopupMenu(edit);
  EXPECT_EQ(edit->actions()[0]->text(), QStringLiteral("Undo: Gamma"));
  EXPECT_EQ(edit->actions()[1]->text(), QStringLiteral("&Redo"));
  // The tool tips are renewed here, apart from the menu texts, so each has to be refreshed before
  // it is checked.
  frame->UpdateCommandUI();
  EXPECT_EQ(frame->Action(32881)->toolTip(), QStringLiteral("Undo: Gamma"));
  view->m_Undo.Clear();
  frame->OnShowPopupMenu(edit);
  EXPECT_EQ(edit->actions()[0]->text(), QStringLiteral("&Undo"));
  frame->UpdateCommandUI();
  EXPECT_EQ(frame->Action(32881)->toolTip(), QStringLiteral("Undo"));  // the tip shows no mark

  // The first list is only the starting point and a repeated one changes nothing; the added card
  // makes the first run. Without a camera pane its removal adds none, its return makes the second,
  // and with a pane set the removal makes the third.
  int runs = 0;
  frame->cameraCommand = [&] { ++runs; };
  frame->OnVolumes({"/"});
  frame->OnVolumes({"/"});
  frame->OnVolumes({"/", "/media/card"});
  EXPECT_EQ(runs, 1);
  frame->OnVolumes({"/"});  // no camera pane: a removal does nothing
  EXPECT_EQ(runs, 1);
  frame->OnVolumes({"/", "/media/card"});
  auto* camera = new QDockWidget(frame);
  frame->SetCameraPane(camera);
  EXPECT_EQ(runs, 2);
  frame->OnVolumes({"/"});
  EXPECT_EQ(runs, 3);
  view->m_Modified = false;
  EXPECT_TRUE(frame->close());
  EXPECT_FALSE(frame->CameraPane());
  app->ExitInstance(0);
}

// A FUSE file system whose server no longer answers (a network share or a
// card reader's program gone) is in the mount table: the program starts,
// and a card mounted afterwards still runs the camera command. The mounts
// live in a mount table of the test's own process.
TEST_F(AppRun, AFileSystemThatNoLongerAnswersHoldsUpNeitherTheStartNorTheNextCard) {
  if (::geteuid() != 0 || ::access("/dev/fuse", R_OK | W_OK) != 0)
    KALVERO_SKIP(testenv::SkipKind::kSystem) << "mounting needs the superuser and /dev/fuse";
  // The steps sit in a lambda so they can run as a whole in a separate process; a failed ASSERT
  // then leaves only the lambda.
  const auto check = [&] {
        const std::string gone = base + "/gone", card = base + "/card";
        fs::create_directories(gone);
        fs::create_directories(card);
        // Gives the process its own mount table. Marking every mount private next keeps the mounts
        // made here from spreading to the table of the rest of the system.
        ASSERT_EQ(::unshare(CLONE_NEWNS), 0);
        ASSERT_EQ(::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0);
        const int server = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);  // never read: nothing answers
        // The kernel takes the open device as the server's end; rootmode 40000 is octal and marks
        // the root as a directory.
        const std::string options = "fd=" + std::to_string(server) + ",rootmode=40000,user_id=0,group_id=0";
        ASSERT_EQ(::mount("gone", gone.c_str(), "fuse.gone", 0, options.c_str()), 0);
        {
          // The program lives in an inner block, so it is gone before the device is closed and the
          // mounts are detached.
          testenv::RecordingStore store;
          auto app = Start(store);
          CMainFrame* frame = app->Frame();
          int runs = 0;
          frame->cameraCommand = [&] { ++runs; };
          EXPECT_EQ(::mount("card", card.c_str(), "tmpfs", 0, "size=64k"), 0);
          // Runs the event loop until the program notices the new mount by itself; the test does
          // not call OnVolumes here.
          EXPECT_TRUE(QTest::qWaitFor([&] { return runs == 1; }, testenv::kHangMs));
          EXPECT_TRUE(frame->close());
          app->ExitInstance(0);
        }
        ::close(server);
        ::umount2(gone.c_str(), MNT_DETACH);
        ::umount2(card.c_str(), MNT_DETACH);
  };
  IN_OWN_PROCESS(check(), false);
}

TEST_F(AppRun, CommandLineStarts) {
  KALVERO_REQUIRE_CORPUS();
  const std::string folder = base + "/photos/";
  fs::create_directories(folder);
  const std::string jpeg = testenv::CorpusDir() + "/jpeg/codec/pillow/pil_sample_rgb.jpg";
  // The names separate the possible orders: by bytes Z.jpg would come first, and by number b9
  // would come before b10. The order expected below is a, b10, b9, Z.
  for (const char* name : {"Z.jpg", "a.jpg", "b10.jpg", "b9.jpg"}) fs::copy_file(jpeg, folder + name);
  // The file list's selection as shown.
  const auto Selected = [](CEditorApp& app) {
    std::vector<std::string> files;
    app.Frame()->ComputerList()->GetSelectedFiles(files);
    return files;
  };
  testenv::RecordingStore store;
  // The switch is in capitals here and in small letters below: both must be understood.
  auto edit = Start(store, {"/EDIT:" + folder + "Z.jpg"});
  EXPECT_TRUE(edit->Frame()->ActiveView()->HasImage());
  EXPECT_EQ(edit->Frame()->ActiveView()->m_Path, folder + "Z.jpg");
  // The folder as the tree names it, no slash after it; the picture chosen.
  const std::string named = folder.substr(0, folder.size() - 1);
  EXPECT_EQ(edit->Frame()->ComputerTree()->CurrentPath(), named);
  EXPECT_EQ(edit->Frame()->ComputerTree()->RecentBox()->currentText().toStdString(), named);
  EXPECT_EQ(Selected(*edit), std::vector<std::string>{folder + "Z.jpg"});
  // The tree, listed after the first paint, shows the picture's folder.
  const auto ShownFolder = [](CEditorApp& app) {
    // Reads the row the tree really has as current, while CurrentPath is what the pane says it
    // shows. The checks compare the two.
    const CFolderTreeView* tree = app.Frame()->ComputerTree()->Tree();
    return tree->Folders()->FilePath(tree->currentIndex());
  };
  EXPECT_EQ(ShownFolder(*edit) + "/", folder);
  edit->Frame()->close();
  edit->ExitInstance(0);
  // A picture to edit that is gone: the tree lists and shows the start
  // folder as a start without one does.
  testenv::RecordingStore fresh;
  auto gone = Start(fresh, {"/edit:" + folder + "gone.jpg"});
  EXPECT_FALSE(gone->Frame()->ActiveView()->HasImage());
  EXPECT_FALSE(ShownFolder(*gone).empty());
  EXPECT_EQ(ShownFolder(*gone), gone->Frame()->ComputerTree()->CurrentPath());
  gone->Frame()->close();
  gone->ExitInstance(0);

  // The full-screen start: Esc ends the program, OK edits the current picture.
  for (int answer : {plat::IDCANCEL, plat::IDOK}) {
    // Built by hand and not with Start, because runFullScreen has to be in place before
    // InitInstance calls it.
    services.settings = &store;
    CEditorApp app(services, CAppFolders(base + "/program", base + "/data"));
    std::vector<std::string> seen;
    // Neither a position nor the usual -1 for none, so a callback that never ran is told apart.
    int startIndex = -2;
    app.runFullScreen = [&](std::vector<std::string>& files, int& current) {
      seen = files;
      startIndex = current;
      // The callback moves from Z.jpg, the picture on the command line, to the first one. On OK
      // the editor must therefore open a.jpg, which shows that it uses the index handed back.
      current = 0;
      return answer;
    };
    ASSERT_TRUE(app.InitInstance({folder + "Z.jpg"}));
    // The folder's pictures with case ignored, letter by letter.
    EXPECT_EQ(seen, (std::vector<std::string>{folder + "a.jpg", folder + "b10.jpg", folder + "b9.jpg", folder + "Z.jpg"}));
    EXPECT_EQ(startIndex, 3);
    EXPECT_EQ(app.QuitRequested(), answer == plat::IDCANCEL);
    if (answer == plat::IDOK) {
      EXPECT_EQ(app.Frame()->ActiveView()->m_Path, folder + "a.jpg");
      EXPECT_EQ(Selected(app), std::vector<std::string>{folder + "a.jpg"});
    }
    app.Frame()->close();
    app.ExitInstance(0);
  }
}

TEST_F(AppRun, GermanToolbarsAndQtTexts) {
  testenv::RecordingStore store;
  store.WriteInt("Options", "Language", 7);
  auto app = Start(store);
  EXPECT_EQ(app->Frame()->Toolbar(32770)->windowTitle(), QStringLiteral("Datei"));
  EXPECT_EQ(app->Frame()->Toolbar(32775)->windowTitle(), QStringLiteral("Effekte"));
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
  EXPECT_EQ(store.GetInt("Options", "Language", 0), 7);
  app->Frame()->close();
  app->ExitInstance(0);
  // The translation is installed for the whole process. The exit has to take it out again, and the
  // untranslated source text then comes back.
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

// Qt's texts that no translation holds, the names of file types, follow the
// program's language too, whatever the system's locale.
TEST_F(AppRun, FileTypeNamesFollowTheLanguage) {
  testenv::RecordingStore store;
  store.WriteInt("Options", "Language", 7);
  auto app = Start(store);
  const QString empty = QMimeDatabase().mimeTypeForName(QStringLiteral("application/x-zerosize")).comment();
  // Switches the running program's language, so the second lookup must follow without a restart.
  app->LoadLanguageModule(9);
  const QString english = QMimeDatabase().mimeTypeForName(QStringLiteral("application/x-zerosize")).comment();
  app->Frame()->close();
  app->ExitInstance(0);
  // The default locale belongs to the process, so it is put back for the tests that follow.
  QLocale::setDefault(QLocale::system());
  EXPECT_EQ(empty, QStringLiteral("Leeres Dokument"));
  // Compared in small letters, so the capitals of the English name do not matter.
  EXPECT_EQ(english.toLower(), QStringLiteral("empty document"));
}
