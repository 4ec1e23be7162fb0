// The camera pane over a memory card of a mount table of our own: what the
// user is asked and shown, the files written and deleted, the tree's height.
#include <gtest/gtest.h>

#include <QMainWindow>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>
#include <QAbstractButton>
#include <QMouseEvent>
#include <QPointer>
#include <QSplitterHandle>
#include <QSplitter>
#include <QTest>
#include <QTreeWidgetItemIterator>
#include <filesystem>
#include <fstream>

#include "editor/browse/CameraReport.h"
#include "editor/browse/CardReader.h"
#include "editor/browse/MountList.h"
#include "editor/browse/ThumbCache.h"
#include "editor/browse/ui/CameraBar.h"
#include "editor/browse/ui/CameraListView.h"
#include "editor/browse/ui/CameraTreeView.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/ProgramSettings.h"
#include "imagelib/ui/SectionImage.h"
#include "tests/support/FatDisk.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

// A card whose DCIM/100 holds count small JPEGs P0000.JPG ... (the first
// one red, the others blue), a computer folder, and the pane on them.
struct Pane {
  std::string root, card, computer;
  testenv::RecordingStore store;
  testenv::ScriptedPrompter prompter;
  CProgramSettings program;
  std::unique_ptr<CMountList> mounts;
  QWidget fileList, imageView;
  std::vector<std::vector<std::string>> menus;  // the texts of each menu shown
  int chooseItem = -1;                          // the menu item chosen, -1 none
  std::function<void(QMenu&)> inspect;          // looks at each menu shown
  std::vector<std::vector<std::string>> questions;  // the buttons of each replace question
  std::string replaceAnswer;                        // the button the question is answered with
  struct Opened {
    std::string shown, named;
    std::vector<uint8_t> bytes;
    size_t filesBeside = 0;
  };
  std::vector<Opened> opened;
  std::string openedPath;
  std::unique_ptr<CCameraBar> bar;

  Pane(const std::string& name, int count) {
    root = testenv::TempFolder(name);
    card = root + "/card";
    computer = root + "/computer";
    fs::create_directories(card + "/DCIM/100");
    fs::create_directories(computer);
    for (int i = 0; i < count; ++i) {
      char file[16];
      std::snprintf(file, sizeof file, "P%04d.JPG", i);
      if (i < 2)
        EXPECT_EQ(testenv::RunTool({testenv::tools::kMagick, "-size", "64x48", i == 0 ? "xc:red" : "xc:blue",
                                    card + "/DCIM/100/" + file}),
                  0);
      else
        fs::copy_file(card + "/DCIM/100/P0001.JPG", card + "/DCIM/100/" + file);
    }
    fs::create_directories(root + "/proc/self");
    std::ofstream(root + "/proc/self/mountinfo") << "30 1 8:17 / " << card << " rw - vfat /dev/sdb1 rw\n";
    fs::create_directories(root + "/sys/block/sdb/sdb1");
    std::ofstream(root + "/sys/block/sdb/removable") << "1\n";
    mounts = std::make_unique<CMountList>(root);
    program.Read(store, "");
  }

  CCameraBar::Env MakeEnv() {
    CCameraBar::Env env;
    env.settings = &store;
    env.prompter = &prompter;
    env.program = &program;
    env.fileListVisible = [] { return true; };
    env.currentFolder = [this] { return computer; };
    env.fileList = [this] { return &fileList; };
    env.imageView = [this] { return &imageView; };
    env.fallbackFolder = root;
    env.openInView = [this](const std::string& path, const std::string& shown, const std::string& named) {
      openedPath = path;
      Opened o{shown, named, testenv::ReadBytes(path), 0};
      for (const auto& e : fs::directory_iterator(fs::path(path).parent_path())) o.filesBeside += e.is_regular_file();
      opened.push_back(o);
    };
    env.makeSource = [this](int kind, const CCameraEnv& cameraEnv) -> std::unique_ptr<CCameraSource> {
      if (kind != 0) return nullptr;
      return std::make_unique<CCardReader>(cameraEnv, *mounts, [](int) {});
    };
    env.runMenu = [this](QMenu& menu, QPoint) -> QAction* {
      std::vector<std::string> texts;
      for (QAction* a : menu.actions()) texts.push_back(a->text().toStdString());
      menus.push_back(texts);
      if (inspect) inspect(menu);
      return chooseItem >= 0 ? menu.actions().value(chooseItem) : nullptr;
    };
    env.runQuestion = [this](QMessageBox& box) {
      std::vector<std::string> texts;
      for (QAbstractButton* b : box.buttons()) texts.push_back(b->text().toStdString());
      questions.push_back(texts);
      if (replaceAnswer.empty()) {  // the prompter's Yes, No or Cancel answers it
        const int answer = prompter.Ask({box.text().toStdString(), "", plat::MB_YESNOCANCEL});
        const auto standard = answer == plat::IDYES  ? QMessageBox::Yes
                              : answer == plat::IDNO ? QMessageBox::No
                                                     : QMessageBox::Cancel;
        if (QAbstractButton* b = box.button(standard)) b->click();
        return;
      }
      for (QAbstractButton* b : box.buttons())
        if (b->text().toStdString() == replaceAnswer) b->click();
    };
    return env;
  }

