// Geometry, mixing and scaling operations on a 24-megapixel image.
#include "bench/BenchImages.h"
#include <cstdlib>
#include <string>

#include "imagelib/core/Jpeg.h"
#include "imagelib/ops/Dib24Work.h"
#include "imagelib/ops/FilteredScale.h"

namespace {

const int64_t kPixels = int64_t(bench::kWidth) * bench::kHeight;

// A 3000 x 2000 picture for the enlargements (24-megapixel results).
CDib& Half() {
  static CDib* dib = CDib24Work().HQShrink(bench::Picture24(), bench::kWidth / 2, bench::kHeight / 2, 0).release();
  return *dib;
}

#define GEO_BENCH(name, pixels, ...)                                    \
  void BM_##name(benchmark::State& state) {                            \
    CDib& src = bench::Picture24();                                    \
    CDib24Work w;                                                      \
    (void)src;                                                         \
    bench::RunOp(state, pixels, [&] { return __VA_ARGS__; });          \
  }                                                                    \
  KALVERO_BENCH_OP(BM_##name)

GEO_BENCH(HMirror, kPixels, w.HMirror(src));
GEO_BENCH(VMirror, kPixels, w.VMirror(src));
GEO_BENCH(Rotate90, kPixels, w.Rotate90(src));
GEO_BENCH(Rotate180, kPixels, w.Rotate180(src));
GEO_BENCH(Rotate270, kPixels, w.Rotate270(src));
GEO_BENCH(Rotate30, kPixels, w.Rotate(src, 30, 0));
GEO_BENCH(RotateSmooth30, kPixels, w.RotateSmooth(src, 30, 0));
GEO_BENCH(MixDib, kPixels, w.MixDib(src, src, 100));
GEO_BENCH(Shrink_quarter, kPixels, w.Shrink(src, bench::kWidth / 4, bench::kHeight / 4, 0));
GEO_BENCH(HQShrink_quarter, kPixels, w.HQShrink(src, bench::kWidth / 4, bench::kHeight / 4, 0));
GEO_BENCH(FastScale_quarter, kPixels, w.FastScale(src, bench::kWidth / 4, bench::kHeight / 4, 0));
GEO_BENCH(Shrink_thumb, kPixels, w.Shrink(src, 160, 120, 1));
GEO_BENCH(HQShrink_thumb, kPixels, w.HQShrink(src, 160, 120, 1));
GEO_BENCH(Blow_double, kPixels, w.Blow(Half(), bench::kWidth, bench::kHeight, 0));
GEO_BENCH(HQBlow_double, kPixels, w.HQBlow(Half(), bench::kWidth, bench::kHeight, 0));
GEO_BENCH(BoxFilter_quarter, kPixels,
          rastel::FilteredScale(src, bench::kWidth / 4, bench::kHeight / 4, rastel::ScaleKernel::Box));
GEO_BENCH(Lanczos3_quarter, kPixels,
          rastel::FilteredScale(src, bench::kWidth / 4, bench::kHeight / 4, rastel::ScaleKernel::Lanczos3));
GEO_BENCH(Mitchell_thumb, kPixels, rastel::FilteredScale(src, 160, 120, rastel::ScaleKernel::Mitchell));
GEO_BENCH(Lanczos3_double, kPixels,
          rastel::FilteredScale(Half(), bench::kWidth, bench::kHeight, rastel::ScaleKernel::Lanczos3));

}  // namespace

namespace {

// A 24-megapixel JPEG: the file named by KALVERO_BENCH_JPEG, else the test
// picture written once to the temporary folder.
const std::string& BigJpeg() {
  static const std::string path = [] {
    if (const char* given = std::getenv("KALVERO_BENCH_JPEG")) return std::string(given);
    const char* tmp = std::getenv("TMPDIR");
    std::string p = std::string(tmp ? tmp : "/tmp") + "/kalvero_bench_24mp.jpg";
    CJpeg().SaveJPG(bench::Picture24(), p.c_str(), 90);
    return p;
  }();
  return path;
}

// Thumbnail making: one 24-megapixel JPEG fitted into 160 x 120 per iteration.
void BM_LoadSize_thumb(benchmark::State& state) {
  const std::string& path = BigJpeg();
  CDib24Work w;
  bench::RunOp(state, kPixels, [&] { return w.LoadSize(path.c_str(), 160, 120, 0); });
}
KALVERO_BENCH_OP(BM_LoadSize_thumb);

GEO_BENCH(Projective, kPixels, [&] {
  CProjective map;
  map.M[0][2] = 0.00002;
  const plat::Rect r{0, 0, bench::kWidth, bench::kHeight};
  return w.Projective(src, map, &r, 0);
}());

}  // namespace
