// Kvshow's step to a prepared image and the preparation of a neighbour,
// on a 24-megapixel JPEG, in a full-screen show window. Run under Xvfb:
//   xvfb-run -s "-screen 0 1920x1080x24" build/bench/bench/kvshow_bench --picture=FILE
// Compare the preparation with `djpeg -scale 1/2 FILE > /dev/null`.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <chrono>
#include <cstring>
#include <string>

#include "viewer/ShowDlg.h"

namespace {

std::string g_Picture;

CShowDlg& Show() {
  static CShowDlg* show = [] {
    auto* s = new CShowDlg(nullptr);
    s->m_Set.delay = 0;
    s->m_Set.controlSuppressed = true;
    s->m_List = {g_Picture, g_Picture};
    s->OnInitDialog();
    QApplication::processEvents();
    return s;
  }();
  return *show;
}

void Key(CShowDlg& show, int key) {
  QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(&show, &e);
}

// Down with the next image ready: one swap and a repaint.
void BM_DownWithNextPrepared(benchmark::State& state) {
  CShowDlg& show = Show();
  for (auto _ : state) {
    state.PauseTiming();
    Key(show, Qt::Key_Home);  // shows 0 and prepares 1
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    Key(show, Qt::Key_Down);
    const auto t1 = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  state.counters["index"] = show.m_Index;
  state.counters["width"] = show.Current().Width();
}
BENCHMARK(BM_DownWithNextPrepared)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Preparing a neighbour: decode, fit and copy, no drawing.
void BM_PrepareNeighbour(benchmark::State& state) {
  CShowDlg& show = Show();
  show.m_Set.sharpen = static_cast<int>(state.range(0));
  CDib target;
  for (auto _ : state) benchmark::DoNotOptimize(show.Render(1, target, false));
  show.m_Set.sharpen = 0;
}
BENCHMARK(BM_PrepareNeighbour)->Arg(0)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--picture=", 10) == 0) g_Picture = argv[i] + 10;
  benchmark::Initialize(&argc, argv);
  if (g_Picture.empty()) return 1;
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