  bool Open() {
    bar = std::make_unique<CCameraBar>(MakeEnv());
    if (!bar->Create()) return false;
    bar->resize(400, 500);
    bar->show();
    if (!QTest::qWaitForWindowExposed(bar.get())) return false;
    if (!bar->Connect()) return false;
    bar->Source()->SelectPath(*bar->Tree(), card + "/DCIM/100");
    return true;
  }
  void Select(int n) {
    bar->List()->clearSelection();
    for (int i = 0; i < n; ++i)
      bar->List()->selectionModel()->select(bar->List()->model()->index(i, 0), QItemSelectionModel::Select);
  }
  // Until every listed picture's thumbnail is made (or known to be none).
  bool WaitForThumbnails() {
    return QTest::qWaitFor(
        [this] {
          for (int row = 0; row < bar->List()->Count(); ++row) {
            bool none = false;
            if (!bar->Source()->KnownThumbnail(bar->List()->Model().IndexAt(row), &none) && !none) return false;
          }
          return true;
        },
        60000);
  }
  std::vector<std::string> Shown() const {
    std::vector<std::string> out;
    for (int i = 0; i < bar->List()->model()->rowCount(); ++i)
      out.push_back(bar->List()->model()->index(i, 0).data().toString().toStdString());
    return out;
  }
};

#define REQUIRE_MAGICK() KALVERO_REQUIRE_TOOL(testenv::tools::kMagick)

}  // namespace

TEST(CameraBar, ShowsTheCardsFoldersAndThumbnails) {
  REQUIRE_MAGICK();
  Pane p("bar-show", 3);
  ASSERT_TRUE(p.Open());
  EXPECT_EQ(p.bar->windowTitle().toStdString(), "Camera");
  EXPECT_EQ(p.Shown(), (std::vector<std::string>{"P0000.JPG", "P0001.JPG", "P0002.JPG"}));
  QTreeWidgetItem* folder = p.bar->Tree()->currentItem();
  ASSERT_TRUE(folder);
  EXPECT_EQ(folder->text(0).toStdString(), "100");
  EXPECT_EQ(CCameraTreeView::ImageOf(folder), 1);
  EXPECT_EQ(CCameraTreeView::ImageOf(folder->parent()), 0);
  // The first cell shows the red picture, the second the blue one.
  ASSERT_TRUE(p.WaitForThumbnails());
  QApplication::processEvents();  // the list lays its items out
  const QImage shot = p.bar->List()->viewport()->grab().toImage();
  auto count = [&](QRect r, QRgb colour) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) {
        const QRgb c = shot.pixel(x, y);
        n += std::abs(qRed(c) - qRed(colour)) < 40 && std::abs(qGreen(c) - qGreen(colour)) < 40 &&
             std::abs(qBlue(c) - qBlue(colour)) < 40;
      }
    return n;
  };
  const QRect first = p.bar->List()->visualRect(p.bar->List()->model()->index(0, 0));
  const QRect second = p.bar->List()->visualRect(p.bar->List()->model()->index(1, 0));
  EXPECT_GT(count(first, qRgb(255, 0, 0)), 64 * 48 / 2);
  EXPECT_EQ(count(first, qRgb(0, 0, 255)), 0);
  EXPECT_GT(count(second, qRgb(0, 0, 255)), 64 * 48 / 2);
}

