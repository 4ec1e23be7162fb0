// The histogram pane and the colour curves:
// - CHistogramModel::SetImage on 24 megapixels (one core's worth of work:
//   the counting is a single pass), bytes per second of pixels;
// - one knot drag step of the curves dialog: the knot moved, the spline
//   evaluated, the diagram drawn and the curve applied to a 1-megapixel
//   preview. bench/compare_histogram.py sets the first beside numpy.bincount.
#include <benchmark/benchmark.h>

#include "bench/BenchImages.h"
#include "editor/tools_tone/ColorCurvesModel.h"
#include "editor/tools_tone/GridBackground.h"
#include "editor/tools_tone/HistogramModel.h"
#include "imagelib/ops/Dib24Work.h"

namespace {
void BM_HistogramSetImage24MP(benchmark::State& state) {
  CDib image;
  bench::FillNoise(image, 6000, 4000);
  CHistogramModel model;
  for (auto _ : state) {
    model.SetImage(&image, true);
    benchmark::DoNotOptimize(model.MaxOf(CHistogramModel::Luminance));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * 6000 * 4000 * 3);
}
BENCHMARK(BM_HistogramSetImage24MP)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CurvesKnotDrag1MP(benchmark::State& state) {
  CDib preview;
  bench::FillNoise(preview, 1000, 1000);
  CGridBackground bg;
  const std::unique_ptr<CDib> grid = bg.Create(256, 256);
  CColorCurvesModel m;
  m.LeftDown({127, 127});
  std::array<std::vector<int>, 4> hist;
  for (auto& h : hist) h.assign(256, 4000);
  CDib24Work ops;
  int step = 0;
  for (auto _ : state) {
    m.MouseMove({100 + (step & 31), 150 - (step & 31)});
    ++step;
    std::unique_ptr<CDib> diagram = m.DrawDiagram(*grid, &hist);
    std::unique_ptr<CDib> shown = ApplyColorCurves(ops, preview, m.values);
    benchmark::DoNotOptimize(diagram.get());
    benchmark::DoNotOptimize(shown.get());
  }
}
BENCHMARK(BM_CurvesKnotDrag1MP)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
