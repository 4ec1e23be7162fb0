// Lossless transform timings on one large JPEG (KALVERO_BENCH_JPEG, made by
// compare_transforms.py): codes 1-7 into a file beside the source and into a
// blob, and a crop.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "imagelib/core/Jpeg.h"

namespace {

std::string Source() {
  const char* v = std::getenv("KALVERO_BENCH_JPEG");
  return v ? v : "";
}

void BM_Transform(benchmark::State& state) {
  const std::string src = Source();
  const std::string dst = src + ".out.jpg";
  for (auto _ : state) {
    CJpeg j;
    if (!j.Transform(src.c_str(), dst.c_str(), JXFORM_CODE(state.range(0)))) state.SkipWithError("failed");
  }
  std::remove(dst.c_str());
}

void BM_TransformMem(benchmark::State& state) {
  const std::string src = Source();
  for (auto _ : state) {
    CJpeg j;
    unsigned char* blob = j.Transform_Mem(src.c_str(), JXFORM_CODE(state.range(0)));
    if (!blob) state.SkipWithError("failed");
    std::free(blob);
  }
}

void BM_Crop(benchmark::State& state) {
  const std::string src = Source();
  const std::string dst = src + ".crop.jpg";
  for (auto _ : state) {
    CJpeg j;
    if (!j.Crop(src.c_str(), dst.c_str(), 1000, 1000, 3000, 2000)) state.SkipWithError("failed");
  }
  std::remove(dst.c_str());
}

}  // namespace

BENCHMARK(BM_Transform)->DenseRange(1, 7)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TransformMem)->DenseRange(1, 7)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Crop)->Unit(benchmark::kMillisecond)->UseRealTime();