TEST(CameraBar, DeleteAsksWithTheFirstTwentyNames) {
  REQUIRE_MAGICK();
  Pane p("bar-delete", 25);
  ASSERT_TRUE(p.Open());
  p.bar->OnCommand(CCameraBar::kSelectAll);
  EXPECT_EQ(p.bar->List()->SelectedCount(), 25);
  p.prompter.answers = {plat::IDNO};
  p.bar->OnCommand(CCameraBar::kDelete);
  ASSERT_EQ(p.prompter.asked.size(), 1u);
  std::string expected = KalveroStrings().Get(128) + "\n";
  for (int i = 0; i < 20; ++i) expected += "\nP00" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".JPG";
  expected += "\n...";
  EXPECT_EQ(p.prompter.asked[0].text, expected);
  EXPECT_EQ(p.Shown().size(), 25u);

  p.Select(3);
  p.prompter.answers = {plat::IDYES};
  p.bar->OnCommand(CCameraBar::kDelete);
  EXPECT_EQ(p.prompter.asked.back().text, KalveroStrings().Get(128) + "\n\nP0000.JPG\nP0001.JPG\nP0002.JPG");
  EXPECT_FALSE(fs::exists(p.card + "/DCIM/100/P0001.JPG"));
  EXPECT_TRUE(fs::exists(p.card + "/DCIM/100/P0003.JPG"));
  const std::vector<std::string> shown = p.Shown();
  ASSERT_EQ(shown.size(), 22u);
  EXPECT_EQ(shown.front(), "P0003.JPG");  // the folder is shown again
}

TEST(CameraBar, DropOnTheFileListOffersTheCommandsForTheSelection) {
  REQUIRE_MAGICK();
  Pane p("bar-drop", 4);
  ASSERT_TRUE(p.Open());
  const plat::StringTable& s = KalveroStrings();
  p.Select(1);
  p.bar->OnDrop(&p.fileList, {});
  p.Select(3);
  p.chooseItem = 0;  // copy
  p.bar->OnDrop(&p.fileList, {});
  ASSERT_EQ(p.menus.size(), 2u);
  EXPECT_EQ(p.menus[0], (std::vector<std::string>{s.Get(114), s.Get(116), s.Get(118)}));
  EXPECT_EQ(p.menus[1], (std::vector<std::string>{"&Copy 3 files", "&Move 3 files", "&Delete 3 files"}));
  for (const char* f : {"P0000.JPG", "P0001.JPG", "P0002.JPG"})
    EXPECT_EQ(testenv::ReadBytes(p.computer + "/" + f), testenv::ReadBytes(p.card + "/DCIM/100/" + f)) << f;
  EXPECT_FALSE(fs::exists(p.computer + "/P0003.JPG"));

  // Two selected and dropped on the view: nothing is loaded or asked.
  p.Select(2);
  p.bar->OnDrop(&p.imageView, {});
  EXPECT_TRUE(p.opened.empty());
  EXPECT_EQ(p.menus.size(), 2u);
  // Moved: deleted on the card only because every file arrived.
  p.Select(2);
  p.chooseItem = 1;
  p.prompter.answers = {plat::IDYES, plat::IDYES};
  p.bar->OnDrop(&p.fileList, {});
  EXPECT_EQ(p.prompter.asked.size(), 2u);  // both targets existed
  EXPECT_FALSE(fs::exists(p.card + "/DCIM/100/P0000.JPG"));
  EXPECT_EQ(p.Shown(), (std::vector<std::string>{"P0002.JPG", "P0003.JPG"}));
}

TEST(CameraBar, ContextMenuEnablesTheCommandsOfTheSelection) {
  REQUIRE_MAGICK();
  Pane p("bar-context", 2);
  ASSERT_TRUE(p.Open());
  QWidget* viewport = p.bar->List()->viewport();
  auto rightClick = [&] {
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), viewport->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(viewport, &click);
  };
  std::vector<std::vector<bool>> enabled;
  p.inspect = [&](QMenu& menu) {
    std::vector<bool> e;
    for (QAction* a : menu.actions()) e.push_back(!a->isSeparator() && a->isEnabled());
    enabled.push_back(e);
  };
  p.Select(0);
  rightClick();
  p.chooseItem = 1;  // Deselect all, after Select all
  p.bar->OnCommand(CCameraBar::kSelectAll);
  rightClick();
  ASSERT_EQ(p.menus.size(), 2u);
  EXPECT_EQ(p.menus[0], (std::vector<std::string>{"&Select all", "&Deselect all", "", "&Load", "&Copy to...",
                                                  "&Move to...", "&Delete"}));
  EXPECT_EQ(enabled[0], (std::vector<bool>{true, true, false, false, false, false, false}));
  EXPECT_EQ(enabled[1], (std::vector<bool>{true, true, false, true, true, true, true}));
  EXPECT_EQ(p.bar->List()->SelectedCount(), 0);  // Deselect all was chosen
}

