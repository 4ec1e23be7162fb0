// The main window left alone does nothing: no timer fires and the command
// rules are not evaluated; what changes a rule's answer (the clipboard, the
// file list's selection, a menu about to open) updates the commands.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QItemSelectionModel>
#include <QMenuBar>
#include <QMimeData>
#include <QTest>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <string_view>
#include <thread>

#include "editor/app/ui/MainFrame.h"
#include "editor/browse/ThumbCache.h"
#include "editor/browse/ui/ComputerList.h"
#include "editor/browse/ui/ComputerTree.h"
#include "editor/browse/ui/FolderTreeView.h"
#include "editor/shell/AppFolders.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace {

constexpr int kReplace = 32941;  // rule I: an image on the clipboard
constexpr int kCopyTo = 32869;   // rule D: a selected file

// Counts the timer events of the user-interface thread by receiver class.
// The folder tree follows the folders it shows (the temporary folder of a
// busy machine changes all the time, and it reads a changing folder at most
// twice a second): its widgets and the timers they own are left out.
class TimerCount : public QObject {
 public:
  explicit TimerCount(QWidget* tree) : tree_(tree) { qApp->installEventFilter(this); }
  ~TimerCount() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() != QEvent::Timer && e->type() != QEvent::ZeroTimerEvent) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget && (widget == tree_ || tree_->isAncestorOf(widget))) return false;
    auto* owner = qobject_cast<QWidget*>(watched->parent());
    if (qobject_cast<QTimer*>(watched) && owner && (owner == tree_ || tree_->isAncestorOf(owner))) return false;
    if (qobject_cast<QTimer*>(watched) && !watched->parent() && watched->objectName().isEmpty()) return false;
    // Qt's pixmap cache ages the pixmaps earlier windows of the process put in.
    if (std::string_view(watched->metaObject()->className()) == "QPMCache") return false;
    {
      ++total;
      std::string name = watched->metaObject()->className();
      if (watched->parent()) name += std::string("<") + watched->parent()->metaObject()->className();
      if (!watched->objectName().isEmpty()) name += " " + watched->objectName().toStdString();
      ++byClass[name];
    }
    return false;
  }
  std::string Report() const {
    std::string out;
    for (const auto& [name, n] : byClass) out += name + " " + std::to_string(n) + "; ";
    return out;
  }
  int total = 0;
  std::map<std::string, int> byClass;

 private:
  QWidget* tree_;
};

// Runs the event loop for ms with nothing else happening.
void Idle(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) QTest::qWait(10);
}

class MainFrameIdle : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testenv::TempFolder("idlefolder");
    for (int i = 0; i < 40; ++i) {
      QImage img(64, 48, QImage::Format_RGB32);
      img.fill(QColor(i * 5, 80, 200 - i * 4));
      ASSERT_TRUE(img.save(QString::fromStdString(dir + "/p" + std::to_string(100 + i) + ".jpg")));
    }
    services.settings = &store;
    frame = std::make_unique<CMainFrame>(services, settings);
    ASSERT_TRUE(frame->Create(CAppFolders(testenv::TempFolder("idleprogram"), testenv::TempFolder("idledata"))));
    frame->resize(1200, 800);
    frame->show();
    QApplication::processEvents();  // the start folder first
    frame->ComputerTree()->SelectPath(dir.c_str());
    QApplication::clipboard()->clear();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->ComputerList()->List()->ItemCount() == 40; }, 5000));
  }
  void TearDown() override {
    frame.reset();
    QApplication::clipboard()->clear();
  }

  bool Enabled(int id) const { return frame->Action(id) && frame->Action(id)->isEnabled(); }

  testenv::RecordingStore store;
  CServices services;
  CProgramSettings settings;
  std::string dir;
  std::unique_ptr<CMainFrame> frame;
};

TEST_F(MainFrameIdle, LeftAloneNoTimerFiresAndNoRuleIsEvaluated) {
  // The thumbnails of the cells in view are made (however long a loaded
  // machine takes) and shown.
  CThumbCache* cache = frame->ComputerList()->Cache();
  CPaneFileList* list = frame->ComputerList()->List();
  ASSERT_NE(cache, nullptr);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        int shown = 0;
        for (int i = 0; i < 40; ++i) {
          if (!list->visualRect(list->model()->index(i, 0)).intersects(list->viewport()->rect())) continue;
          ++shown;
          if (!cache->Has((dir + "/p" + std::to_string(100 + i) + ".jpg").c_str())) return false;
        }
        return shown > 0;
      },
      60000));
  Idle(1500);
  TimerCount timers(frame->ComputerTree());
  const int passes = frame->CommandUIPasses();
  Idle(1000);
  EXPECT_EQ(frame->CommandUIPasses(), passes) << "rule passes in an idle second";
  EXPECT_EQ(timers.total, 0) << "timer events in an idle second: " << timers.Report();
}

