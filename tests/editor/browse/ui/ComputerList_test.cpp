/*
 * Drives a file list pane and the dialogs around it as real Qt widgets, with simulated clicks and
 * keys, against pictures written to temporary folders. A Pane fixture gives the list its
 * environment, in which opened and played paths are recorded instead of shown, and lists the
 * folder once; a test then acts on the widgets or the disk and compares the selection, the records
 * and the painted pixels. Each generated picture has one flat colour derived from its index, so a
 * pixel tells which file a cell shows. Listing, thumbnail making and repainting partly run through
 * the event loop and a worker thread, so such checks come after pumping events or a wait with a
 * time limit.
 */
#include "editor/browse/ui/ComputerList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include <fcntl.h>

#include <map>

#include <QApplication>
#include <QScrollBar>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTreeView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "editor/browse/FolderWatch.h"
#include "editor/browse/ThumbCache.h"
#include "editor/browse/ThumbThread.h"
#include "editor/browse/ui/ComputerTree.h"
#include "editor/browse/ui/CopyMove.h"
#include "editor/browse/ui/FileFinder.h"
#include "editor/browse/ui/ImageFileList.h"
#include <QTableWidget>
#include "editor/browse/ui/FullScreenView.h"
#include "editor/browse/ui/MultiView.h"
#include "editor/browse/ui/NameInput.h"
#include "editor/browse/ui/ThumbCellDelegate.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/shell/ui/QtLauncher.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace {

// A folder of small PNG pictures (and the other named files as bytes).
std::string PictureFolder(const std::string& name, int pictures, const std::vector<std::string>& others = {}) {
  // A second call with a name already used adds to that folder rather than starting afresh; tests
  // use this to make new files appear beside the old ones.
  const std::string dir = testenv::TempFolder(name);
  for (int i = 0; i < pictures; ++i) {
    QImage img(40, 30, QImage::Format_RGB32);
    // The hue steps by 37 degrees per picture, so neighbours differ clearly: index 0 gets hue 0,
    // index 4 gets 148, index 10 wraps from 370 to 10.
    img.fill(QColor::fromHsv((i * 37) % 360, 200, 200));
    // Numbering from 100 keeps the names at three digits, so name order is also index order up to
    // 900 pictures.
    img.save(QString::fromStdString(dir + "/p" + std::to_string(100 + i) + ".png"));
  }
  for (const std::string& o : others) testenv::WriteBytes(dir + "/" + o, {1, 2, 3});
  return dir;
}

struct Pane {
  testenv::RecordingStore store;
  testenv::ScriptedPrompter prompter;
  CQtLauncher launcher;
  CProgramSettings settings;
  std::string folder;
  std::vector<std::string> opened, played;
  QWidget viewStandIn;
  CComputerList pane;

  explicit Pane(std::string dir, bool thumbLoad = true) : folder(std::move(dir)) {
    CComputerList::Env env;
    env.services.settings = &store;
    env.services.prompter = &prompter;
    env.services.launcher = &launcher;
    // The pane gets a pointer to these settings, not its own set, so a test can still change a
    // field after construction and see the pane use it.
    settings.ThumbLoad = thumbLoad;
    settings.ThumbWidth = 64;
    env.settings = &settings;
    // The cache base has the same name for every Pane, so thumbnails made in one test can be found
    // by a later one unless that folder is removed first.
    env.thumbBase = testenv::TempFolder("thumbs") + "/KXThumb";
    env.currentFolder = [this] { return folder; };
    env.openImage = [this](const std::string& p) {
      opened.push_back(p);
      // A nonzero result reports that the image was opened; a caller of OpenSelected sees success
      // through it.
      return 1;
    };
    env.playVideo = [this](const std::string& p) { played.push_back(p); };
    env.imageView = [this] { return &viewStandIn; };
    pane.Attach(std::move(env));
    pane.resize(400, 500);
    pane.show();
    // The listing reads the folder through the callback, so the environment must be attached
    // before this. The events pumped afterwards let the shown window settle its layout, on which
    // the click positions depend.
    pane.Refresh();
    QApplication::processEvents();
  }
  // The item must be scrolled into view: the rectangle is in viewport coordinates, and a click at
  // a point outside the viewport would not reach it.
  QPoint Center(int item) { return pane.List()->visualRect(pane.List()->model()->index(item, 0)).center(); }
  void Click(int item, Qt::KeyboardModifiers mods = {}) {
    QTest::mouseClick(pane.List()->viewport(), Qt::LeftButton, mods, Center(item));
  }
  std::vector<std::string> Selected() {
    std::vector<std::string> out;
    pane.GetSelectedFiles(out);
    return out;
  }
};

}  // namespace