TEST(CameraBar, PressingAPictureAndMovingStartsItsDrag) {
  REQUIRE_MAGICK();
  Pane p("bar-drag", 3);
  ASSERT_TRUE(p.Open());
  QApplication::processEvents();  // the list lays its items out
  CCameraListView* list = p.bar->List();
  std::vector<int> dragged;
  list->onBeginDrag = [&](int index) { dragged.push_back(index); };
  const QPoint at = list->visualRect(list->model()->index(1, 0)).center();
  QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
  for (int step = 1; step <= 4; ++step) {
    QMouseEvent move(QEvent::MouseMove, at + QPoint(10 * step, 0), list->viewport()->mapToGlobal(at + QPoint(10 * step, 0)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &move);
  }
  QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at + QPoint(40, 0));
  EXPECT_EQ(dragged, std::vector<int>{1});
  EXPECT_EQ(list->SelectedIndexes(), std::vector<int>{1});
}

TEST(CameraBar, LoadOpensAnUnmodifiedCopyUnderTheCurrentFolderAndKeepsNone) {
  REQUIRE_MAGICK();
  Pane p("bar-load", 3);
  ASSERT_TRUE(p.Open());
  p.Select(2);
  p.bar->OnCommand(CCameraBar::kLoad);
  p.Select(1);
  p.bar->OnDrop(&p.imageView, {});
  p.computer += "/gone";  // a current folder that isn't there
  p.bar->OnCommand(CCameraBar::kLoad);
  ASSERT_EQ(p.opened.size(), 3u);
  EXPECT_EQ(p.opened[0].shown, p.root + "/computer/P0000.JPG");
  EXPECT_EQ(p.opened[2].shown, p.root + "/P0000.JPG");
  // Its messages name the picture on the card, not a file of the current folder.
  for (const auto& o : p.opened) EXPECT_EQ(o.named, p.card + "/DCIM/100/P0000.JPG");
  for (const auto& o : p.opened) {
    EXPECT_EQ(o.bytes, testenv::ReadBytes(p.card + "/DCIM/100/P0000.JPG"));
    EXPECT_EQ(o.filesBeside, 1u);  // only the picture the view opens
  }
  EXPECT_FALSE(fs::exists(p.openedPath));
  EXPECT_FALSE(fs::exists(fs::path(p.openedPath).parent_path()));
  EXPECT_TRUE(fs::is_empty(p.root + "/computer"));
}

TEST(CameraBar, TheTreeKeepsItsHeightWithinItsLimits) {
  REQUIRE_MAGICK();
  Pane p("bar-height", 1);
  p.store.values[{"Options", "KTreeHeight"}] = "120";
  ASSERT_TRUE(p.Open());
  QSplitter* split = p.bar->Splitter();
  EXPECT_EQ(p.bar->Tree()->height(), 120);
  split->setSizes({5, 1000});
  EXPECT_EQ(p.bar->Tree()->height(), CCameraBar::kMinTreeHeight);
  split->setSizes({5000, 1});
  EXPECT_EQ(p.bar->Tree()->height(), split->height() - CCameraBar::kListReserve);
  split->setSizes({150, 1000});
  p.bar->resize(420, 600);
  QApplication::processEvents();
  EXPECT_EQ(p.bar->Tree()->height(), 150);  // a taller pane grows the list
  p.bar.reset();
  EXPECT_EQ(p.store.GetInt("Options", "KTreeHeight", 0), 150);
  ASSERT_TRUE(p.Open());
  EXPECT_EQ(p.bar->Tree()->height(), 150);
  // The user drags the handle, then closes the pane with its close button.
  split = p.bar->Splitter();
  QSplitterHandle* handle = split->handle(1);
  ASSERT_TRUE(handle);
  const QPoint grip(handle->width() / 2, handle->height() / 2);
  QTest::mousePress(handle, Qt::LeftButton, {}, grip);
  QTest::mouseMove(handle, grip + QPoint(0, 40));
  QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(0, 40));
  const int dragged = p.bar->Tree()->height();
  EXPECT_NEAR(dragged, 190, 2);
  QPointer<CCameraBar> closed = p.bar.release();
  closed->close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return closed.isNull(); }, testenv::kHangMs));
  EXPECT_EQ(p.store.GetInt("Options", "KTreeHeight", 0), dragged);
}

