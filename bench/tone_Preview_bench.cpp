// The adjustment preview and the tool-command worker:
// - one preview update (compose with the gamma render, then the paint of
//   the control) of a 1000 x 1000 preview;
// - the gamma worker on 24 megapixels (dialog answered at once) beside
//   CDib24Work::Gamma called directly, and both with a rectangle mask.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QWidget>

#include "bench/BenchImages.h"
#include "editor/view/MaskEdit.h"
#include "editor/tools_tone/Gamma.h"
#include "editor/tools_tone/ui/PreviewWin.h"
#include "editor/view/ToolWorker.h"

namespace {
class GammaPreview : public CPreviewWin {
 public:
  std::unique_ptr<CDib> Render(CDib& source) override { return ApplyGamma(*this, source, {200, 0}); }
};

void BM_PreviewUpdate1MP(benchmark::State& state) {
  CDib doc;
  bench::FillNoise(doc, 4000, 4000);
  QWidget control;
  control.resize(1004, 1004);
  control.show();
  GammaPreview preview;
  if (!preview.Attach(&control, &doc)) {
    state.SkipWithError("attach");
    return;
  }
  preview.m_nPreDiv = 128;
  QImage shown(control.size(), QImage::Format_RGB32);
  for (auto _ : state) control.render(&shown);
  state.counters["preview_px"] = double(preview.ScaledSource()->Width()) * preview.ScaledSource()->Lines();
}
BENCHMARK(BM_PreviewUpdate1MP)->Unit(benchmark::kMillisecond)->UseRealTime();

void Worker(benchmark::State& state, bool masked) {
  CImageDocument doc(1);
  bench::FillNoise(doc.m_Image, 6000, 4000);
  std::unique_ptr<CMaskEdit> edit;
  if (masked) {
    edit = std::make_unique<CMaskEdit>();
    edit->Init(doc);
    CMaskFigure f;
    f.type = kFigureRectangle;
    f.points->AddPoint(1000, 1000);
    f.points->AddPoint(5000, 3000);
    edit->m_list.m_figures.Append(f);
  }
  ToolWorkerEnv env;
  const ToolWorkerRow<GammaValues> row{kGamma, [](GammaValues& v) {
                                         v = {200, 0};
                                         return 1;
                                       }};
  for (auto _ : state) benchmark::DoNotOptimize(RunToolWorker(doc, row, env));
}

void BM_GammaWorker24MP(benchmark::State& state) { Worker(state, false); }
BENCHMARK(BM_GammaWorker24MP)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GammaDirect24MP(benchmark::State& state) {
  CDib doc;
  bench::FillNoise(doc, 6000, 4000);
  CDib24Work ops;
  for (auto _ : state) benchmark::DoNotOptimize(ops.Gamma(doc, 2.0, nullptr));
}
BENCHMARK(BM_GammaDirect24MP)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GammaWorkerMasked24MP(benchmark::State& state) { Worker(state, true); }
BENCHMARK(BM_GammaWorkerMasked24MP)->Unit(benchmark::kMillisecond)->UseRealTime();

// Gamma and the merge through the same mask, called directly.
void BM_GammaDirectMerge24MP(benchmark::State& state) {
  CImageDocument doc(1);
  bench::FillNoise(doc.m_Image, 6000, 4000);
  CMaskEdit edit;
  edit.Init(doc);
  CMaskFigure f;
  f.type = kFigureRectangle;
  f.points->AddPoint(1000, 1000);
  f.points->AddPoint(5000, 3000);
  edit.m_list.m_figures.Append(f);
  CDib24Work ops;
  for (auto _ : state) {
    auto r = ops.Gamma(doc.m_Image, 2.0, nullptr);
    benchmark::DoNotOptimize(MergeThroughMask(doc.m_Image, *r));
  }
}
BENCHMARK(BM_GammaDirectMerge24MP)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
