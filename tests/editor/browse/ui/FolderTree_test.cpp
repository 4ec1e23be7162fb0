// The folder tree follows the folders it shows with little work and keeps
// its rows in place: a changing folder is read at most once per half
// second, a folder off screen or collapsed not at all until it comes into
// sight, nothing is read while a button is held on the rows, and rows that
// come above leave the row under the pointer where it is.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCursor>
#include <QProcess>
#include <QScrollBar>
#include <QTest>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>

#include "editor/browse/ui/ComputerList.h"
#include "editor/browse/ui/ComputerTree.h"
#include "editor/browse/ui/FileShellList.h"
#include "editor/browse/ui/FolderTreeModel.h"
#include "editor/browse/ui/FolderTreeView.h"
#include "editor/shell/IClock.h"
#include "editor/shell/Services.h"
#include "editor/shell/NameOrder.h"
#include "tests/support/TestEnv.h"

namespace {

// Time as the test says; the view's waits run on its own timer.
class StepClock : public IClock {
 public:
  uint32_t TickCount() override { return now; }
  void SingleShot(int, std::function<void()>) override {}
  uint32_t now = 1000;
};

void MakeFolder(const std::string& path) { ASSERT_EQ(::mkdir(path.c_str(), 0755), 0) << path; }

bool Has(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// A folder tree view on the step clock, or the view of a pane.
struct Tree {
  StepClock clock;
  CFolderTreeView* view;
  explicit Tree(CFolderTreeView* v) : view(v) { view->SetClock(&clock); }
  ~Tree() { view->SetClock(nullptr); }
  CFolderTreeModel& Folders() const { return *view->Folders(); }
  // The folder's row, it and every folder above it expanded.
  QModelIndex Open(const std::string& path) const {
    const QModelIndex index = Folders().IndexOf(path);
    EXPECT_TRUE(index.isValid()) << path;
    for (QModelIndex up = index; up.isValid(); up = up.parent()) view->expand(up);
    view->scrollTo(index, QAbstractItemView::PositionAtTop);
    return index;
  }
  // Waits until the view has heard of a change of a watched folder (its
  // timer may have read it at once, when it was due).
  void Heard(const std::string& path) const {
    if (!Has(view->Watched(), path)) return;
    const QModelIndex index = Folders().IndexOf(path);
    const int reads = Reads(index);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Has(view->Watched(), path) || Reads(index) != reads; }, testenv::kHangMs))
        << path;
  }
  void Step(int ms) {
    clock.now += uint32_t(ms);
    view->RunDue();
  }
  int Reads(const QModelIndex& index) const { return Folders().Reads(index); }
  std::vector<std::string> Rows(const QModelIndex& parent) const {
    std::vector<std::string> out;
    for (int r = 0; r < Folders().rowCount(parent); ++r)
      out.push_back(Folders().index(r, 0, parent).data().toString().toStdString());
    return out;
  }
};

