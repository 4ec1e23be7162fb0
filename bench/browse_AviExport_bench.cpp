// The AVI tools' exports as the view's command runs them, on pictures the
// comparison script makes (bench/avi_compare.sh):
//   browse_AviExport_bench --pano=PNG --photo=JPG --out=DIR
// Panorama: a 1000 x 600 picture, window 320 (Microsoft Video 1) or 318
// (uncompressed), step 2. Tiles: the photo (loaded in the loop or once)
// cut into 1000 x 1000 JPEG tiles at quality 92.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "editor/browse/AviExport.h"
#include "editor/browse/TilesHtml.h"
#include "imagelib/core/Dib.h"

namespace {
std::string g_Pano, g_Photo, g_Out = "/tmp";

void BM_PanoramaAvi(benchmark::State& state) {
  CDib image(g_Pano.c_str());
  if (!image.Adr()) return state.SkipWithError("no --pano picture");
  const int window = int(state.range(0));
  for (auto _ : state)
    if (!ExportPanoramaAvi(image, 0, window, 2, 25, 10000, g_Out + "/pano.avi", nullptr))
      return state.SkipWithError("export failed");
  state.counters["frames"] = double((image.Width() - window) / 2);
}
BENCHMARK(BM_PanoramaAvi)->Arg(318)->Arg(320)->Unit(benchmark::kMillisecond);

void BM_TilesHtml(benchmark::State& state) {
  const bool load = state.range(0) != 0;
  CDib once(g_Photo.c_str());
  if (!once.Adr()) return state.SkipWithError("no --photo");
  for (auto _ : state) {
    CDib loaded;
    if (load && !loaded.LoadFile(g_Photo.c_str())) return state.SkipWithError("load failed");
    if (!ExportTilesHtml(load ? loaded : once, (g_Out + "/tile.htm").c_str(), 1000, 1000, 92, 1, nullptr))
      return state.SkipWithError("export failed");
  }
}
BENCHMARK(BM_TilesHtml)->ArgName("load")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--pano=", 7) == 0) g_Pano = argv[i] + 7;
    if (std::strncmp(argv[i], "--photo=", 8) == 0) g_Photo = argv[i] + 8;
    if (std::strncmp(argv[i], "--out=", 6) == 0) g_Out = argv[i] + 6;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
