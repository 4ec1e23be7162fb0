// The modeless view tools on a 24-megapixel image:
// - one touch-up dab of every mode at size 512, with the repaint of the
//   view (1920 x 1080, zoom 1, offscreen) over the dab's rectangle, which
//   must stay within half a 60 Hz frame (8 ms) for strokes to keep up;
// - the measuring tool's dashed line across a 6000-pixel diagonal (< 1 ms).
#include <benchmark/benchmark.h>

#include <QApplication>

#include "bench/BenchImages.h"
#include "editor/tools_retouch/DashLinePaint24.h"
#include "editor/tools_retouch/TouchUpEngine.h"
#include "editor/view/ChildView.h"
#include "editor/view/ui/ChildViewWidget.h"
#include "tests/support/ServiceFakes.h"

namespace {

void BM_TouchUpDab512(benchmark::State& state) {
  testenv::RecordingStore store;
  CServices services;
  services.settings = &store;
  CProgramSettings settings;
  CChildView doc(services, settings);
  bench::FillNoise(doc.m_Image, 6000, 4000);
  CChildViewWidget widget(doc, nullptr);
  widget.resize(1920, 1080);
  widget.show();
  doc.m_Geom.m_dZoom = 1.0;
  widget.Relayout();
  CTouchUpEngine engine(doc);
  TouchUpSettings s;
  s.values.mode = int(state.range(0));
  s.values.pen = 512;
  s.values.colour = 0x3366CC;
  if (!engine.Open(s, std::string(), "Touchup")) {
    state.SkipWithError("no start copy");
    return;
  }
  engine.SetReference({1500, 1500});
  engine.LeftDown({3000, 2000});
  int step = 0;
  for (auto _ : state) {
    const plat::Point p{2700 + (step % 40) * 15, 1800 + (step % 27) * 15};
    ++step;
    engine.Moved(p);
    plat::Rect r;
    engine.PaintDab(p, &r);
    doc.m_Geom.ImageToScreen(r);
    widget.viewport()->repaint(QRect(r.left - 1, r.top - 1, r.right - r.left + 2, r.bottom - r.top + 2));
  }
  static const char* const kNames[] = {"brighten", "darken", "paint", "clone", "sharpen", "unsharpen", "red eye"};
  state.SetLabel(kNames[state.range(0)]);
}
BENCHMARK(BM_TouchUpDab512)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DashLineDiagonal6000(benchmark::State& state) {
  CDib image;
  bench::FillNoise(image, 6000, 4000);
  CDashLinePaint24 paint;
  paint.Init(image);
  for (auto _ : state) paint.DashLine(0, 0, 5999, 3999, 0, 0xFFFFFF);  // 6000 steps
}
BENCHMARK(BM_DashLineDiagonal6000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
