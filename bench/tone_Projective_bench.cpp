// The perspective tool:
// - one redraw of the preview of a 600 x 450 control (warp by spans with
//   nearest sampling over the background, grid, outline and arcs), to be
//   within one 60 Hz frame (16.7 ms);
// - the full bilinear warp of 24 megapixels on one thread, beside
//   ImageMagick's -distort Perspective (bench/compare_projective.sh).
#include <benchmark/benchmark.h>

#include <QApplication>

#include "bench/BenchImages.h"
#include "editor/tools_tone/ProjectiveModel.h"
#include "editor/tools_tone/ui/ProjectivePreview.h"
#include "imagelib/ops/Dib24Work.h"

namespace {

void BM_PreviewRedraw600x450(benchmark::State& state) {
  CDib image;
  image.Copy(bench::Picture24());
  CDib tile(64, 64, 24);
  tile.Clear(0x605040);
  CProjectiveModel model;
  CProjectivePreview preview(model, &image, &tile, nullptr);
  preview.resize(600, 450);
  preview.MakePreviewImage();
  preview.raster = true;
  model.corners[0] = {model.corners[0].x + 40, model.corners[0].y + 10};
  for (auto _ : state) {
    QImage shown = preview.Render();
    benchmark::DoNotOptimize(shown.constBits());
  }
}
BENCHMARK(BM_PreviewRedraw600x450)->Unit(benchmark::kMillisecond)->UseRealTime();

// The keystone of compare_projective.sh: top corners pulled in by 1/8.
void BM_Warp24MP(benchmark::State& state) {
  CDib& image = bench::Picture24();
  const int w = image.Width(), h = image.Lines();
  CPoly2D q;
  for (plat::Point p : {plat::Point{w / 8, 0}, {w - w / 8, 0}, {w, h}, {0, h}}) q.Add(p);
  CDib24Work ops;
  for (auto _ : state) {
    std::unique_ptr<CDib> out = PerspectiveWarp(ops, image, q);
    benchmark::DoNotOptimize(out.get());
  }
}
BENCHMARK(BM_Warp24MP)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