TEST(FolderTree, AChangingFolderIsReadAtMostOncePerHalfSecondAndShowsWhatIsThere) {
  const std::string busy = testenv::TempFolder("pace/busy");
  for (const char* name : {"s1", "s2", "s3"}) MakeFolder(busy + "/" + name);
  CFolderTreeView view;
  view.resize(300, 600);
  view.show();
  Tree t(&view);
  const QModelIndex folder = t.Open(busy);
  ASSERT_TRUE(Has(view.Watched(), busy));
  std::vector<uint32_t> readAt;
  int reads = t.Reads(folder);
  const auto noteRead = [&] {
    if (t.Reads(folder) != reads) readAt.push_back(t.clock.now);
    reads = t.Reads(folder);
  };
  // Three seconds of another program making and removing folders, and now
  // and then one that stays, in steps of 50 ms.
  std::vector<std::string> expected{"s1", "s2", "s3"};
  for (int step = 0; step < 60; ++step) {
    MakeFolder(busy + "/f" + std::to_string(step) + ".tmp");
    if (step > 0) {
      ASSERT_EQ(::rmdir((busy + "/f" + std::to_string(step - 1) + ".tmp").c_str()), 0);
    }
    if (step % 10 == 5) {
      MakeFolder(busy + "/n" + std::to_string(step));
      expected.push_back("n" + std::to_string(step));
    }
    t.Heard(busy);
    noteRead();
    t.Step(50);
    noteRead();
  }
  t.Step(CFolderTreeView::kMaxGapMs);
  noteRead();
  expected.push_back("f59.tmp");  // the last one made stays
  // It changes again at once after each read: the waits grow to the longest.
  ASSERT_GE(readAt.size(), 3u) << "the folder is followed";
  EXPECT_LE(readAt.size(), 7u);
  for (size_t i = 1; i < readAt.size(); ++i) {
    EXPECT_GE(readAt[i] - readAt[i - 1], uint32_t(CFolderTreeView::kMinGapMs)) << "read " << i;
    EXPECT_LE(readAt[i] - readAt[i - 1], uint32_t(CFolderTreeView::kMaxGapMs + 50)) << "read " << i;
  }
  EXPECT_GE(readAt[2] - readAt[1], uint32_t(CFolderTreeView::kMaxGapMs)) << "the waits grew";
  std::sort(expected.begin(), expected.end(), NameLess);
  EXPECT_EQ(t.Rows(folder), expected);
  view.setCurrentIndex(t.Folders().index(1, 0, folder));
  EXPECT_EQ(t.Folders().FilePath(view.currentIndex()), busy + "/" + expected[1]);
  // Quiet for a while, then one change: read at once again.
  t.Step(CFolderTreeView::kMaxGapMs);
  MakeFolder(busy + "/later");
  t.Heard(busy);
  t.Step(1);
  noteRead();
  EXPECT_EQ(readAt.back(), t.clock.now);
  EXPECT_TRUE(Has(t.Rows(folder), "later"));
}

// A file written, touched, made, renamed or removed in a shown folder
// changes no row (nor does a link to a file, or a hidden folder made): the
// tree does not hear it, and reads nothing. A folder or a link to one made
// there is heard, and a row that goes.
TEST(FolderTree, AFileWrittenInAShownFolderIsNotHeard) {
  const std::string busy = testenv::TempFolder("written/busy");
  MakeFolder(busy + "/s1");
  const std::string file = busy + "/download.part";
  std::ofstream(file) << "start";
  CFolderTreeView view;
  view.resize(300, 600);
  view.show();
  Tree t(&view);
  const QModelIndex folder = t.Open(busy);
  t.Step(CFolderTreeView::kMinGapMs);
  const int reads = t.Reads(folder);
  for (int step = 0; step < 20; ++step) {
    std::ofstream(file, std::ios::app) << std::string(4096, char('a' + step));
    ASSERT_EQ(::chmod(file.c_str(), step % 2 ? 0600 : 0644), 0);
    QApplication::processEvents();
    t.Step(CFolderTreeView::kMinGapMs);
  }
  EXPECT_TRUE(Has(view.Watched(), busy)) << "a write was heard";
  EXPECT_EQ(t.Reads(folder), reads);
  const std::string other = busy + "/photo.jpg", moved = busy + "/photo-1.jpg", link = busy + "/photo-link.jpg";
  for (int step = 0; step < 5; ++step) {
    std::ofstream(other) << step;
    ASSERT_EQ(::rename(other.c_str(), moved.c_str()), 0);
    ASSERT_EQ(::symlink("photo-1.jpg", link.c_str()), 0);
    ASSERT_EQ(::unlink(link.c_str()), 0);
    ASSERT_EQ(::unlink(moved.c_str()), 0);
    MakeFolder(busy + "/.hidden" + std::to_string(step));
    QApplication::processEvents();
    t.Step(CFolderTreeView::kMinGapMs);
  }
  EXPECT_TRUE(Has(view.Watched(), busy)) << "a file made or removed was heard";
  EXPECT_EQ(t.Reads(folder), reads);
  const struct {
    const char* what;
    std::function<void()> change;
    std::vector<std::string> rows;
  } heard[] = {
      {"a folder made", [&] { MakeFolder(busy + "/s2"); }, {"s1", "s2"}},
      {"a link to a folder", [&] { ASSERT_EQ(::symlink("s1", (busy + "/s3").c_str()), 0); }, {"s1", "s2", "s3"}},
      {"the link removed", [&] { ASSERT_EQ(::unlink((busy + "/s3").c_str()), 0); }, {"s1", "s2"}},
  };
  for (const auto& h : heard) {
    SCOPED_TRACE(h.what);
    const int before = t.Reads(folder);
    t.Step(CFolderTreeView::kBusyMs);  // not at once after the last read
    h.change();
    t.Heard(busy);
    t.Step(CFolderTreeView::kMinGapMs);
    EXPECT_EQ(t.Reads(folder), before + 1);
    EXPECT_EQ(t.Rows(folder), h.rows);
  }
}