TEST(CameraBar, OnlyCardsAndCamerasMakeAPane) {
  Pane p("bar-kinds", 0);
  for (int kind : {1, 3, 4, -1}) {
    p.store.values[{"Options", "Camera"}] = std::to_string(kind);
    CCameraBar::Env env = p.MakeEnv();
    env.makeSource = nullptr;
    CCameraBar bar(env);
    EXPECT_FALSE(bar.Create()) << kind;
  }
  for (int kind : {0, 2}) {
    p.store.values[{"Options", "Camera"}] = std::to_string(kind);
    CCameraBar::Env env = p.MakeEnv();
    env.makeSource = nullptr;
    CCameraBar bar(env);
    EXPECT_TRUE(bar.Create()) << kind;
  }
  // A card that is not there fails the connection.
  p.store.values[{"Options", "Camera"}] = "0";
  fs::remove_all(p.card + "/DCIM");
  EXPECT_FALSE(p.Open());
}

TEST(CameraBar, ThePaneReopensWhereItWasDocked) {
  Pane p("bar-dock", 0);
  QMainWindow frame;
  frame.setCentralWidget(new QWidget);
  frame.resize(900, 600);
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  {
    CCameraBar::Env env = p.MakeEnv();
    env.makeSource = nullptr;
    auto* bar = new CCameraBar(env, &frame);
    bar->DockIn(frame);
    EXPECT_EQ(frame.dockWidgetArea(bar), Qt::LeftDockWidgetArea);  // the first time
    frame.addDockWidget(Qt::RightDockWidgetArea, bar);            // the user moves it
    delete bar;
  }
  CCameraBar::Env env = p.MakeEnv();
  env.makeSource = nullptr;
  auto* again = new CCameraBar(env, &frame);
  again->DockIn(frame);
  EXPECT_EQ(frame.dockWidgetArea(again), Qt::RightDockWidgetArea);
  delete again;
  // A damaged record docks on the left.
  p.store.values[{"Settings", "SizingBars"}] = "garbage";
  auto* third = new CCameraBar(env, &frame);
  third->DockIn(frame);
  EXPECT_EQ(frame.dockWidgetArea(third), Qt::LeftDockWidgetArea);
  delete third;
}

// What a new user sees on Connect: the first folder with pictures at once,
// a damaged picture as the program's "cannot be read" picture, and a word
// when there is no card.
TEST(CameraBar, ConnectShowsTheFirstPictureFolderAndNamesAMissingCard) {
  REQUIRE_MAGICK();
  Pane p("bar-first", 1);
  fs::create_directories(p.card + "/DCIM/000EMPTY");
  testenv::WriteBytes(p.card + "/DCIM/100/P0001.JPG", std::vector<uint8_t>(5000, 'x'));  // no picture at all
  p.bar = std::make_unique<CCameraBar>(p.MakeEnv());
  ASSERT_TRUE(p.bar->Create());
  p.bar->resize(400, 500);
  p.bar->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(p.bar.get()));
  ASSERT_TRUE(p.bar->Connect());
  EXPECT_EQ(p.Shown(), (std::vector<std::string>{"P0000.JPG", "P0001.JPG"}));
  ASSERT_TRUE(p.WaitForThumbnails());
  QApplication::processEvents();
  const QImage shot = p.bar->List()->viewport()->grab().toImage();
  const std::unique_ptr<CDib> unreadable = CThumbCache::Unreadable();
  ASSERT_TRUE(unreadable);
  // The sign's inside (the tile draws its own frame over the edge) appears
  // in the second cell, not in the first.
  const QImage sign = SectionToImage(unreadable->m_hBitmap).convertToFormat(QImage::Format_RGB32).copy(4, 4, 32, 32);
  auto holds = [&](QRect cell) {
    for (int y = cell.top(); y + sign.height() <= cell.bottom(); ++y)
      for (int x = cell.left(); x + sign.width() <= cell.right(); ++x)
        if (shot.copy(x, y, sign.width(), sign.height()).convertToFormat(QImage::Format_RGB32) == sign) return true;
    return false;
  };
  EXPECT_FALSE(holds(p.bar->List()->visualRect(p.bar->List()->model()->index(0, 0))));
  EXPECT_TRUE(holds(p.bar->List()->visualRect(p.bar->List()->model()->index(1, 0))));
  EXPECT_TRUE(p.prompter.asked.empty());

  fs::remove_all(p.card + "/DCIM");
  EXPECT_FALSE(p.bar->Connect());
  ASSERT_EQ(p.prompter.asked.size(), 1u);
  EXPECT_EQ(p.prompter.asked[0].text, KalveroStrings().Get(67212));
}

