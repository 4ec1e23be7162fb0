/*
 * Drives the folder tree, its box of recent folders and the attached file list against fake
 * services, and checks what they show and what they store. Most cases build Panes or StartedTree,
 * which attach the tree to the services and the list, start it and run the event loop once.
 * Folders are then chosen through SelectPath, and the outcome is read from CurrentPath, the box,
 * the list or the store. Two cases test the file list alone, for labels and tooltips. The last two
 * use the settings store on disk, pointed at a temporary folder by an environment variable that
 * they put back afterwards.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>

#include "editor/browse/ui/ComputerList.h"
#include "editor/browse/ui/ComputerTree.h"
#include "editor/browse/ui/FileListModel.h"
#include "editor/shell/Services.h"
#include "editor/shell/ui/GetTextInput.h"
#include "platform/Registry.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace {

// Writes a single zero byte, which is enough because the list tests here go by file names and not
// by picture content.
void Touch(const std::string& path) { testenv::WriteBytes(path, {0}); }

// Members are destroyed in reverse order, so the tree and the list go first, while the store, the
// prompter and the favourites they were given pointers to still exist. Keep the widgets last.
struct Panes {
  testenv::RecordingStore store;
  testenv::ScriptedPrompter prompter;
  CServices services;
  std::vector<std::string> favorites{"/fav/one"};
  CComputerList list;
  CComputerTree tree;
  // Attaches without starting, so that a test can put settings into the store before Start reads
  // them.
  Panes() {
    services.settings = &store;
    services.prompter = &prompter;
    tree.Attach(&services, &favorites, list.List());
  }
  void Start() {
    tree.Start();
    QCoreApplication::processEvents();
  }
  // Lists the box from top to bottom: the favourites, an empty string for the divider, then the
  // recent folders with the newest first.
  std::vector<std::string> BoxItems() const {
    std::vector<std::string> out;
    for (int i = 0; i < tree.RecentBox()->count(); ++i) out.push_back(tree.RecentBox()->itemText(i).toStdString());
    return out;
  }
};

}  // namespace

TEST(ComputerTree, StartsInStartupDirElseLastPathElseHome) {
  const std::string a = testenv::TempFolder("start/a");
  const std::string b = testenv::TempFolder("start/b");
  Touch(a + "/one.jpg");
  {
    Panes p;
    // Both keys name an existing folder, so this shows that StartupDir wins over Path.
    p.store.WriteString("Computer", "StartupDir", a);
    p.store.WriteString("Computer", "Path", b);
    p.store.WriteInt("Computer", "Sort", 2);
    p.Start();
    EXPECT_EQ(p.tree.CurrentPath(), a);
    EXPECT_EQ(p.list.List()->Folder(), a);
    EXPECT_EQ(p.list.List()->ItemCount(), 1);
    EXPECT_EQ(p.list.List()->SortMode(), 2);
    EXPECT_EQ(p.BoxItems(), (std::vector<std::string>{"/fav/one", "", a}));
    EXPECT_EQ(p.tree.RecentBox()->currentIndex(), 2);
    p.tree.SelectPath(b.c_str());
    // The newly selected folder takes the first place after the divider, index 2, and pushes the
    // earlier one down.
    EXPECT_EQ(p.BoxItems()[2], b);
    p.list.List()->SetSort(4, true);
  }
  {
    Panes p;
    p.store.WriteString("Computer", "Path", b);
    p.Start();
    EXPECT_EQ(p.tree.CurrentPath(), b);
    p.tree.SaveState();
    EXPECT_EQ(p.store.GetString("Computer", "Path", "?"), b);
  }
  {
    Panes p;
    // The stored folder does not exist, so the tree falls back to the home folder.
    p.store.WriteString("Computer", "Path", b + "/gone");
    p.Start();
    EXPECT_EQ(p.tree.CurrentPath(), QDir::homePath().toStdString());
  }
}

namespace {

// A folder tree with its file list on a store, started.
struct StartedTree {
  CServices services;
  CComputerList list;
  CComputerTree tree;
  // The store belongs to the caller and must outlive this object; a test can then still read it
  // after the tree and list are gone.
  explicit StartedTree(plat::SettingsStore& store) {
    services.settings = &store;
    tree.Attach(&services, nullptr, list.List());
    tree.Start();
    QCoreApplication::processEvents();
  }
};

}  // namespace

TEST(ComputerTree, SortKeysWrittenAtExit) {
  testenv::RecordingStore store;
  {
    StartedTree t(store);
    t.list.List()->SetSort(4, true);
  }
  // Read after the inner block has destroyed the tree and the list, so whatever they write on
  // their way out is included.
  EXPECT_EQ(store.GetString("Computer", "Sort", "?"), "4");
  EXPECT_EQ(store.GetString("Computer", "PreSort", "?"), "1");
}

TEST(ComputerTree, CtrlRemovesRecentNotFavourite) {
  const std::string a = testenv::TempFolder("ctrl/a");
  const std::string b = testenv::TempFolder("ctrl/b");
  Panes p;
  p.store.WriteString("Computer", "StartupDir", a);
  p.Start();
  p.tree.SelectPath(b.c_str());
  ASSERT_EQ(p.BoxItems(), (std::vector<std::string>{"/fav/one", "", b, a}));
  // The second argument stands for Ctrl. Index 0 is a favourite, so the four entries stay; index 3
  // below is the older recent folder and is removed.
  p.tree.OnRecentChosen(0, true);
  EXPECT_EQ(p.BoxItems().size(), 4u);
  p.tree.OnRecentChosen(3, true);
  EXPECT_EQ(p.BoxItems(), (std::vector<std::string>{"/fav/one", "", b}));
  EXPECT_EQ(p.tree.RecentBox()->currentIndex(), 2);
  // The default would come back as "?", so the empty string shows that the slot of the removed
  // folder was blanked in the store.
  EXPECT_EQ(p.store.GetString("RecentDirs", "2", "?"), "");
  p.tree.OnRecentChosen(1, false);  // the divider does nothing
  EXPECT_EQ(p.tree.CurrentPath(), b);
}

TEST(ComputerTree, DeleteKeyRemovesOnlyEmptyFolders) {
  const std::string parent = testenv::TempFolder("del");
  const std::string full = testenv::TempFolder("del/full");
  const std::string empty = testenv::TempFolder("del/empty");
  Touch(full + "/x.jpg");
  Panes p;
  p.Start();
  p.tree.SelectPath(full.c_str());
  // The folder still holds x.jpg, so the key leaves both the folder and the selection alone. After
  // the empty one is deleted, the selection moves to its parent.
  QTest::keyClick(p.tree.Tree(), Qt::Key_Delete);
  EXPECT_TRUE(IsFolder(full));
  EXPECT_EQ(p.tree.CurrentPath(), full);
  p.tree.SelectPath(empty.c_str());
  QTest::keyClick(p.tree.Tree(), Qt::Key_Delete);
  EXPECT_FALSE(IsFolder(empty));
  EXPECT_EQ(p.tree.CurrentPath(), parent);
}

TEST(ComputerTree, NewFolderRefusesBadNamesAndStaysOpen) {
  const std::string dir = testenv::TempFolder("newdir");
  Panes p;
  p.Start();
  p.tree.SelectPath(dir.c_str());
  std::vector<bool> stayedOpen;
  std::string prompt;
  // NewFolder blocks in a modal dialog, so the input is queued beforehand and runs inside the
  // dialog's own event loop.
  QTimer::singleShot(0, [&] {
    auto* dlg = qobject_cast<CGetTextInput*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    prompt = dlg->prompt;
    // A separator, the parent folder and an empty name are refused in turn. Each refusal asks the
    // prompter once, hence the three entries checked below, and leaves the dialog visible.
    for (const char* bad : {"a/b", "..", ""}) {
      dlg->Edit()->setText(bad);
      dlg->accept();
      stayedOpen.push_back(dlg->isVisible());
    }
    // A valid name is needed at the end: it closes the dialog and lets NewFolder return.
    dlg->Edit()->setText("Fresh");
    dlg->accept();
  });
  p.tree.NewFolder();
  EXPECT_EQ(prompt, "New directory in: " + dir);
  EXPECT_EQ(stayedOpen, (std::vector<bool>{true, true, true}));
  EXPECT_EQ(p.prompter.asked.size(), 3u);
  EXPECT_TRUE(IsFolder(dir + "/Fresh"));
  EXPECT_EQ(p.tree.CurrentPath(), dir + "/Fresh");
  struct stat st{};
  // Refusing "a/b" must not leave its first part behind as a folder.
  EXPECT_NE(::stat((dir + "/a").c_str(), &st), 0);
}

TEST(FileShellList, LabelsFitThumbWidthInBundledFont) {
  const int id = QFontDatabase::addApplicationFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  if (id < 0) KALVERO_SKIP_MISSING("DejaVuSans.ttf");
  const QString family = QFontDatabase::applicationFontFamilies(id).first();
  const std::string dir = testenv::TempFolder("elide");
  const std::string longName = std::string(120, 'W') + ".jpg";
  Touch(dir + "/" + longName);
  Touch(dir + "/short.jpg");
  CFileShellList list;
  QFont font(family);
  font.setPixelSize(11);
  list.setFont(font);
  // The same list is used for both widths, so the labels have to be shortened afresh when the
  // width changes from 160 to 80.
  for (int width : {160, 80}) {
    list.SetThumbWidth(width);
    list.DisplayFolder(dir.c_str());
    ASSERT_EQ(list.ItemCount(), 2);
    const QFontMetrics m(font);
    for (int row = 0; row < 2; ++row) {
      const QString label = list.model()->index(row, 0).data().toString();
      EXPECT_LE(m.horizontalAdvance(label), width) << label.toStdString();
    }
    // Name ascending: the short one whole, the long one shortened.
    EXPECT_EQ(list.model()->index(0, 0).data().toString(), "short.jpg");
    // The order ignores case: by byte value 'W' (0x57) would come before 's' (0x73) and the long
    // name would be in row 0.
    EXPECT_TRUE(list.model()->index(1, 0).data().toString().endsWith(QChar(0x2026)));
  }
}

TEST(FileShellList, ToolTipPerItem) {
  const std::string dir = testenv::TempFolder("tipview");
  Touch(dir + "/a.jpg");
  Touch(dir + "/b.jpg");
  CPaneFileList list;
  list.resize(600, 400);
  list.DisplayFolder(dir.c_str());
  std::string a, b, again;
  ASSERT_TRUE(list.GetToolTipText(a, 0));
  ASSERT_TRUE(list.GetToolTipText(b, 1));
  // Row 0 is asked again after row 1, so that a tip kept from the previous item would show up as a
  // difference.
  ASSERT_TRUE(list.GetToolTipText(again, 0));
  EXPECT_NE(a.find("a.jpg"), std::string::npos);
  EXPECT_NE(b.find("b.jpg"), std::string::npos);
  EXPECT_EQ(again, a);
  // Two files give rows 0 and 1, so row 2 is just past the end.
  EXPECT_FALSE(list.GetToolTipText(again, 2));
  CFileShellList plain;
  EXPECT_FALSE(plain.GetToolTipText(again, 0));

  // Long lines wrap at the tooltip width.
  const QString wrapped = list.WrapToolTip(std::string(400, 'x') + " " + std::string(400, 'y'));
  // The input has one space between two runs of 400 letters, so a run wider than the limit has to
  // be broken inside itself.
  const QFontMetrics m(QToolTip::font());
  for (const QString& line : wrapped.split('\n')) EXPECT_LE(m.horizontalAdvance(line), CFileShellList::kToolTipWidth);
  EXPECT_GT(wrapped.count('\n'), 0);
}

// Pictures arriving in the shown folder (a download, a tethered camera): the
// list follows them, and the settings file is not rewritten for it, as no
// setting changed.
TEST(ComputerTree, PicturesArrivingLeaveTheSettingsFileAlone) {
  const std::string settingsDir = testenv::TempFolder("arriving-settings");
  // A variable that is not set gives a null array, which differs from an empty one; the end of the
  // test relies on this to unset it or restore its value.
  const QByteArray before = qgetenv("KALVERO_SETTINGS_DIR");
  qputenv("KALVERO_SETTINGS_DIR", QByteArray::fromStdString(settingsDir));
  const std::string shown = testenv::TempFolder("arriving/shown");
  for (int i = 0; i < 20; ++i) Touch(shown + "/p" + std::to_string(100 + i) + ".jpg");
  {
    plat::Registry store("Kalvero");
    CServices services;
    services.settings = &store;
    CComputerList list;
    CComputerList::Env env;
    env.services = services;
    env.currentFolder = [&shown] { return shown; };
    list.Attach(std::move(env));
    CComputerTree tree;
    tree.Attach(&services, nullptr, list.List());
    tree.Start();
    QCoreApplication::processEvents();
    tree.SelectPath(shown.c_str());
    ASSERT_EQ(list.List()->ItemCount(), 20);
    // Writes out what starting and selecting left pending, so that the state recorded next is a
    // settled one.
    ASSERT_TRUE(store.Flush());
    struct stat was {}, now {};
    ASSERT_EQ(::stat(store.FilePath().c_str(), &was), 0);
    const std::vector<uint8_t> text = testenv::ReadBytes(store.FilePath());
    // Set up before the first new file, so that no signal is missed.
    QSignalSpy followed(&list, &CComputerList::folderFollowed);
    for (int i = 0; i < 3; ++i) {
      Touch(shown + "/new" + std::to_string(i) + ".jpg");
      ASSERT_TRUE(followed.wait(testenv::kHangMs)) << i;
      EXPECT_EQ(list.List()->ItemCount(), 21 + i);
    }
    ASSERT_TRUE(store.Flush());
    ASSERT_EQ(::stat(store.FilePath().c_str(), &now), 0);
    // A file replaced by renaming gets another inode and one rewritten in place gets a new time,
    // so the two checks catch both ways of saving even if the text stays the same.
    EXPECT_EQ(now.st_ino, was.st_ino);
    EXPECT_EQ(now.st_mtim.tv_nsec, was.st_mtim.tv_nsec);
    EXPECT_EQ(testenv::ReadBytes(store.FilePath()), text);
  }
  if (before.isNull())
    qunsetenv("KALVERO_SETTINGS_DIR");
  else
    qputenv("KALVERO_SETTINGS_DIR", before);
}

// A program that is killed starts again where it was: the folder and the
// sort reach the settings file as they change, not only at the end.
TEST(ComputerTree, FolderAndSortReachTheSettingsFileAsTheyChange) {
  const std::string settingsDir = testenv::TempFolder("placement-settings");
  const QByteArray before = qgetenv("KALVERO_SETTINGS_DIR");
  qputenv("KALVERO_SETTINGS_DIR", QByteArray::fromStdString(settingsDir));
  const std::string a = testenv::TempFolder("placement/a");
  const std::string b = testenv::TempFolder("placement/b");
  {
    // Declared before the tree so that it is destroyed after it.
    plat::Registry store("Kalvero");
    StartedTree t(store);
    CComputerTree& tree = t.tree;
    // Reads the file again and again while the event loop runs, for up to ten seconds. The line
    // break in the searched text makes the value match to its end, so "PreSort=1" does not match
    // "PreSort=10".
    const auto onDisk = [&](const std::string& line) {
      return QTest::qWaitFor(
          [&] {
            const std::vector<uint8_t> bytes = testenv::ReadBytes(store.FilePath());
            return std::string(bytes.begin(), bytes.end()).find(line) != std::string::npos;
          },
          10000);  // the store writes on its next turn of the event loop
    };
    tree.SelectPath(a.c_str());
    EXPECT_TRUE(onDisk("Path=" + a + "\n")) << "the folder shown";
    tree.SelectPath(b.c_str());
    EXPECT_TRUE(onDisk("Path=" + b + "\n")) << "the next folder";
    t.list.List()->SetSort(3, true);
    EXPECT_TRUE(onDisk("Sort=3\n"));
    EXPECT_TRUE(onDisk("PreSort=1\n"));
  }
  if (before.isNull())
    qunsetenv("KALVERO_SETTINGS_DIR");
  else
    qputenv("KALVERO_SETTINGS_DIR", before);
}
