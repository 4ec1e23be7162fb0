// The progressive viewer without a window: a 24-megapixel JPEG fitted into
// 1920 x 1080 (a half-size decode) and into 400 x 300 (an eighth-size
// decode). The file comes from KALVERO_BENCH_JPEG (compare_fastview.py makes it).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "imagelib/ui/FastView.h"

namespace {

void Fit(benchmark::State& state, plat::Rect rect) {
  const char* path = std::getenv("KALVERO_BENCH_JPEG");
  if (!path) {
    state.SkipWithError("KALVERO_BENCH_JPEG not set");
    return;
  }
  CFastView fv;
  for (auto _ : state)
    if (!fv.View(nullptr, nullptr, rect, path)) state.SkipWithError("view failed");
}

void BM_FastViewHalf(benchmark::State& s) { Fit(s, plat::Rect{0, 0, 1920, 1080}); }
void BM_FastViewEighth(benchmark::State& s) { Fit(s, plat::Rect{0, 0, 400, 300}); }

}  // namespace

BENCHMARK(BM_FastViewHalf)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FastViewEighth)->Unit(benchmark::kMillisecond)->UseRealTime();