// The pane's replace question is the import's: Yes to all and No to all
// answer it for the rest of the copy.
TEST(CameraBar, TheReplaceQuestionAnswersForAllFiles) {
  REQUIRE_MAGICK();
  Pane p("bar-replace", 3);
  ASSERT_TRUE(p.Open());
  for (const char* f : {"P0000.JPG", "P0001.JPG", "P0002.JPG"}) testenv::WriteBytes(p.computer + "/" + f, {'o', 'l', 'd'});
  const plat::StringTable& s = KalveroStrings();
  const struct {
    int answer;
    bool replaced;
  } cases[] = {{67215, false}, {67214, true}};
  for (const auto& c : cases) {
    p.questions.clear();
    p.replaceAnswer = s.Get(c.answer);
    p.Select(3);
    p.bar->OnCommand(CCameraBar::kCopy);
    ASSERT_EQ(p.questions.size(), 1u) << c.answer;  // one question answers all three
    EXPECT_EQ(p.questions[0].size(), 5u);
    for (int text : {67214, 67215})
      EXPECT_NE(std::find(p.questions[0].begin(), p.questions[0].end(), s.Get(text)), p.questions[0].end());
    for (const char* f : {"P0000.JPG", "P0001.JPG", "P0002.JPG"})
      EXPECT_EQ(testenv::ReadBytes(p.computer + "/" + f) == testenv::ReadBytes(p.card + "/DCIM/100/" + f), c.replaced)
          << f << " " << c.answer;
  }
  EXPECT_TRUE(p.prompter.asked.empty());
}

// DUP.JPG and dup.jpg on the card, the computer's folder holding the user's
// own file of the first name: No to the one question keeps it, and the
// other picture, one name with it on a FAT card, is not asked about
// (Yes would have replaced the kept file) but arrives under a name of its
// own; the summary names both by their place on the card.
TEST(CameraBar, AKeptNameIsAskedAboutOnceAndTheOtherPictureArrivesRenamed) {
  REQUIRE_MAGICK();
  testenv::FatDisk disk("bar-kept-fat");
  for (const bool fat : {false, true}) {
    SCOPED_TRACE(fat ? "FAT" : "ext4");
    if (fat) KALVERO_REQUIRE_FAT(disk);
    Pane p(fat ? "bar-kept-on-fat" : "bar-kept", 0);
    for (const char* f : {"DUP.JPG", "dup.jpg"})
      ASSERT_EQ(testenv::RunTool({testenv::tools::kMagick, "-size", "32x24", *f == 'D' ? "xc:red" : "xc:blue",
                                  p.card + "/DCIM/100/" + f}),
                0);
    if (fat) p.computer = disk.Path();
    ASSERT_TRUE(p.Open());
    const std::vector<std::string> shown = p.Shown();
    ASSERT_EQ(shown.size(), 2u);
    const std::string& first = shown[0];
    const std::string& second = shown[1];
    const std::string renamed = fs::path(second).stem().string() + "_1" + fs::path(second).extension().string();
    const std::vector<uint8_t> own = {'o', 'w', 'n'};
    ASSERT_TRUE(testenv::WriteBytes(p.computer + "/" + first, own));
    p.prompter.answers = {plat::IDNO, plat::IDYES};  // the second only if asked again
    p.Select(2);
    p.bar->OnCommand(CCameraBar::kCopy);
    EXPECT_EQ(p.questions.size(), 1u);
    EXPECT_EQ(testenv::ReadBytes(p.computer + "/" + first), own);
    EXPECT_EQ(testenv::ReadBytes(p.computer + "/" + renamed), testenv::ReadBytes(p.card + "/DCIM/100/" + second));
    EXPECT_EQ(std::distance(fs::directory_iterator(p.computer), fs::directory_iterator()), 2);
    const plat::StringTable& s = KalveroStrings();
    std::vector<std::string> asked;
    for (const plat::MessageRequest& r : p.prompter.asked) asked.push_back(r.text);
    EXPECT_EQ(asked, (std::vector<std::string>{
                         s.Format(IDS_CONFIRM_OVERWRITE, {first, p.computer}),
                         s.Format(67202, {1, 2, p.computer}) + "\n\n" + s.Format(67250, {1}) + "\n" +
                             s.Format(67251, {"/DCIM/100/" + second, renamed}) + "\n\n" + s.Format(67240, {1}) +
                             "\n/DCIM/100/" + first}));
  }
}