TEST(FolderTree, FoldersOffScreenOrCollapsedAreReadWhenTheyComeIntoSight) {
  const std::string root = testenv::TempFolder("sight");
  for (const char* name : {"a-top", "b-filler", "c-far", "d-closed"}) MakeFolder(root + "/" + name);
  for (int i = 0; i < 80; ++i) MakeFolder(root + "/b-filler/f" + std::to_string(i));
  CFolderTreeView view;
  view.resize(300, 200);
  view.show();
  Tree t(&view);
  const QModelIndex top = t.Open(root + "/a-top");
  t.Open(root + "/b-filler");
  const QModelIndex far = t.Open(root + "/c-far");
  const QModelIndex closed = t.Open(root + "/d-closed");
  view.collapse(closed);
  view.scrollTo(top, QAbstractItemView::PositionAtTop);
  EXPECT_FALSE(Has(view.Followed(), root + "/d-closed"));
  const int farReads = t.Reads(far), closedReads = t.Reads(closed), topReads = t.Reads(top);

  for (const char* folder : {"a-top", "c-far", "d-closed"}) MakeFolder(root + "/" + folder + "/new");
  t.Heard(root + "/a-top");
  t.Heard(root + "/c-far");
  t.Step(2000);
  EXPECT_EQ(t.Reads(top), topReads + 1);
  EXPECT_EQ(t.Rows(top), std::vector<std::string>{"new"});
  EXPECT_EQ(t.Reads(far), farReads) << "off screen";
  EXPECT_EQ(t.Reads(closed), closedReads) << "collapsed";
  t.Step(2000);
  EXPECT_EQ(t.Reads(far), farReads) << "still off screen";

  view.scrollTo(far);
  t.Step(0);
  EXPECT_EQ(t.Reads(far), farReads + 1);
  EXPECT_EQ(t.Rows(far), std::vector<std::string>{"new"});
  view.expand(closed);
  view.scrollTo(closed);
  t.Step(0);
  EXPECT_EQ(t.Reads(closed), closedReads + 1);
  EXPECT_EQ(t.Rows(closed), std::vector<std::string>{"new"});
  t.Step(2000);
  EXPECT_EQ(t.Reads(far), farReads + 1) << "nothing changed since";
}

// The pane on a folder of 30 folders, the pointer resting on one of them.
TEST(FolderTree, APressedRowIsOpenedAndTheRowUnderThePointerStaysWhenRowsComeAbove) {
  const std::string root = testenv::TempFolder("press");
  for (int i = 10; i < 40; ++i) MakeFolder(root + "/m" + std::to_string(i));
  CComputerList list;
  CComputerTree pane;
  pane.Attach(nullptr, nullptr, list.List());
  pane.resize(300, 400);
  pane.show();
  pane.SelectPath(root.c_str());
  Tree t(pane.Tree());
  const QModelIndex folder = t.Open(root);
  CFolderTreeView& view = *pane.Tree();
  const QPersistentModelIndex target = t.Folders().IndexOf(root + "/m20");
  view.scrollTo(target, QAbstractItemView::PositionAtCenter);
  QApplication::processEvents();
  const QRect row = view.visualRect(target);
  ASSERT_TRUE(view.viewport()->rect().contains(row));
  const QPoint at = row.center();
  QCursor::setPos(view.viewport()->mapToGlobal(at));
  const int reads = t.Reads(folder);

  QTest::mousePress(view.viewport(), Qt::LeftButton, {}, at);
  for (int i = 1; i <= 5; ++i) MakeFolder(root + "/a" + std::to_string(i));
  t.Heard(root);
  t.Step(2000);
  EXPECT_EQ(t.Reads(folder), reads) << "read while the button was held";
  EXPECT_EQ(view.indexAt(at), target);
  QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(pane.CurrentPath(), root + "/m20");
  EXPECT_EQ(list.List()->Folder(), root + "/m20");
  const QImage before = view.viewport()->grab().toImage();
  const int scrolled = view.verticalScrollBar()->value();
  // The rows above it: the folder's own and those of the shared temporary
  // folder above it, which other programs change too.
  const auto rowsAbove = [&] {
    int n = 0;
    for (QModelIndex i = view.indexAbove(target); i.isValid(); i = view.indexAbove(i)) ++n;
    return n;
  };
  const int above = rowsAbove();

  t.Step(0);
  ASSERT_EQ(t.Reads(folder), reads + 1) << "read once the button is up";
  ASSERT_EQ(t.Folders().rowCount(folder), 35);
  EXPECT_EQ(t.Folders().index(0, 0, folder).data().toString(), "a1");
  EXPECT_EQ(view.indexAt(at), target) << "the row under the pointer moved";
  const QImage after = view.viewport()->grab().toImage();
  // The rows from the pointer down look the same as before.
  const QRect below(0, row.top() * before.height() / view.viewport()->height(), before.width(),
                    before.height() - row.top() * before.height() / view.viewport()->height());
  EXPECT_EQ(before.copy(below), after.copy(below));
  // The view moved by the rows that came above it (five of the folder's).
  EXPECT_EQ(view.visualRect(target).top(), row.top());
  EXPECT_EQ(view.verticalScrollBar()->value(), scrolled + (rowsAbove() - above) * row.height());
  EXPECT_EQ(pane.CurrentPath(), root + "/m20");
}

}  // namespace

