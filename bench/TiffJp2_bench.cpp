// TIFF and JPEG 2000 codecs, the Huffman packer and the float working image.
// Compare with bench/compare_tiffjp2.sh (tiffcp, opj_decompress, ImageMagick).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>

#include "imagelib/core/Dib.h"
#include "imagelib/core/Jpeg2K.h"
#include "imagelib/core/Tiff.h"
#include "imagelib/ops/HuffPack.h"
#include "imagelib/ops/PaintFloat.h"

namespace {

// A 2000 x 1500 photo-like picture (smooth gradients plus noise).
CDib& Picture() {
  static CDib d = [] {
    CDib p(2000, 1500, 24);
    std::mt19937 rng(7);
    for (int y = 0; y < p.Lines(); ++y)
      for (int x = 0; x < p.Width(); ++x) {
        uint8_t* q = p.Adr() + size_t(y) * p.BPL() + 3 * x;
        const int n = int(rng() % 9) - 4;
        q[0] = uint8_t(std::clamp(x / 8 + n, 0, 255));
        q[1] = uint8_t(std::clamp(y / 6 + n, 0, 255));
        q[2] = uint8_t(std::clamp((x + y) / 14 + n, 0, 255));
      }
    return p;
  }();
  return d;
}

std::string Folder() {
  const char* t = std::getenv("TMPDIR");
  return t ? t : "/tmp";
}

const std::string& TiffFile() {
  static std::string path = [] {
    std::string p = Folder() + "/kalvero_bench.tif";
    CTiff().SaveTIF(Picture(), p.c_str());
    return p;
  }();
  return path;
}

const std::string& Jp2File() {
  static std::string path = [] {
    std::string p = Folder() + "/kalvero_bench.jp2";
    CJpeg2K().SaveJP2(Picture(), p.c_str(), 10);
    return p;
  }();
  return path;
}

void BM_TiffSave(benchmark::State& s) {
  CTiff t;
  const std::string p = Folder() + "/kalvero_bench_out.tif";
  for (auto _ : s) benchmark::DoNotOptimize(t.SaveTIF(Picture(), p.c_str()));
}
BENCHMARK(BM_TiffSave)->Unit(benchmark::kMillisecond);

void BM_TiffLoad(benchmark::State& s) {
  CTiff t;
  for (auto _ : s) CDib d(t.LoadTIF(TiffFile().c_str(), 0));
}
BENCHMARK(BM_TiffLoad)->Unit(benchmark::kMillisecond);

void BM_Jp2Save(benchmark::State& s) {
  CJpeg2K j;
  const std::string p = Folder() + "/kalvero_bench_out.jp2";
  for (auto _ : s) benchmark::DoNotOptimize(j.SaveJP2(Picture(), p.c_str(), 10));
}
BENCHMARK(BM_Jp2Save)->Unit(benchmark::kMillisecond)->Iterations(3);

// Full size and the thumbnail path (1/8).
void BM_Jp2Load(benchmark::State& s) {
  CJpeg2K j;
  for (auto _ : s) CDib d(j.LoadJP2(Jp2File().c_str(), int(s.range(0))));
}
BENCHMARK(BM_Jp2Load)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_HuffPack(benchmark::State& s) {
  std::vector<uint8_t> in(Picture().Adr(), Picture().Adr() + (4 << 20));
  CHuffPack hp;
  for (auto _ : s) benchmark::DoNotOptimize(hp.Compress(in.data(), int(in.size())));
  s.SetBytesProcessed(int64_t(s.iterations()) * int64_t(in.size()));
}
BENCHMARK(BM_HuffPack)->Unit(benchmark::kMillisecond);

void BM_HuffUnpack(benchmark::State& s) {
  std::vector<uint8_t> in(Picture().Adr(), Picture().Adr() + (4 << 20));
  CHuffPack hp;
  auto packed = hp.Compress(in.data(), int(in.size()));
  for (auto _ : s) benchmark::DoNotOptimize(hp.Decompress(packed->data(), int(packed->size())));
  s.SetBytesProcessed(int64_t(s.iterations()) * int64_t(in.size()));
}
BENCHMARK(BM_HuffUnpack)->Unit(benchmark::kMillisecond);

void BM_PaintFloat(benchmark::State& s) {
  CPaintFloat pf;
  for (auto _ : s) {
    pf.Init(Picture(), CPaintFloat::ColorFormat(s.range(0)), nullptr);
    pf.Convert(nullptr);
  }
}
BENCHMARK(BM_PaintFloat)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
