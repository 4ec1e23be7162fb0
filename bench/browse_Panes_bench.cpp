// The file-list pane and the full-screen windows (Qt offscreen):
// - PaintPageCached: a full page of cells whose thumbnails are in the cache,
//   the rendered-cell memory emptied first (counter: ms per cell);
// - ScrollRendered: one row scrolled and repainted over rendered cells
//   (one frame);
// - FullScreenStep: Down to a preloaded neighbour on a 1920 x 1080 screen
//   (the step and the frame painted);
// - FullScreenFirstShow: the first decode of a 24-megapixel JPEG fitted to
//   1920 x 1080 (set beside `djpeg -scale 1/2`);
// - MultiViewNine: the multi-view of nine 24-megapixel JPEGs (set beside
//   `vipsthumbnail -s 640x360` over the same files).
// --pictures=DIR names a folder of camera JPEGs (default: the corpus);
// --big=DIR a folder of 24-megapixel JPEGs (made with ImageMagick when
// missing).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <cstring>

#include "editor/browse/ThumbCache.h"
#include "editor/browse/ui/ComputerList.h"
#include "editor/browse/ui/FullScreenView.h"
#include "editor/browse/ui/MultiView.h"
#include "editor/browse/ui/ThumbCellDelegate.h"
#include "editor/shell/ProgramSettings.h"

namespace {

std::string g_Pictures = "/work/shared/corpus/jpeg/camera/exif-samples";
std::string g_Big;

QApplication& App() {
  static int argc = 1;
  static char name[] = "browse_Panes_bench";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

QTemporaryDir& Temp() {
  static QTemporaryDir dir;
  return dir;
}

// A folder of 60 camera pictures (copies) with their thumbnails cached.
struct PaneFixture {
  CProgramSettings settings;
  std::string folder;
  CComputerList pane;
  PaneFixture() {
    App();
    folder = Temp().path().toStdString() + "/pane";
    QDir().mkpath(QString::fromStdString(folder));
    const QStringList jpegs = QDir(QString::fromStdString(g_Pictures)).entryList({"*.jpg"}, QDir::Files);
    for (int i = 0; i < 60 && !jpegs.isEmpty(); ++i)
      QFile::copy(QString::fromStdString(g_Pictures) + "/" + jpegs[i % jpegs.size()],
                  QString::fromStdString(folder) + QStringLiteral("/p%1.jpg").arg(i, 3, 10, QChar('0')));
    settings.ThumbLoad = 0;
    CComputerList::Env env;
    env.settings = &settings;
    env.thumbBase = Temp().path().toStdString() + "/thumbs/KXThumb";
    env.currentFolder = [this] { return folder; };
    pane.Attach(env);
    pane.resize(700, 900);
    pane.show();
    pane.Refresh();
    // Every thumbnail into the cache.
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < pane.View().Count(); ++i) {
      int w = 0, h = 0;
      pane.Cache()->GetThumb(pane.View().Path(i).c_str(), w, h);
    }
    while (pane.Cache()->Count() < size_t(pane.View().Count()) && t.elapsed() < 120000)
      QApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  int VisibleCells() {
    int n = 0;
    for (int i = 0; i < pane.View().Count(); ++i)
      n += pane.List()->visualRect(pane.List()->model()->index(i, 0)).intersects(pane.List()->viewport()->rect());
    return n;
  }
};

PaneFixture& Pane() {
  static PaneFixture* f = new PaneFixture;
  return *f;
}

void BM_PaintPageCached(benchmark::State& state) {
  PaneFixture& f = Pane();
  const int cells = f.VisibleCells();
  for (auto _ : state) {
    f.pane.Cells()->Clear();
    f.pane.List()->viewport()->repaint();
  }
  state.counters["cells"] = cells;
  state.counters["ms_per_cell"] = benchmark::Counter(double(cells) * 1000.0,
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_PaintPageCached)->Unit(benchmark::kMillisecond);

void BM_ScrollRendered(benchmark::State& state) {
  PaneFixture& f = Pane();
  QScrollBar* bar = f.pane.List()->verticalScrollBar();
  f.pane.List()->viewport()->repaint();
  int step = 1;
  for (auto _ : state) {
    if (bar->value() + step * 40 > bar->maximum() || bar->value() + step * 40 < 0) step = -step;
    bar->setValue(bar->value() + step * 40);
    f.pane.List()->viewport()->repaint();
  }
}
BENCHMARK(BM_ScrollRendered)->Unit(benchmark::kMillisecond);

std::vector<std::string> BigJpegs(int n) {
  std::vector<std::string> out;
  std::string dir = g_Big;
  if (dir.empty()) {
    dir = Temp().path().toStdString() + "/big";
    QDir().mkpath(QString::fromStdString(dir));
  }
  for (int i = 0; i < n; ++i) {
    const std::string path = dir + "/big" + std::to_string(i) + ".jpg";
    if (!QFile::exists(QString::fromStdString(path))) {
      const std::string cmd = "convert-im6.q16 -size 6000x4000 plasma:fractal -seed " + std::to_string(i) +
                              " -quality 90 '" + path + "'";
      if (std::system(cmd.c_str()) != 0) break;
    }
    out.push_back(path);
  }
  return out;
}

void BM_FullScreenStep(benchmark::State& state) {
  App();
  static std::vector<std::string> files = BigJpegs(3);
  CProgramSettings settings;
  FullScreenEnv env;
  env.settings = &settings;
  CFullScreenView view(nullptr, env);
  view.screenRect = QRect(0, 0, 1920, 1080);
  view.setGeometry(view.screenRect);
  view.m_Files = files;
  view.show();
  QApplication::processEvents();
  view.OnKey(Qt::Key_Home);
  int key = Qt::Key_Down;
  for (auto _ : state) {
    state.PauseTiming();
    // Back to a state with the neighbour ready.
    view.OnKey(Qt::Key_Home);
    state.ResumeTiming();
    view.OnKey(key);
    view.repaint();
    state.PauseTiming();
    view.hide();
    view.show();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FullScreenStep)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FullScreenFirstShow(benchmark::State& state) {
  App();
  static std::vector<std::string> files = BigJpegs(1);
  CProgramSettings settings;
  FullScreenEnv env;
  env.settings = &settings;
  CFullScreenView view(nullptr, env);
  view.screenRect = QRect(0, 0, 1920, 1080);
  view.setGeometry(view.screenRect);
  view.m_Files = files;
  for (auto _ : state) {
    view.OnKey(Qt::Key_Home);  // decoded with drawing
  }
}
BENCHMARK(BM_FullScreenFirstShow)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MultiViewNine(benchmark::State& state) {
  App();
  static std::vector<std::string> files = BigJpegs(9);
  CProgramSettings settings;
  FullScreenEnv env;
  env.settings = &settings;
  for (auto _ : state) {
    CMultiView multi(nullptr, env);
    multi.area = QRect(0, 0, 1920, 1080);
    multi.m_Paths = files;
    multi.LoadImages();
    benchmark::DoNotOptimize(multi.Images().size());
  }
}
BENCHMARK(BM_MultiViewNine)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--pictures=", 11) == 0)
      g_Pictures = argv[i] + 11;
    else if (std::strncmp(argv[i], "--big=", 6) == 0)
      g_Big = argv[i] + 6;
    else
      rest.push_back(argv[i]);
  }
  int n = int(rest.size());
  benchmark::Initialize(&n, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