// The copy's summary counts every picture tried: those that arrived, those
// that did not with their reasons, and those kept by No to the replace
// question, worded as the import's.
TEST(CameraBar, TheCopySummaryCountsAndNamesTheKeptPictures) {
  REQUIRE_MAGICK();
  Pane p("bar-summary", 10);
  ASSERT_TRUE(p.Open());
  std::vector<std::string> kept;
  for (int i = 0; i < 5; ++i) {
    kept.push_back("P000" + std::to_string(i) + ".JPG");
    testenv::WriteBytes(p.computer + "/" + kept.back(), {'o', 'l', 'd'});
  }
  fs::remove(p.card + "/DCIM/100/P0009.JPG");  // gone after the listing
  p.replaceAnswer = KalveroStrings().Get(67215);  // No to all
  p.Select(10);
  p.bar->OnCommand(CCameraBar::kCopy);
  ASSERT_EQ(p.prompter.asked.size(), 1u);
  std::string names;
  for (const std::string& k : kept) names += "\n/DCIM/100/" + k;  // each by its place on the card
  EXPECT_EQ(p.prompter.asked[0].text, KalveroStrings().Format(67202, {4, 10, p.computer}) + "\n\n" +
                                          KalveroStrings().Get(67203) + "\nP0009.JPG: " + camerareason::Gone() +
                                          "\n\n" + KalveroStrings().Format(67240, {5}) + names);
  for (const std::string& k : kept) EXPECT_EQ(testenv::ReadBytes(p.computer + "/" + k), (std::vector<uint8_t>{'o', 'l', 'd'}));
}

// A pane too low for the stored tree and a row of pictures under it (the
// frame's left column at 1600 x 900): the tree gives way down to its items,
// and the list shows a whole row of pictures with their names.
TEST(CameraBar, TheListGetsAWholeRowWithItsNames) {
  REQUIRE_MAGICK();
  Pane p("bar-room", 4);
  ASSERT_TRUE(p.Open());
  EXPECT_EQ(p.bar->Tree()->height(), 200);  // room for both
  p.bar->resize(400, 380);
  QApplication::processEvents();
  CCameraListView* list = p.bar->List();
  const QRect first = list->visualRect(list->model()->index(0, 0));
  EXPECT_GE(list->viewport()->height(), first.height());
  EXPECT_TRUE(list->viewport()->rect().contains(first)) << first.y() << "+" << first.height();
  // The tree still shows each of its three items.
  int items = 0;
  for (QTreeWidgetItemIterator it(p.bar->Tree()); *it; ++it) {
    EXPECT_TRUE(p.bar->Tree()->viewport()->rect().contains(p.bar->Tree()->visualItemRect(*it))) << items;
    ++items;
  }
  EXPECT_EQ(items, 3);
  // The names are drawn: under the first picture, dark text pixels.
  const QImage shot = list->viewport()->grab().toImage();
  const QRect name(first.left(), first.bottom() - list->fontMetrics().height() - 2, first.width(),
                   list->fontMetrics().height());
  int dark = 0;
  for (int y = name.top(); y <= name.bottom(); ++y)
    for (int x = name.left(); x <= name.right(); ++x) dark += qGray(shot.pixel(x, y)) < 100;
  EXPECT_GT(dark, 20);
}