namespace {

// Another program adds a folder above the rows every 20 ms while the
// pointer rests on a row and clicks it: on the offscreen platform and under
// a real window manager (xcb), the row under the pointer stays and the
// click opens it, three times in a row.
TEST(FolderTree, ClicksInAFolderThatKeepsChangingOpenTheRowClicked) {
  const std::string root = testenv::TempFolder("clicks");
  for (int i = 10; i < 40; ++i) MakeFolder(root + "/m" + std::to_string(i));
  CComputerList list;
  CComputerTree pane;
  pane.Attach(nullptr, nullptr, list.List());
  pane.resize(320, 420);
  pane.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
  pane.SelectPath(root.c_str());
  CFolderTreeView& view = *pane.Tree();
  CFolderTreeModel& folders = *view.Folders();
  const QPersistentModelIndex folder = folders.IndexOf(root);
  view.expand(folder);
  QProcess other;
  other.start("sh", {"-c", "i=0; while [ $i -lt 100000 ]; do i=$((i+1)); mkdir \"$0/a$i\" || exit 1; sleep 0.02; done",
                     QString::fromStdString(root)});
  ASSERT_TRUE(other.waitForStarted());
  for (const char* name : {"m15", "m25", "m33"}) {
    SCOPED_TRACE(name);
    const QPersistentModelIndex target = folders.IndexOf(root + "/" + name);
    view.scrollTo(target, QAbstractItemView::PositionAtCenter);
    QApplication::processEvents();
    const QPoint at = view.visualRect(target).center();
    QCursor::setPos(view.viewport()->mapToGlobal(at));
    // The pointer rests on the rows once the view has heard it come; a read
    // before that may have moved the rows, so the row it rests on is the
    // one under it then (the one aimed at, or a neighbour).
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.viewport()->underMouse(); }, testenv::kHangMs));
    const QPersistentModelIndex rests = view.indexAt(at);
    ASSERT_TRUE(rests.isValid());
    ASSERT_LE(std::abs(view.visualRect(target).center().y() - at.y()), 3 * view.visualRect(target).height());
    const std::string restsOn = root + "/" + rests.data().toString().toStdString();
    // Two reads that brought rows above while the pointer rested.
    const int rows = folders.rowCount(folder);
    const int reads = folders.Reads(folder);
    ASSERT_TRUE(QTest::qWaitFor([&] { return folders.Reads(folder) >= reads + 2 && folders.rowCount(folder) > rows; },
                                testenv::kHangMs));
    EXPECT_EQ(QPersistentModelIndex(view.indexAt(at)), rests);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(pane.CurrentPath(), restsOn);
  }
  other.kill();
  other.waitForFinished();
}

}  // namespace

