// The camera pane (Options "Camera" 2) over libgphoto2's "Directory Browse"
// camera on a folder of 200 copies of an 8 MB 12-megapixel JPEG without an
// EXIF thumbnail (so every thumbnail is the picture fetched and decoded
// reduced), on the offscreen platform; the chooser's bench beside it runs
// the import's picture chooser on the same kind of folder:
// - connect_ms: Connect (the camera opened, scanned and listed);
// - visible_ms: until the thumbnails of every row in view are shown;
// - all_ms: until all 200 are shown, Page Down pressed every 100 ms;
// - stall_ms: the longest time the event loop did not answer (a zero
//   timer's gaps) from Connect until all were shown.
// bench/camerapane_compare.sh measures the real program's window the same
// way with _NET_WM_PING.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QWindow>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <set>

#include "bench/CameraBenchFolder.h"
#include "bench/OffscreenApp.h"
#include "editor/browse/ui/CameraBar.h"
#include "editor/browse/ui/CameraListView.h"
#include "editor/browse/ui/PreviewFeed.h"
#include "editor/shell/ProgramSettings.h"

namespace fs = std::filesystem;

namespace {

// Runs the event loop until done holds; false after limit_ms.
bool WaitFor(const std::function<bool()>& done, int limitMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > limitMs) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
  }
  return true;
}

void CameraPane(benchmark::State& state) {
  bench::OffscreenApp();
  const std::string card = bench::CameraFolder();
  if (card.empty()) {
    state.SkipWithError("convert-im6.q16 missing");
    return;
  }
  bench::CameraSettings settings("disk:" + card, 2);
  CProgramSettings program;
  program.Read(settings, "");
  double connect = 0, visible = 0, all = 0, stall = 0;
  for (auto _ : state) {
    CCameraBar::Env env;
    env.settings = &settings;
    env.program = &program;
    CCameraBar bar(env);
    if (!bar.Create()) {
      state.SkipWithError("no pane");
      return;
    }
    bar.resize(700, 700);
    bar.show();
    if (!WaitFor([&] { return bar.windowHandle() && bar.windowHandle()->isExposed(); }, 10000))
      return state.SkipWithError("not exposed");
    std::set<int> shown;
    QObject::connect(&bar, &CCameraBar::thumbnailShown, [&](int index) { shown.insert(index); });
    QElapsedTimer clock, gap;
    double longest = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
      longest = std::max(longest, double(gap.nsecsElapsed()) / 1e6);
      gap.restart();
    });
    clock.start();
    gap.start();
    tick.start(0);
    if (!bar.Connect()) return state.SkipWithError("no camera");
    connect += double(clock.nsecsElapsed()) / 1e6;
    CCameraListView& list = *bar.List();
    const std::vector<int> rows = CPreviewFeed::RowsInView(list);
    auto inView = [&] {
      for (int row : rows)
        if (!shown.count(list.Model().IndexAt(row))) return false;
      return true;
    };
    if (!WaitFor(inView, 120000)) return state.SkipWithError("thumbnails stopped coming");
    visible += double(clock.nsecsElapsed()) / 1e6;
    QTimer page;
    QObject::connect(&page, &QTimer::timeout, [&] {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
      QCoreApplication::sendEvent(&list, &press);
    });
    page.start(100);
    if (!WaitFor([&] { return int(shown.size()) == list.Count(); }, 600000))
      return state.SkipWithError("thumbnails stopped coming");
    all += double(clock.nsecsElapsed()) / 1e6;
    stall = std::max(stall, longest);
  }
  const double n = double(state.iterations());
  state.counters["connect_ms"] = connect / n;
  state.counters["visible_ms"] = visible / n;
  state.counters["all_ms"] = all / n;
  state.counters["stall_ms"] = stall;
}
BENCHMARK(CameraPane)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
