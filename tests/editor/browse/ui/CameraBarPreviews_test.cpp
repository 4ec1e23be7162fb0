// The camera pane over libgphoto2's "Directory Browse" camera holding large
// JPEGs without EXIF thumbnails: what the user sees painted while the
// previews load, and that the window keeps answering meanwhile.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <ctime>
#include <filesystem>

#include "editor/browse/ui/CameraBar.h"
#include "editor/browse/ui/CameraListView.h"
#include "editor/browse/ui/CameraTreeView.h"
#include "editor/shell/ProgramSettings.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

// The longest work of the event loop's thread between two runs of a 10 ms
// timer.
class GapProbe {
 public:
  GapProbe() {
    last_ = ThreadMs();
    QObject::connect(&tick_, &QTimer::timeout, [this] {
      const double now = ThreadMs();
      longest_ = std::max(longest_, now - last_);
      last_ = now;
    });
    tick_.start(10);
  }
  double Longest() { return std::max(longest_, ThreadMs() - last_); }
  void Reset() {
    longest_ = 0;
    last_ = ThreadMs();
  }

 private:
  // The widgets' thread's own CPU time: what it spends on work between two
  // ticks, which a loaded machine's waits for a core do not add to.
  static double ThreadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
  }
  QTimer tick_;
  double last_ = 0, longest_ = 0;
};

// Whether the cell of row shows a red picture (the previews) rather than
// the empty tile, as painted.
bool PaintedRed(const QImage& shot, const CCameraListView& list, int row) {
  const QRect cell = list.visualRect(list.model()->index(row, 0));
  const QPoint at = cell.topLeft() + QPoint(cell.width() / 2, list.iconSize().height() / 2 + 4);
  int red = 0, n = 0;
  for (int dy = -4; dy <= 4; dy += 2)
    for (int dx = -4; dx <= 4; dx += 2) {
      const QPoint p = at + QPoint(dx, dy);
      if (!shot.rect().contains(p * shot.devicePixelRatio())) continue;
      const QColor c = shot.pixelColor(p * shot.devicePixelRatio());
      ++n;
      red += c.red() > 140 && c.green() < 110 && c.blue() < 110;
    }
  return n > 0 && red * 2 > n;
}

// The rows whose cells are wholly in view.
std::vector<int> RowsShown(const CCameraListView& list) {
  std::vector<int> rows;
  for (int row = 0; row < list.Count(); ++row)
    if (list.viewport()->rect().contains(list.visualRect(list.model()->index(row, 0)))) rows.push_back(row);
  return rows;
}

// True once every row wholly in view shows its preview, as painted.
bool InViewPainted(CCameraListView& list) {
  const QImage shot = list.viewport()->grab().toImage();
  const std::vector<int> rows = RowsShown(list);
  return !rows.empty() && std::all_of(rows.begin(), rows.end(), [&](int r) { return PaintedRed(shot, list, r); });
}

}  // namespace

// 24 pictures of 2400 x 1800 (the fault shows with fewer and smaller ones
// than the users' 200 of 8 MB): each decoded whole on the window's thread
// kept the window from answering for far more than 100 ms.
TEST(CameraBarPreviews, PreviewsComeAsideAndKeysMoveTheList) {
  KALVERO_REQUIRE_TOOL("gphoto2", testenv::tools::kMagick);
  const std::string card = testenv::TempFolder("barpreviews/card"), folder = card + "/DCIM/100";
  fs::create_directories(folder);
  ASSERT_EQ(testenv::RunTool({testenv::tools::kMagick, "-size", "2400x1800", "xc:#e02010", "-attenuate", "0.4",
                              "+noise", "Gaussian", "-quality", "90", folder + "/P1000.JPG"}),
            0);
  constexpr int kPictures = 24;
  for (int i = 1; i < kPictures; ++i)
    fs::copy_file(folder + "/P1000.JPG", folder + "/P" + std::to_string(1000 + i) + ".JPG");
  testenv::RecordingStore store;
  store.values[{"Options", "Camera"}] = "2";
  store.values[{"Options", "CameraPort"}] = "disk:" + card;
  testenv::ScriptedPrompter prompter;
  CProgramSettings program;
  program.Read(store, "");
  CCameraBar::Env env;
  env.settings = &store;
  env.prompter = &prompter;
  env.program = &program;
  auto bar = std::make_unique<CCameraBar>(env);
  ASSERT_TRUE(bar->Create());
  bar->resize(400, 620);
  bar->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(bar.get()));

  GapProbe probe;
  ASSERT_TRUE(bar->Connect());
  CCameraListView& list = *bar->List();
  ASSERT_EQ(list.Count(), kPictures);
  ASSERT_TRUE(QTest::qWaitFor([&] { return InViewPainted(list); }, 120000));
  EXPECT_LE(probe.Longest(), 100) << "ms without an answer while the pane opened";
  const std::vector<int> first = RowsShown(list);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.front(), 0);

  // Keys move the list, and the rows they bring show their previews.
  list.setFocus();
  probe.Reset();
  struct Step {
    Qt::Key key;
    const char* name;
  };
  std::vector<int> before = first;
  for (const Step& step : {Step{Qt::Key_PageDown, "Page Down"}, Step{Qt::Key_End, "End"},
                           Step{Qt::Key_PageUp, "Page Up"}, Step{Qt::Key_Home, "Home"}}) {
    SCOPED_TRACE(step.name);
    QTest::keyClick(&list, step.key);
    ASSERT_TRUE(QTest::qWaitFor([&] { return InViewPainted(list); }, 120000));
    const std::vector<int> now = RowsShown(list);
    EXPECT_NE(now, before) << "the rows painted changed";
    if (step.key == Qt::Key_End) {
      EXPECT_EQ(now.back(), kPictures - 1);
    }
    if (step.key == Qt::Key_Home) {
      EXPECT_EQ(now.front(), 0);
    }
    before = now;
  }
  // Down from the top row goes on to the next row of cells.
  const int top = list.verticalScrollBar()->value();
  for (int i = 0; i < 6; ++i) QTest::keyClick(&list, Qt::Key_Down);
  ASSERT_TRUE(QTest::qWaitFor([&] { return InViewPainted(list); }, 120000));
  EXPECT_GT(list.verticalScrollBar()->value(), top);
  EXPECT_LE(probe.Longest(), 100) << "ms without an answer while the list moved";
  bar.reset();
  fs::remove_all(testenv::TempPath("barpreviews"));
}