namespace {

// The pane gets its size after the start folder is chosen: the current row
// is in sight then, until the user scrolls.
TEST(FolderTree, TheCurrentFolderIsInSightOnceThePaneHasItsSize) {
  const std::string root = testenv::TempFolder("insight");
  for (int i = 10; i < 90; ++i) MakeFolder(root + "/m" + std::to_string(i));
  CComputerTree pane;
  pane.resize(300, 1000);
  pane.SelectPath((root + "/m75").c_str());
  pane.show();
  CFolderTreeView& view = *pane.Tree();
  const auto inSight = [&] { return view.viewport()->rect().contains(view.visualRect(view.currentIndex())); };
  for (int height : {200, 260}) {
    pane.resize(300, height);
    QApplication::processEvents();
    EXPECT_TRUE(inSight()) << height;
  }
  view.verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
  pane.resize(300, 220);
  QApplication::processEvents();
  EXPECT_FALSE(inSight()) << "the user's scrolling stays";
}

}  // namespace

// A folder moved into a shown folder from elsewhere, or out of it, shows
// there at the next read, as one made or removed does.
TEST(FolderTree, AFolderMovedInOrOutShows) {
  const std::string base = testenv::TempFolder("moves");
  const std::string shown = base + "/shown", aside = base + "/aside";
  for (const std::string& f : {shown, aside, shown + "/stays", shown + "/leaves", aside + "/comes"}) MakeFolder(f);
  CFolderTreeView view;
  view.resize(300, 600);
  view.show();
  Tree t(&view);
  const QModelIndex folder = t.Open(shown);
  ASSERT_EQ(t.Rows(folder), (std::vector<std::string>{"leaves", "stays"}));
  const struct {
    std::string from, to;
    std::vector<std::string> rows;
  } moves[] = {{aside + "/comes", shown + "/comes", {"comes", "leaves", "stays"}},
               {shown + "/leaves", aside + "/leaves", {"comes", "stays"}}};
  for (const auto& m : moves) {
    SCOPED_TRACE(m.to);
    ASSERT_TRUE(Has(view.Watched(), shown));
    ASSERT_EQ(::rename(m.from.c_str(), m.to.c_str()), 0);
    t.Heard(shown);
    t.Step(CFolderTreeView::kMinGapMs);
    EXPECT_EQ(t.Rows(folder), m.rows);
  }
}

// A folder shown twice, under its name and through a link to it, is one
// watch of the system's: closing the link's row leaves the folder heard.
TEST(FolderTree, AFolderAlsoShownThroughALinkIsStillHeardWhenTheLinkCloses) {
  const std::string base = testenv::TempFolder("linked");
  const std::string real = base + "/real", link = base + "/link";
  MakeFolder(real);
  MakeFolder(real + "/a");
  ASSERT_EQ(::symlink("real", link.c_str()), 0);
  CFolderTreeView view;
  view.resize(300, 600);
  view.show();
  Tree t(&view);
  const QModelIndex folder = t.Open(real), linked = t.Open(link);
  ASSERT_TRUE(Has(view.Watched(), real));
  ASSERT_TRUE(Has(view.Watched(), link));
  view.collapse(linked);
  ASSERT_FALSE(Has(view.Followed(), link));
  ASSERT_TRUE(Has(view.Watched(), real));
  MakeFolder(real + "/b");
  t.Heard(real);
  t.Step(CFolderTreeView::kMinGapMs);
  EXPECT_EQ(t.Rows(folder), (std::vector<std::string>{"a", "b"}));
}

// A press on the rows that opens a menu or a dialog gets no release in the
// tree: once the tree has lost the focus it follows its folders again.
TEST(FolderTree, APressWithoutReleaseHoldsTheRowsOnlyUntilTheFocusGoes) {
  const std::string shown = testenv::TempFolder("pressed");
  MakeFolder(shown + "/a");
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* view = new CFolderTreeView;
  auto* other = new QLineEdit;
  layout->addWidget(view);
  layout->addWidget(other);
  window.resize(300, 600);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  Tree t(view);
  const QModelIndex folder = t.Open(shown);
  view->setFocus();
  QTest::mousePress(view->viewport(), Qt::LeftButton, {}, view->visualRect(folder).center());
  // The menu the press opened takes the focus, and the release.
  other->setFocus();
  ASSERT_FALSE(view->hasFocus());
  MakeFolder(shown + "/b");
  t.Heard(shown);
  t.Step(CFolderTreeView::kMinGapMs);
  EXPECT_EQ(t.Rows(folder), (std::vector<std::string>{"a", "b"}));
}