// Wake-ups of the user-interface thread (socket notices and timers) while
// another program changes a folder around the shown one every 5 ms: the
// parent, followed by the folder tree, gains and loses a file; pictures
// arrive in and leave the shown folder. Each costs a few wake-ups a second,
// not one per change, and the picture left at the end is listed.
TEST_F(MainFrameIdle, AFolderChangingEvery5MsWakesTheWindowAFewTimesASecond) {
  struct Counter : QObject {
    Counter() { qApp->installEventFilter(this); }
    ~Counter() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::SockAct || e->type() == QEvent::Timer || e->type() == QEvent::ZeroTimerEvent) ++n;
      return false;
    }
    int n = 0;
  };
  const std::string parent = dir.substr(0, dir.rfind('/'));
  const std::vector<std::string> followed = frame->ComputerTree()->Tree()->Watched();
  ASSERT_NE(std::find(followed.begin(), followed.end(), parent), followed.end()) << "the tree follows the parent";
  struct Case {
    const char* what;
    std::string path;
  };
  const Case cases[] = {{"the parent", parent + "/churn.tmp"}, {"the shown folder", dir + "/p999.jpg"}};
  const std::string picture = dir + "/p100.jpg";
  constexpr int kMs = 2000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::atomic<bool> stop{false};
    std::thread churn([&] {
      for (int i = 0; !stop; ++i) {
        if (i % 2 == 0) {
          std::ifstream in(picture, std::ios::binary);
          std::ofstream(c.path, std::ios::binary) << in.rdbuf();
        } else {
          std::remove(c.path.c_str());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      std::ofstream(c.path) << "last";  // stays
    });
    QTest::qWait(300);  // the first changes are heard
    int wakeUps = 0;
    {
      Counter counter;
      QEventLoop loop;
      QTimer::singleShot(kMs, &loop, &QEventLoop::quit);
      loop.exec();
      wakeUps = counter.n;
    }
    stop = true;
    churn.join();
    EXPECT_LE(wakeUps, 20 * kMs / 1000) << "wake-ups in " << kMs << " ms";
    if (c.path.rfind(dir, 0) == 0) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return frame->ComputerList()->List()->ItemCount() == 41; }, testenv::kHangMs))
          << "the picture that stayed is listed";
    }
    std::remove(c.path.c_str());
  }
}

TEST_F(MainFrameIdle, CommandsFollowTheClipboardAndTheSelectionWithoutInput) {
  EXPECT_FALSE(Enabled(kReplace));
  QImage picture(8, 8, QImage::Format_RGB32);
  picture.fill(Qt::red);
  QApplication::clipboard()->setImage(picture);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Enabled(kReplace); }, 2000)) << "an image came to the clipboard";
  QApplication::clipboard()->setText(QStringLiteral("text"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !Enabled(kReplace); }, 2000)) << "the image left the clipboard";

  CPaneFileList* list = frame->ComputerList()->List();
  list->clearSelection();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !Enabled(kCopyTo); }, 2000));
  list->selectionModel()->select(list->model()->index(3, 0), QItemSelectionModel::Select);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Enabled(kCopyTo); }, 2000)) << "a file was selected";
}

TEST_F(MainFrameIdle, AMenuAboutToOpenShowsTheStateOfThisMoment) {
  CPaneFileList* list = frame->ComputerList()->List();
  list->selectionModel()->select(list->model()->index(0, 0), QItemSelectionModel::Select);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(kCopyTo); }, 2000));
  // A change no event tells of: the list's selection model without signals.
  list->selectionModel()->blockSignals(true);
  list->clearSelection();
  list->selectionModel()->blockSignals(false);
  ASSERT_TRUE(Enabled(kCopyTo)) << "nothing has told the frame yet";
  QMenu* file = frame->menuBar()->actions().front()->menu();
  ASSERT_NE(file, nullptr);
  emit file->aboutToShow();
  EXPECT_FALSE(Enabled(kCopyTo)) << "the menu shows what holds now";
}

}  // namespace

namespace {

// The window's place and its bars reach the store a moment after they
// changed, so a program that is killed comes back as it was left.
TEST_F(MainFrameIdle, TheWorkspaceIsStoredWhenTheWindowChanges) {
  QApplication::processEvents();
  store.WriteString("Settings", "Geometry", "");
  store.WriteString("Settings", "State", "");
  frame->resize(900, 640);
  const auto stored = [&] { return !store.GetString("Settings", "Geometry", "").empty(); };
  ASSERT_TRUE(QTest::qWaitFor(stored, 5000)) << "the new size";
  EXPECT_FALSE(store.GetString("Settings", "State", "").empty()) << "the bars and panes";
  CMainFrame again(services, settings);
  ASSERT_TRUE(again.Create(CAppFolders(testenv::TempFolder("idleprogram"), testenv::TempFolder("idledata"))));
  again.LoadWorkspace();
  EXPECT_EQ(again.size(), QSize(900, 640));
}

}  // namespace