TEST(ComputerList, ThumbLoadOpensOnAPlainClickOnly) {
  Pane p(PictureFolder("thumbload", 4));
  ASSERT_EQ(p.pane.List()->ItemCount(), 4);
  p.Click(0);
  EXPECT_EQ(p.opened, std::vector<std::string>{p.folder + "/p100.png"});
  // Clicks with a modifier extend the selection to all four items, yet the record must stay at the
  // one path from the first click.
  p.Click(1, Qt::ControlModifier);
  p.Click(3, Qt::ShiftModifier);
  EXPECT_EQ(p.opened.size(), 1u);
  EXPECT_EQ(p.Selected().size(), 4u);
  // A plain click on a selected item changes no item to selected.
  p.Click(2);
  EXPECT_EQ(p.opened.size(), 1u);
  // The plain click on item 2 left only that item selected, so item 3 is selected anew here and
  // opens, raising the count from 1 to 2.
  p.Click(3);
  EXPECT_EQ(p.opened.size(), 2u);
  QTest::keyClick(p.pane.List(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(p.Selected().size(), 4u);
  EXPECT_EQ(p.opened.size(), 2u) << "select all opens nothing";
  // Without "ThumbLoad" a click only selects.
  Pane q(p.folder, false);
  q.Click(0);
  EXPECT_TRUE(q.opened.empty());
  QTest::keyClick(q.pane.List(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(q.opened, std::vector<std::string>{p.folder + "/p100.png"}) << "Enter opens";
}

TEST(ComputerList, VideosAreNotDroppedButPlayOnDoubleClick) {
  Pane p(PictureFolder("video", 1, {"clip.mpg"}), false);
  const std::string clip = p.folder + "/clip.mpg";
  const int item = FindItemByName(p.pane.View(), "clip.mpg");
  ASSERT_GE(item, 0);
  // The drop target is the same widget that the imageView callback returns, so the drop counts as
  // one on the image view; only the file's kind decides that nothing opens. The picture dropped
  // next at the same place does open.
  p.pane.OnDrop(&p.viewStandIn, QPoint(), clip, QSize());
  EXPECT_TRUE(p.opened.empty());
  p.pane.OnDrop(&p.viewStandIn, QPoint(), p.folder + "/p100.png", QSize());
  EXPECT_EQ(p.opened.size(), 1u);
  // Thumbnail loading on click is off in this test, so neither press of the double click can add
  // to the opened record, which must stay at 1.
  QTest::mouseDClick(p.pane.List()->viewport(), Qt::LeftButton, {}, p.Center(item));
  QApplication::processEvents();
  EXPECT_EQ(p.played, std::vector<std::string>{clip});
  EXPECT_EQ(p.opened.size(), 1u);
}

TEST(ComputerList, RefreshKeepsSelectionFocusAndTopOfTheWidget) {
  Pane p(PictureFolder("refreshui", 40), false);
  CPaneFileList* list = p.pane.List();
  IFileListView& view = p.pane.View();
  view.ScrollToTop(20);
  QApplication::processEvents();
  const int top = view.Top();
  ASSERT_GT(top, 0);
  view.SetSelected(25, true);
  view.SetSelected(27, true);
  view.SetFocus(27);
  const std::string topName = DisplayName(view.Path(top));
  // The three names sort before every "p" name, so all old items move down by three: p125.png goes
  // from index 25 to 28. A refresh that restored selection or focus by index would land on the
  // wrong files.
  PictureFolder("refreshui", 0, {"a1.png", "a2.png", "a3.png"});
  p.pane.Refresh();
  QApplication::processEvents();
  ASSERT_EQ(list->ItemCount(), 43);
  // The saved top item's row is the first row shown.
  const int kept = FindItemByName(view, topName);
  // The shift of three can put the saved top item in the middle of a row. Its index may therefore
  // be greater than that of the first item shown, and the two are compared by the top edge of
  // their rows.
  ASSERT_GE(kept, view.Top());
  EXPECT_EQ(list->visualRect(list->model()->index(kept, 0)).top(),
            list->visualRect(list->model()->index(view.Top(), 0)).top());
  EXPECT_EQ(p.Selected(), (std::vector<std::string>{p.folder + "/p125.png", p.folder + "/p127.png"}));
  EXPECT_EQ(DisplayName(view.Path(view.Focus())), "p127.png");
}

namespace {

// The middle of item's picture square as the list paints it.
QColor CellMiddle(Pane& p, int item) {
  CPaneFileList* list = p.pane.List();
  const QRect r = list->visualRect(list->model()->index(item, 0));
  // Grabbing the viewport makes it paint, which is also what asks for missing thumbnails, so
  // polling this function moves the work along. The item must be in view, and list coordinates
  // match image pixels only at a device pixel ratio of 1.
  const QImage shot = list->viewport()->grab().toImage();
  return shot.pixelColor(r.center().x(), r.top() + list->ThumbWidth() / 2);
}

bool Near(const QColor& a, const QColor& b) {
  // The tolerance of 16 per channel still tells the test colours apart: hue 0 at 200/200 is about
  // (200, 43, 43), which is 55 away from pure red in the red channel.
  return std::abs(a.red() - b.red()) <= 16 && std::abs(a.green() - b.green()) <= 16 && std::abs(a.blue() - b.blue()) <= 16;
}

void SavePicture(const std::string& path, QColor colour, timespec written, QSize size = {40, 30}) {
  QImage img(size, QImage::Format_RGB32);
  img.fill(colour);
  // A failed assertion here returns from this helper only; the calling test runs on with the
  // failure recorded.
  ASSERT_TRUE(img.save(QString::fromStdString(path), "PNG"));
  // The first entry is the access time, the second the modification time. They are set after the
  // save, since writing the file stamps it with the current time.
  const timespec times[2] = {written, written};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

}  // namespace

TEST(ComputerList, TheListFollowsTheDisk) {
  Pane p(PictureFolder("follow", 60), false);
  CPaneFileList* list = p.pane.List();
  IFileListView& view = p.pane.View();
  QSignalSpy followed(&p.pane, &CComputerList::folderFollowed);
  const QColor first = QColor::fromHsv(0, 200, 200);
  // Waiting for the first picture's colour makes sure the old thumbnails are in use before files
  // change, so a stale one could be noticed later.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Near(CellMiddle(p, 0), first); }, 20000)) << "thumbnails made";
  view.ScrollToTop(25);
  QApplication::processEvents();
  const int top = view.Top();
  // Item 2 is deleted below as the file above the top, so the top has to lie beyond it.
  ASSERT_GT(top, 2);
  const std::string topName = DisplayName(view.Path(top));
  view.SetSelected(top + 1, true);
  view.SetSelected(top + 3, true);
  const std::string replaced = view.Path(top + 3);
  const time_t now = time(nullptr);
  // One burst: a file above the top and a selected one go, one comes, one
  // selected picture is written over with another picture.
  ASSERT_EQ(::unlink(view.Path(2).c_str()), 0);
  // No events run between these changes, so the list still has its old items and indices, and top
  // + 1 still names the selected file although item 2 is already gone from the disk.
  ASSERT_EQ(::unlink(view.Path(top + 1).c_str()), 0);
  SavePicture(p.folder + "/a000.png", Qt::red, {now - 100, 0});
  // The new picture's write time is in the same second as the old one's, so
  // its thumbnail key is the old one.
  struct stat old {};
  ASSERT_EQ(::stat(replaced.c_str(), &old), 0);
  // The nanoseconds wrap within the same second: 999999999 becomes 0 and the seconds stay as they
  // were. The write time thus differs while its whole second does not, and the picture's size
  // changes too.
  SavePicture(replaced, Qt::blue, {old.st_mtim.tv_sec, (old.st_mtim.tv_nsec + 1) % 1000000000}, {48, 32});
  ASSERT_TRUE(followed.wait(10000));
  // 60 files less two deleted plus one added. Above the top one went and one came, so the top item
  // keeps its index and must again be exactly the first one shown.
  EXPECT_EQ(list->ItemCount(), 59);
  EXPECT_TRUE(p.pane.windowTitle().endsWith(":59")) << p.pane.windowTitle().toStdString();
  EXPECT_EQ(p.Selected(), std::vector<std::string>{replaced});
  EXPECT_EQ(DisplayName(view.Path(view.Top())), topName);
  const int added = FindItemByName(view, "a000.png");
  ASSERT_EQ(added, 0);
  const int again = FindItemByName(view, DisplayName(replaced));
  EXPECT_TRUE(QTest::qWaitFor([&] { return Near(CellMiddle(p, again), Qt::blue); }, 20000))
      << "the new picture's thumbnail";
  view.ScrollToTop(0);
  QApplication::processEvents();
  EXPECT_TRUE(QTest::qWaitFor([&] { return Near(CellMiddle(p, added), Qt::red); }, 20000));
  // The first visible file goes: the list stays where it was.
  view.ScrollToTop(12);
  QApplication::processEvents();
  const int scroll = list->verticalScrollBar()->value();
  ASSERT_GT(scroll, 0);
  // The cells in view as rendered: a look at the disk keeps those of the
  // files that stay (a busy folder would else render its page at each look).
  std::map<std::string, qint64> rendered;
  for (int i = view.Top(); i < list->ItemCount() && i < view.Top() + 12; ++i)
    rendered[view.Path(i)] = p.pane.Cells()->Cell(i).cacheKey();
  ASSERT_EQ(::unlink(view.Path(view.Top()).c_str()), 0);
  ASSERT_TRUE(followed.wait(10000));
  EXPECT_EQ(list->ItemCount(), 58);
  EXPECT_EQ(list->verticalScrollBar()->value(), scroll);
  int kept = 0;
  for (int i = 0; i < list->ItemCount(); ++i)
    if (const auto was = rendered.find(view.Path(i)); was != rendered.end()) {
      EXPECT_EQ(p.pane.Cells()->Cell(i).cacheKey(), was->second) << view.Path(i);
      ++kept;
    }
  // Only the deleted file may be missing: of twelve cells recorded, eleven must be found again.
  // Without the count, the loop would also pass if no path matched.
  EXPECT_EQ(kept, int(rendered.size()) - 1);
}

TEST(ComputerList, ClickingTheShownFolderListsItAgain) {
  Pane p(PictureFolder("reclick", 3), false);
  CComputerTree tree;
  tree.Attach(nullptr, nullptr, p.pane.List());
  tree.resize(300, 400);
  tree.show();
  tree.SelectPath(p.folder.c_str());
  QApplication::processEvents();
  ASSERT_EQ(p.pane.List()->ItemCount(), 3);
  // Not through the watcher: the list hears nothing until the click.
  p.pane.List()->Watch().Watch({}, {});
  PictureFolder("reclick", 0, {"z.png"});
  QTreeView* view = tree.Tree();
  const QRect r = view->visualRect(view->currentIndex());
  ASSERT_TRUE(r.isValid());
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
  EXPECT_EQ(p.pane.List()->ItemCount(), 4);
}

TEST(ComputerList, NewThumbnailsEmptyTheCellCache) {
  Pane p(PictureFolder("cells", 3), false);
  // The grab is made for its painting, which fills the cell cache; the image itself is not looked
  // at.
  QImage shot = p.pane.List()->viewport()->grab().toImage();
  EXPECT_GT(p.pane.Cells()->CachedCells(), 0);
  static const QEvent::Type newThumbs = WindowBroadcast::RegisterMessage(WindowBroadcast::kNewThumbs);
  p.pane.Broadcast().PostToAll(newThumbs);
  QApplication::processEvents();
  EXPECT_EQ(p.pane.Cells()->CachedCells(), 0);
}

TEST(ComputerList, DeleteKeyAsksAndDeletes) {
  Pane p(PictureFolder("delkey", 3), false);
  p.Click(1);
  p.prompter.answers = {plat::IDYES};
  QTest::keyClick(p.pane.List(), Qt::Key_Delete);
  ASSERT_EQ(p.prompter.asked.size(), 1u);
  EXPECT_EQ(p.pane.List()->ItemCount(), 2);
  // Item 1 was p101.png; once it is deleted, the file that moves up into its place, p102.png,
  // becomes the selection.
  EXPECT_EQ(p.Selected(), std::vector<std::string>{p.folder + "/p102.png"});
}

TEST(ComputerList, ExternalViewerGetsTheFileAsOneArgument) {
  // The space and the semicolon would split the name if the command went through a shell. The
  // viewer script writes its argument count and then each argument, so a correct call records 1
  // followed by the whole path.
  const std::string dir = PictureFolder("extern", 0, {"a b;c.jpg"});
  const std::string record = dir + "/argv.txt";
  const std::string script = testenv::TempFolder("externbin") + "/viewer";
  const std::string body = "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > '" + record + "'\n";
  testenv::WriteBytes(script, {body.begin(), body.end()});
  ::chmod(script.c_str(), 0755);
  Pane p(dir, false);
  p.settings.ExternView = script;
  EXPECT_FALSE(p.pane.IsCommandEnabled(32899)) << "nothing selected";
  p.Click(0);
  ASSERT_TRUE(p.pane.IsCommandEnabled(32899));
  p.pane.OnCommand(32899);
  // The script's redirection creates the record file empty before anything is written, so the wait
  // is for content and not for the file's existence.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !testenv::ReadBytes(record).empty(); }, testenv::kHangMs));
  const std::vector<uint8_t> got = testenv::ReadBytes(record);
  EXPECT_EQ(std::string(got.begin(), got.end()), "1\n" + dir + "/a b;c.jpg\n");
}

TEST(ComputerList, ContextMenuRulesAndTicks) {
  Pane p(PictureFolder("menu", 3, {"m.mpg"}), false);
  EXPECT_TRUE(p.pane.IsCommandEnabled(32866));
  EXPECT_FALSE(p.pane.IsCommandEnabled(555));
  EXPECT_FALSE(p.pane.IsCommandEnabled(562));
  p.Click(0);
  EXPECT_TRUE(p.pane.IsCommandEnabled(562));
  EXPECT_FALSE(p.pane.IsCommandEnabled(32958));
  EXPECT_FALSE(p.pane.IsCommandEnabled(33239)) << "a PNG is no JPEG";
  p.Click(1, Qt::ControlModifier);
  EXPECT_TRUE(p.pane.IsCommandEnabled(32958));
  EXPECT_FALSE(p.pane.IsCommandEnabled(32901));
  // The command inverts the selection: m.mpg sorts first, so items 0 and 1 were m.mpg and
  // p100.png, and the other two are left selected.
  p.pane.OnCommand(555);
  EXPECT_EQ(p.Selected(), (std::vector<std::string>{p.folder + "/p101.png", p.folder + "/p102.png"}));
  EXPECT_TRUE(p.pane.IsCommandChecked(33017));
  p.pane.OnCommand(33018);
  EXPECT_TRUE(p.pane.IsCommandChecked(33018));
  EXPECT_EQ(DisplayName(p.pane.View().Path(0)), "p102.png");
  EXPECT_EQ(p.Selected().size(), 2u) << "the sort keeps the selection";
  // The menu is built without a parent, so no Qt parent would delete it and the test has to own
  // it.
  std::unique_ptr<QMenu> menu(p.pane.BuildContextMenu(nullptr));
  int items = 0;
  // A submenu counts as one action here, since the entries inside it belong to its own menu.
  for (QAction* a : menu->actions()) items += !a->isSeparator();
  EXPECT_EQ(items, 23);  // 21 items and the two submenus
}

TEST(FileDialogs, CopyMoveTextsAndNameInputAndSearch) {
  CCopyMove copy;
  copy.m_Files = {"/d/a.jpg", "/d/b.jpg", "/d/c.png"};
  copy.m_Target = "/home/u/Photos";
  std::string ranTarget;
  // Starting at -1 separates "never called" from a copy, which would store 0, and a move, which
  // stores 1.
  int ranMove = -1;
  copy.run = [&](const std::string& f, bool move) {
    ranTarget = f;
    ranMove = move;
  };
  copy.OnInitDialog();
  EXPECT_EQ(copy.CountText()->text(), "3 file(s)");
  EXPECT_EQ(copy.TargetText()->text(), "to /home/u/Photos");
  ASSERT_EQ(copy.List()->count(), 3);
  EXPECT_EQ(copy.List()->item(2)->text(), "c.png");
  copy.OnMove();
  EXPECT_EQ(ranTarget, "/home/u/Photos");
  EXPECT_EQ(ranMove, 1);

  CNameInput names;
  names.m_UsedNames = {"/d/a.jpg", "/d/b.png"};
  names.m_OldName = "x.jpg";
  names.m_NewName = "x.jpg";
  names.OnInitDialog();
  ASSERT_EQ(names.List()->count(), 2);
  EXPECT_EQ(names.List()->item(0)->text(), "a.jpg");
  names.OnListClick(1);
  EXPECT_EQ(names.NewNameField()->text(), "b.png");
  names.accept();
  EXPECT_EQ(names.m_NewName, "b.png");

  Pane p(PictureFolder("finder", 0, {"IMG_0001.JPG", "IMG_1001.JPG", "img_1234.png"}), false);
  p.Click(0);
  CFileFinder finder;
  finder.list = &p.pane.View();
  finder.OnInitDialog();
  // Matching ignores case: "img_1" fits IMG_1001.JPG and img_1234.png but not IMG_0001.JPG.
  // Finding the next match goes from the first to the second and then wraps round to the first.
  finder.SearchField()->setText("img_1");
  finder.OnTextChanged();
  EXPECT_EQ(p.Selected(), std::vector<std::string>{p.folder + "/IMG_1001.JPG"});
  finder.OnFindNext();
  EXPECT_EQ(finder.FoundText()->text(), "IMG_1234.PNG");
  EXPECT_EQ(p.Selected(), std::vector<std::string>{p.folder + "/img_1234.png"});
  finder.OnFindNext();
  EXPECT_EQ(p.Selected(), std::vector<std::string>{p.folder + "/IMG_1001.JPG"});
  finder.SearchField()->setText("nothing");
  finder.OnTextChanged();
  EXPECT_TRUE(finder.FoundText()->text().isEmpty());
  // A search without a match clears the found name but leaves the last selection in place.
  EXPECT_EQ(p.Selected(), std::vector<std::string>{p.folder + "/IMG_1001.JPG"});
}

// Another program adds and removes files while the search is open; the list
// is shown again, and the search selects the file it names, not the one
// now at the old place.
TEST(ComputerList, FileSearchFollowsTheListShownAgain) {
  Pane p(PictureFolder("finder-again", 0, {"b.jpg", "kodak.jpg", "m.jpg", "z.jpg"}), false);
  p.Click(0);
  CFileFinder finder;
  finder.list = &p.pane.View();
  bool opened = false;
  finder.openSelected = [&] { opened = p.pane.OpenSelected() != 0; };
  finder.OnInitDialog();
  finder.SearchField()->setText("m.");
  finder.OnTextChanged();
  ASSERT_EQ(p.Selected(), std::vector<std::string>{p.folder + "/m.jpg"});
  // The new file sorts first and moves every index up by one: kodak.jpg goes from 1 to 2, and
  // index 1 now holds b.jpg. A search that kept the names of the earlier listing would select
  // b.jpg.
  testenv::WriteBytes(p.folder + "/a.jpg", {1});
  p.pane.Refresh();
  finder.SearchField()->setText("kodak");
  finder.OnTextChanged();
  EXPECT_EQ(finder.FoundText()->text(), "KODAK.JPG");
  EXPECT_EQ(p.Selected(), std::vector<std::string>{p.folder + "/kodak.jpg"});
  finder.OnOK();
  EXPECT_TRUE(opened);
  EXPECT_EQ(p.opened, std::vector<std::string>{p.folder + "/kodak.jpg"});
  // "next matching" goes on from the file found, wherever it now is.
  ASSERT_TRUE(std::filesystem::remove(p.folder + "/a.jpg"));
  ASSERT_TRUE(std::filesystem::remove(p.folder + "/b.jpg"));
  p.pane.Refresh();
  finder.SearchField()->setText(".jpg");
  finder.OnTextChanged();
  EXPECT_EQ(p.Selected(), std::vector<std::string>{p.folder + "/kodak.jpg"});
  // After the removals kodak.jpg was item 0; c.jpg now takes that index and pushes it to 1, with
  // m.jpg at 2. Going on from the old index 0 would find kodak.jpg again instead of m.jpg.
  testenv::WriteBytes(p.folder + "/c.jpg", {1});
  p.pane.Refresh();
  finder.OnFindNext();
  EXPECT_EQ(p.Selected(), std::vector<std::string>{p.folder + "/m.jpg"});
}

TEST(ComputerList, FullScreenOverThePicturesLeavesTheFocusOnTheLastShown) {
  Pane p(PictureFolder("fullscreen", 4, {"clip.mpg"}), false);
  p.Click(FindItemByName(p.pane.View(), "p101.png"));
  std::vector<std::string> given;
  int start = -1;
  // The hook takes the place of running the view. Setting the current index to 3 acts as if the
  // user had paged to the fourth picture before closing.
  p.pane.runFullScreen = [&](CFullScreenView& view) {
    given = view.m_Files;
    start = view.m_Current;
    view.m_Current = 3;
    return plat::IDOK;
  };
  ASSERT_TRUE(p.pane.IsCommandEnabled(562));
  p.pane.OnCommand(562);
  EXPECT_EQ(given.size(), 4u) << "no video";
  // The start index counts pictures only: p101.png is item 2 in the list, behind clip.mpg and
  // p100.png, but 1 among the pictures. On the way back, 3 must likewise be mapped to p103.png,
  // which is list item 4.
  EXPECT_EQ(start, 1);
  EXPECT_EQ(p.opened, std::vector<std::string>{p.folder + "/p103.png"});
  EXPECT_EQ(DisplayName(p.pane.View().Path(p.pane.View().Focus())), "p103.png");
  // The multi-view gets the selection.
  p.Click(0);
  p.Click(2, Qt::ControlModifier);
  std::vector<std::string> shown;
  p.pane.runMultiView = [&](CMultiView& view) { shown = view.m_Paths; };
  p.pane.OnCommand(32958);
  // Unlike the full screen view, the multi-view is given the video as well.
  EXPECT_EQ(shown, (std::vector<std::string>{p.folder + "/clip.mpg", p.folder + "/p101.png"}));
}

TEST(FileDialogs, ImageListTakesTheSelectedNameWithoutExtension) {
  const std::string dir = PictureFolder("imagelist", 2);
  testenv::RecordingStore store;
  CImageFileList list(nullptr, &store);
  // Folder and pattern have to be set before the dialog is shown, as the rows are expected right
  // after that.
  list.m_Folder = dir;
  list.m_Pattern = "*.png";
  list.show();
  QApplication::processEvents();
  ASSERT_EQ(list.List()->rowCount(), 2);
  EXPECT_EQ(list.List()->item(0, 0)->text(), "p100");
  EXPECT_EQ(list.List()->item(0, 1)->text(), "  40x30");
  list.OnOK();
  EXPECT_TRUE(list.m_ChosenName.empty()) << "nothing selected: nothing happens";
  EXPECT_TRUE(list.isVisible());
  list.List()->selectRow(1);
  list.OnOK();
  EXPECT_EQ(list.m_ChosenName, "p101");
  EXPECT_EQ(list.result(), QDialog::Accepted);
  EXPECT_FALSE(store.GetString("Options", "FileLeft", "").empty()) << "the placement \"File\" kept";
}

namespace {

// Pixels of the item's thumbnail cell: the cross of the "cannot be read"
// picture, and the yellow of the picture shown while a thumbnail is made.
struct CellColours {
  int cross = 0, waiting = 0;
};

CellColours CellAt(Pane& p, const QImage& shot, int item) {
  // The shot must be a grab of the viewport at the current scroll position with the item in view.
  // The square tested is as wide as a thumbnail, centred across the cell and flush with its top,
  // which leaves out the rest of the cell.
  const QRect r = p.pane.List()->visualRect(p.pane.List()->model()->index(item, 0));
  const int box = p.settings.ThumbWidth;
  CellColours c;
  for (int y = r.top(); y < r.top() + box; ++y)
    for (int x = r.left() + (r.width() - box) / 2; x < r.left() + (r.width() + box) / 2; ++x) {
      const QColor px = shot.pixelColor(x, y);
      c.cross += px.red() > 0xB0 && px.green() < 0x30 && px.blue() < 0x30;
      c.waiting += px.red() > 0xE0 && px.green() > 0xE0 && px.blue() < 0x30;
    }
  return c;
}

}  // namespace

TEST(ComputerList, AFileThatCannotBeReadIsAskedForOnceAndShownAsSuch) {
  std::vector<std::string> broken;
  for (int i = 0; i < 12; ++i) broken.push_back("b" + std::to_string(i) + ".jpg");
  // Nothing cached from an earlier run in this process.
  testenv::RunTool({"rm", "-rf", testenv::TempFolder("broken"), testenv::TempFolder("thumbs")});
  Pane p(PictureFolder("broken", 2, broken), false);
  ASSERT_EQ(p.pane.List()->ItemCount(), 14);
  // Each round: the worker ends its queue, its notification repaints the
  // list, and what the repaint asks for is handed to the worker again.
  QImage shot;
  for (int round = 0; round < 4; ++round) {
    CThumbThread::Stop();
    QApplication::sendPostedEvents();
    QApplication::processEvents();
    shot = p.pane.List()->viewport()->grab().toImage();
  }
  // Twelve unreadable files and two pictures make 14. A file asked for again after its failure
  // would raise the count over the four rounds.
  EXPECT_EQ(p.pane.Cache()->Requests(), 14) << "one request per file";
  for (const std::string& name : broken) {
    const CellColours c = CellAt(p, shot, FindItemByName(p.pane.View(), name));
    EXPECT_GT(c.cross, 20) << name;
    EXPECT_EQ(c.waiting, 0) << name;
  }
  // p101.png is used because its green is about 140. The colour of p100.png, about (200, 43, 43),
  // would itself pass the test for the cross.
  const CellColours good = CellAt(p, shot, FindItemByName(p.pane.View(), "p101.png"));
  EXPECT_EQ(good.cross + good.waiting, 0);
  // Repaired under its name: asked for again, and shown.
  const std::string repaired = p.folder + "/b0.jpg";
  ASSERT_EQ(testenv::RunTool({"cp", p.folder + "/p101.png", repaired}), 0);
  // The thumbnail key goes by the whole second of the write time, so a copy made within the same
  // second as the broken file could keep the old key. A time far back makes it differ.
  ASSERT_EQ(testenv::RunTool({"touch", "-d", "2020-01-01 00:00:00", repaired}), 0);
  for (int round = 0; round < 3; ++round) {
    // The grab comes first here, so that the repaint asks for the repaired file before the worker
    // is made to end its queue. The image kept from the last round shows what the earlier rounds
    // made.
    shot = p.pane.List()->viewport()->grab().toImage();
    CThumbThread::Stop();
    QApplication::sendPostedEvents();
    QApplication::processEvents();
  }
  EXPECT_EQ(p.pane.Cache()->Requests(), 15);
  const CellColours fixed = CellAt(p, shot, FindItemByName(p.pane.View(), "b0.jpg"));
  EXPECT_EQ(fixed.cross + fixed.waiting, 0);
}

// Within half a second on a machine to itself: the watcher's one wait and
// the work the program does for it (its own processor time, which other
// programs' load does not stretch) come to less than 500 ms.
TEST(ComputerList, AFileRenamedElsewhereShowsUnderItsNewNameWithinHalfASecond) {
  Pane p(PictureFolder("renamed", 30), false);
  IFileListView& view = p.pane.View();
  const QColor first = QColor::fromHsv(0, 200, 200);
  // The first thumbnail is awaited so that its making is not counted in the processor time
  // measured from here on.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Near(CellMiddle(p, 0), first); }, 20000)) << "thumbnails made";
  const QColor colour = QColor::fromHsv((4 * 37) % 360, 200, 200);
  const int64_t start = testenv::ProcessCpuMs();
  ASSERT_EQ(std::rename((p.folder + "/p104.png").c_str(), (p.folder + "/a-renamed.png").c_str()), 0);
  // The new name sorts before all others, so the renamed file must arrive at index 0. There the
  // colour of picture 4, hue 148, replaces that of p100.png.
  ASSERT_TRUE(QTest::qWaitFor([&] { return FindItemByName(view, "a-renamed.png") == 0; }, 20000));
  const int64_t listed = testenv::ProcessCpuMs() - start;
  ASSERT_TRUE(QTest::qWaitFor([&] { return Near(CellMiddle(p, 0), colour); }, 20000));
  const int64_t painted = testenv::ProcessCpuMs() - start;
  // The old name must be gone as well; otherwise the rename would have been taken as a mere
  // addition.
  EXPECT_EQ(FindItemByName(view, "p104.png"), -1);
  EXPECT_LT(CFolderWatch::kDelayMs + listed, 500);
  // Both times run from the same start, so this one includes the listing as well as the grabs made
  // while polling for the colour.
  EXPECT_LT(CFolderWatch::kDelayMs + painted, 500) << "listed after " << listed << " ms of work";
}