// A hidden folder gone to keeps its row while it is there, also when its
// parent is read again after a change.
TEST(FolderTree, AHiddenFolderGoneToKeepsItsRowWhenItsParentChanges) {
  const std::string shown = testenv::TempFolder("hidden");
  MakeFolder(shown + "/a");
  MakeFolder(shown + "/.cache");
  CFolderTreeView view;
  view.resize(300, 600);
  view.show();
  Tree t(&view);
  const QModelIndex folder = t.Open(shown);
  ASSERT_EQ(t.Rows(folder), std::vector<std::string>{"a"});
  t.Open(shown + "/.cache");
  ASSERT_TRUE(Has(t.Rows(folder), ".cache"));
  MakeFolder(shown + "/b");
  t.Heard(shown);
  t.Step(CFolderTreeView::kMinGapMs);
  const std::vector<std::string> rows = t.Rows(folder);
  EXPECT_TRUE(Has(rows, "b"));
  EXPECT_TRUE(Has(rows, ".cache")) << "the hidden row went";
}

// The rows the view shows, top to bottom, indented by depth below base.
std::vector<std::string> ShownRows(const CFolderTreeView& view, const QModelIndex& base) {
  std::vector<std::string> out;
  const auto depth = [&](QModelIndex i) {
    int d = 0;
    for (; i.isValid() && i != base; i = i.parent()) ++d;
    return i == base ? d : -1;
  };
  for (QModelIndex i = view.indexBelow(base); i.isValid(); i = view.indexBelow(i)) {
    const int d = depth(i);
    if (d < 0) break;
    out.push_back(std::string(size_t(2 * (d - 1)), ' ') + i.data().toString().toStdString());
  }
  return out;
}

// A folder that is gone (a pulled card) or can no longer be read keeps no
// rows below it once it is read again; its row stays while its parent
// still lists it.
TEST(FolderTree, AFolderGoneOrUnreadableShowsNoRowsBelowIt) {
  const std::string root = testenv::TempFolder("pulled");
  for (const char* f : {"card", "card/DCIM", "card/DCIM/100OLYMP", "card/DCIM/101OLYMP", "locked", "locked/inner",
                        "locked/inner/deep", "other", "other/kept"})
    MakeFolder(root + "/" + f);
  CFolderTreeView view;
  view.resize(300, 600);
  view.show();
  Tree t(&view);
  const QModelIndex base = t.Folders().IndexOf(root);
  t.Open(root + "/card/DCIM/100OLYMP");
  t.Open(root + "/locked/inner/deep");
  t.Open(root + "/other/kept");
  ASSERT_EQ(ShownRows(view, base), (std::vector<std::string>{"card", "  DCIM", "    100OLYMP", "    101OLYMP", "locked",
                                                             "  inner", "    deep", "other", "  kept"}));

  // The card is pulled: its folders are gone with it.
  const QPersistentModelIndex card = t.Folders().IndexOf(root + "/card");
  const QPersistentModelIndex dcim = t.Folders().IndexOf(root + "/card/DCIM");
  ASSERT_EQ(std::system(("rm -rf '" + root + "/card'").c_str()), 0);
  view.Refresh(dcim);
  EXPECT_EQ(ShownRows(view, base), (std::vector<std::string>{"card", "  DCIM", "locked", "  inner", "    deep", "other",
                                                             "  kept"}));
  view.Refresh(card);
  EXPECT_EQ(ShownRows(view, base),
            (std::vector<std::string>{"card", "locked", "  inner", "    deep", "other", "  kept"}));

  // A folder no longer readable (root reads anything, so the read runs as
  // nobody then).
  ASSERT_EQ(::chmod((root + "/locked").c_str(), 0), 0);
  const bool asRoot = ::geteuid() == 0;
  const QModelIndex locked = t.Folders().IndexOf(root + "/locked");
  if (asRoot) {
    ASSERT_EQ(::seteuid(65534), 0);
  }
  view.Refresh(locked);
  const int back = asRoot ? ::seteuid(0) : 0;
  ASSERT_EQ(back, 0);
  ::chmod((root + "/locked").c_str(), 0755);
  EXPECT_EQ(ShownRows(view, base), (std::vector<std::string>{"card", "locked", "other", "  kept"}));
  view.Refresh(base);
  EXPECT_EQ(ShownRows(view, base), (std::vector<std::string>{"locked", "other", "  kept"}));
}
