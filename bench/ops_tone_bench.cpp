// Tone, colour, HSV and 8-bit reduction operations on a 24-megapixel image.
#include "bench/BenchImages.h"
#include "imagelib/ops/Dib24Work.h"
#include "imagelib/ops/HSVWork.h"

namespace {

// Runs the colour operations of CDib24Work and CHSVWork on the shared picture from
// bench::Picture24(), with one benchmark for each TONE_BENCH line. The macro puts its expression
// into a lambda and hands that to bench::RunOp with the pixel count, so the operation runs when
// the lambda is called and not when the benchmark is set up. The work objects are made once per
// benchmark function, outside the lambda.
const int64_t kPixels = int64_t(bench::kWidth) * bench::kHeight;

// The expression can use the names src, w and h. It is variadic because braces do not shield
// commas from the preprocessor: "plat::ColorRef a, b;" arrives as two arguments, and __VA_ARGS__
// joins them again.
#define TONE_BENCH(name, ...)                                       \
  void BM_##name(benchmark::State& state) {                          \
    CDib& src = bench::Picture24();                                  \
    CDib24Work w;                                                    \
    CHSVWork h;                                                      \
    (void)w;                                                         \
    (void)h;                                                         \
    bench::RunOp(state, kPixels, [&] { return __VA_ARGS__; });           \
  }                                                                  \
  KALVERO_BENCH_OP(BM_##name)

TONE_BENCH(Gamma, w.Gamma(src, 2.2, nullptr));
TONE_BENCH(Mult, w.Mult(src, 128, nullptr));
TONE_BENCH(NegMult, w.NegMult(src, 128, nullptr));
TONE_BENCH(Dark_Light, w.Dark_Light(src, 128, 128, nullptr));
TONE_BENCH(LinContrast, w.LinContrast(src, 1.7, nullptr));
TONE_BENCH(AdjustRGB, w.AdjustRGB(src, 100, 128, 160, nullptr));
TONE_BENCH(Negate, w.Negate(src));
TONE_BENCH(Saturation, w.Saturation(src, 192, nullptr));
TONE_BENCH(ContrastUp, w.ContrastUp(src, 200, nullptr));
TONE_BENCH(GetRGBRange, [&] {
  plat::ColorRef a, b;
  return w.GetRGBRange(src, a, b);
}());
TONE_BENCH(GetRGBMedium, [&] {
  plat::ColorRef a;
  return w.GetRGBMedium(src, a, nullptr);
}());
TONE_BENCH(Convert8Gray, w.Convert8Gray(src));
TONE_BENCH(Convert8, w.Convert8(src, 0));
TONE_BENCH(Convert8Dither, w.Convert8(src, 1));
TONE_BENCH(HSV_UnsharpMask, h.UnsharpMask(src, 128, nullptr));
// Both values are passed by name and so need variables. Being declared inside the lambda, they
// start at -1 again on every call.
TONE_BENCH(HSV_AutoContrast, [&] {
  int b = -1, wh = -1;
  return h.AutoContrast(src, b, wh, nullptr);
}());

}  // namespace
