// The program's image helpers on a 24-megapixel image, and a list thumbnail
// made from a 160 x 120 thumbnail file.
#include <QDir>
#include <cstring>
#include <string>

#include "bench/BenchImages.h"
#include "editor/browse/ThumbCache.h"
#include "editor/shell/ImageHelpers.h"
#include "editor/browse/ui/ThumbTiles.h"
#include "imagelib/ops/Dib24Work.h"

namespace {

// Measures the image helpers on one shared large picture, and separately the making of a single
// list thumbnail. HELPER_BENCH wraps an expression in a lambda for bench::RunOp, and Mask8()
// supplies the second picture that ApplyMask8 needs. The thumbnail benchmark is written out by
// hand because it needs a file, settings and a cache in place before its loop.
const int64_t kPixels = int64_t(bench::kWidth) * bench::kHeight;

CDib& Mask8() {
  static CDib* m = [] {
    auto* d = new CDib;
    d->CreateGray(bench::kWidth, bench::kHeight);
    // Each row has one grey value, 7 more than the row above, wrapped at 256: row 36 holds 252 and
    // row 37 holds 3. As 7 is odd, all 256 values occur before the pattern repeats. The fill
    // covers the whole row length, padding included.
    for (int y = 0; y < bench::kHeight; ++y)
      std::memset(d->Adr() + size_t(y) * d->BPL(), (y * 7) & 255, size_t(d->BPL()));
    return d;
  }();
  return *m;
}

#define HELPER_BENCH(name, ...)                                  \
  void BM_##name(benchmark::State& state) {                      \
    CDib& src = bench::Picture24();                              \
    bench::RunOp(state, kPixels, [&] { return __VA_ARGS__; });   \
  }                                                              \
  KALVERO_BENCH_OP(BM_##name)

HELPER_BENCH(ShiftRGB, ShiftRGB(src, 40, -20, 7, nullptr));
HELPER_BENCH(MakeGray8, MakeGray8(src));
// The helper is called as a statement, so the lambda returns 0 to give the macro a value.
HELPER_BENCH(InvertDib, [&] {
  InvertDib(src);
  return 0;
}());
HELPER_BENCH(ApplyMask8, ApplyMask8(src, Mask8()));
HELPER_BENCH(SaturateHueRange, SaturateHueRange(src, 90, 200, 1.5));
HELPER_BENCH(AdjustLocalContrast, AdjustLocalContrast(src, 10, 128, 128));

// The stand-in thumbnail cache reads its thumbnail from a file: a 160 x 120
// BMP in memory-backed storage stands for a cached thumbnail.
void BM_MakeListThumbnail(benchmark::State& state) {
  const std::string dir = QDir::tempPath().toStdString();
  // Uses /dev/shm where it exists, so that reading the file does not measure the disk; otherwise
  // the temporary folder serves.
  const std::string path = (QDir("/dev/shm").exists() ? std::string("/dev/shm") : dir) + "/kalvero_thumb_bench.bmp";
  std::unique_ptr<CDib> thumb = CDib24Work().HQScale(bench::Picture24(), 160, 120, 0);
  thumb->SaveFile(path.c_str(), 0, 75);
  CProgramSettings settings;
  CThumbTiles tiles(settings);
  tiles.BuildThumbnailTile();
  CThumbCache cache;
  CDib tile;
  int w = 0, h = 0;
  for (auto _ : state) benchmark::DoNotOptimize(tiles.MakeListThumbnail(tile, path.c_str(), cache, &w, &h));
  // The file is needed by every iteration and can go only after the loop.
  std::remove(path.c_str());
}
BENCHMARK(BM_MakeListThumbnail)->Unit(benchmark::kMicrosecond);

}  // namespace
