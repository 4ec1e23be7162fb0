// Filters, blurs, edge detectors and sharpening of the 24-bit class, the
// 8-bit operations and the 32-bit scalers on a 24-megapixel image.
#include <cstring>

#include "bench/BenchImages.h"
#include "imagelib/ops/Dib24Work.h"
#include "imagelib/ops/Dib32Work.h"
#include "imagelib/ops/Dib8Work.h"
#include "imagelib/ops/FilterKernels.h"

namespace {

const int64_t kPixels = int64_t(bench::kWidth) * bench::kHeight;

CDib& Grey8() {
  static CDib* d = CDib24Work().Convert8Gray(bench::Picture24()).release();
  return *d;
}

// An 8-bit mask: 255 where inside(x, y), else 0.
template <class F>
CDib* MakeMask(F inside) {
  auto* m = new CDib();
  m->CreateGray(bench::kWidth, bench::kHeight);
  rastel::PixelRows r;
  rastel::GetRows(*m, 8, r);
  for (int y = 0; y < r.height; ++y)
    for (int x = 0; x < r.width; ++x) r.Row(y)[x] = inside(x, y) ? 255 : 0;
  return m;
}

// Strokes 9 pixels wide on a 60-pixel grid: a mask to thin.
CDib& Strokes8() {
  static CDib* d = MakeMask([](int x, int y) { return x % 60 < 9 || (x + y / 2) % 60 < 9; });
  return *d;
}

// Large blobs for MaskedBlur.
CDib& Mask8() {
  static CDib* d = MakeMask([](int x, int y) { return (x / 300 + y / 200) % 3 != 0; });
  return *d;
}

CDib& Picture32() {
  static CDib* d = [] {
    auto* p = new CDib(bench::kWidth, bench::kHeight, 32);
    rastel::PixelRows s, q;
    rastel::GetRows(bench::Picture24(), 24, s);
    rastel::GetRows(*p, 32, q);
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x) {
        std::memcpy(q.Row(y) + 4 * x, s.Row(y) + 3 * x, 3);
        q.Row(y)[4 * x + 3] = uint8_t(x);
      }
    return p;
  }();
  return *d;
}

#define FILTER_BENCH(name, ...)                                   \
  void BM_##name(benchmark::State& state) {                        \
    CDib& src = bench::Picture24();                                \
    CDib24Work w;                                                  \
    CDib8Work w8;                                                  \
    CDib32Work w32;                                                \
    IMat3 sharp = Sharp[2];                                        \
    (void)src;                                                     \
    (void)w;                                                       \
    (void)w8;                                                      \
    (void)w32;                                                     \
    (void)sharp;                                                   \
    bench::RunOp(state, kPixels, [&] { return __VA_ARGS__; });     \
  }                                                                \
  KALVERO_BENCH_OP(BM_##name)

FILTER_BENCH(Filter, w.Filter(src, sharp, nullptr));
FILTER_BENCH(Blur5, w.Blur(src, 5, nullptr));
FILTER_BENCH(MaskedBlur5, w.MaskedBlur(src, Mask8(), 5, nullptr));
FILTER_BENCH(UnsharpMask, w.UnsharpMask(src, 150, nullptr));
FILTER_BENCH(EdgeSobel, w.EdgeSobel(src, nullptr));
FILTER_BENCH(EdgeHough, w.EdgeHough(src, nullptr));
FILTER_BENCH(EdgeIsotrop, w.EdgeIsotrop(src, nullptr));
FILTER_BENCH(DeNoise, w.DeNoise(src, 40, nullptr));
FILTER_BENCH(GeoSharp, w.GeoSharp(src, 200));
FILTER_BENCH(Filter8, w8.Filter(Grey8(), sharp, nullptr));
FILTER_BENCH(Blur8_5, w8.Blur(Grey8(), 5, nullptr));
FILTER_BENCH(EdgeSobel8, w8.EdgeSobel(Grey8(), nullptr));
FILTER_BENCH(Thinning8, w8.Thinning(Strokes8(), nullptr));
FILTER_BENCH(Rotate8, w8.Rotate(Grey8(), 17, 0));
FILTER_BENCH(RotateSmooth8, w8.RotateSmooth(Grey8(), 17, 0));
FILTER_BENCH(HQScale8Half, w8.HQScale(Grey8(), bench::kWidth / 2, bench::kHeight / 2, 0));
FILTER_BENCH(HQScale32Half, w32.HQScale(Picture32(), bench::kWidth / 2, bench::kHeight / 2, 0));
FILTER_BENCH(HQBlow32x1_5, w32.HQBlow(Picture32(), bench::kWidth * 3 / 2, bench::kHeight * 3 / 2, 0));
FILTER_BENCH(Shrink32Quarter, w32.Shrink(Picture32(), bench::kWidth / 4, bench::kHeight / 4, 0));

}  // namespace
