// The lens tools:
// - a pincushion preview rendering (correction plus grid) of a 1000 x 1000
//   preview image, against the 50 ms preview delay;
// - a colour-border preview: the visible 1000 x 1000 part of a 3000 x 2000
//   photograph corrected per channel and fitted into a 500 x 500 control;
// - the lens calculation over 20 photographs' ".ref" files (save cancelled).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "bench/BenchImages.h"
#include "editor/shell/TextIO.h"
#include "editor/tools_tone/CBorderModel.h"
#include "editor/tools_tone/GetPinCushionModel.h"
#include "editor/tools_tone/RefPointCalc.h"
#include "imagelib/core/Dib.h"
#include "imagelib/ops/Dib24Work.h"

namespace {
void BM_PinCushionPreview1MP(benchmark::State& state) {
  CDib src;
  bench::FillNoise(src, 1000, 1000);
  CGetPinCushionModel m;
  m.values.value = 172 + 96;  // 103 %
  m.raster = true;
  for (auto _ : state) benchmark::DoNotOptimize(m.Render(src, 0, 0));
}
BENCHMARK(BM_PinCushionPreview1MP)->Unit(benchmark::kMillisecond);

void BM_CBorderPreview1MP(benchmark::State& state) {
  CDib src;
  bench::FillNoise(src, 3000, 2000);
  CDib24Work ops;
  const double ks[3] = {-0.0005, 0, 0.0005};
  for (auto _ : state) benchmark::DoNotOptimize(RenderRegionFitted(ops, src, ks, {2000, 1000, 3000, 2000}, 500, 500));
}
BENCHMARK(BM_CBorderPreview1MP)->Unit(benchmark::kMillisecond);

void BM_CalcLens20(benchmark::State& state) {
  const std::string dir = std::filesystem::temp_directory_path() / "kalvero-lens-bench";
  std::filesystem::create_directories(dir);
  std::vector<std::string> images;
  for (int i = 0; i < 20; ++i) {
    RefPointRecord r;
    const double k = 0.0005 + i * 0.0001, sx[3] = {-600, 0, 600}, sy[3] = {-450, 0, 450};
    const int cells[8][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};
    for (size_t p = 0; p < 8; ++p) {
      const double x = sx[cells[p][0]], y = sy[cells[p][1]], d = std::hypot(x, y), t = k * d;
      const double f = d == 0 ? 1 : (d + t * t * t) / d;
      r.x[p] = 1000 + x * f;
      r.y[p] = 750 + y * f;
    }
    images.push_back(dir + "/p" + std::to_string(i) + ".jpg");
    textio::WriteTextFile((dir + "/p" + std::to_string(i) + ".ref").c_str(),
                          CRefPointsModel::FileText(std::to_string(18 + 2 * i) + ".0", r));
  }
  CLensCalibration cal(dir);
  for (auto _ : state) {
    CRefPointCalc calc(cal, nullptr);
    benchmark::DoNotOptimize(calc.CalcLens(images));
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_CalcLens20)->Unit(benchmark::kMillisecond);

}  // namespace
