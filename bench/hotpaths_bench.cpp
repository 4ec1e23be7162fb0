// Header-only JPEG sizes and the streamed TIFF save on 24 megapixels.
// Compare with bench/compare_hotpaths.py (before/after builds, vips).
#include <cstdlib>
#include <string>

#include "bench/BenchImages.h"
#include "imagelib/core/Jpeg.h"
#include "imagelib/core/Tiff.h"

namespace {

std::string Folder() {
  const char* t = std::getenv("TMPDIR");
  return t ? t : "/tmp";
}

// GetSize of a progressive 24-megapixel JPEG (KALVERO_BENCH_PROGRESSIVE).
void BM_JpegGetSizeProgressive(benchmark::State& state) {
  const char* path = std::getenv("KALVERO_BENCH_PROGRESSIVE");
  if (!path) {
    state.SkipWithError("KALVERO_BENCH_PROGRESSIVE not set");
    return;
  }
  CJpeg j;
  for (auto _ : state) {
    int w = 0, h = 0;
    if (!j.GetSize(path, w, h)) state.SkipWithError("GetSize failed");
    benchmark::DoNotOptimize(w + h);
  }
}
BENCHMARK(BM_JpegGetSizeProgressive)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The picture alone: the memory every run below starts from.
void BM_PictureOnly(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(bench::Picture24().Adr());
}
BENCHMARK(BM_PictureOnly)->Iterations(1);

void BM_TiffSave24MP(benchmark::State& state) {
  CDib& src = bench::Picture24();
  const std::string out = Folder() + "/kalvero_bench_24mp_out.tif";
  CTiff t;
  for (auto _ : state)
    if (!t.SaveTIF(src, out.c_str())) state.SkipWithError("save failed");
}
BENCHMARK(BM_TiffSave24MP)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
