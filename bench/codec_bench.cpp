// JPEG and PNG codec timings on one large photo (KALVERO_BENCH_JPEG, made by
// compare_codecs.py) and its PNG (KALVERO_BENCH_PNG).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "imagelib/core/Dib.h"
#include "imagelib/core/Jpeg.h"
#include "imagelib/core/Png.h"
#include "platform/SectionStore.h"

namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

void Decode(benchmark::State& state, int scale) {
  const std::string path = Env("KALVERO_BENCH_JPEG");
  if (path.empty()) {
    state.SkipWithError("KALVERO_BENCH_JPEG not set");
    return;
  }
  for (auto _ : state) {
    CJpeg j;
    plat::HSection s = j.LoadJPG(path.c_str(), scale);
    if (!s) state.SkipWithError("decode failed");
    plat::DeleteSection(s);
  }
}

void BM_JpegDecodeFull(benchmark::State& state) { Decode(state, 1); }
void BM_JpegDecodeHalf(benchmark::State& state) { Decode(state, 2); }
void BM_JpegDecodeEighth(benchmark::State& state) { Decode(state, 8); }

void BM_JpegEncodeQ90(benchmark::State& state) {
  CDib dib;
  if (!dib.LoadFile(Env("KALVERO_BENCH_JPEG").c_str())) {
    state.SkipWithError("no picture");
    return;
  }
  for (auto _ : state) {
    CJpeg j;
    unsigned char* blob = j.SaveJPG_Mem(dib, 90);
    if (!blob) state.SkipWithError("encode failed");
    std::free(blob);
  }
}

void BM_PngDecode(benchmark::State& state) {
  const std::string path = Env("KALVERO_BENCH_PNG");
  if (path.empty()) {
    state.SkipWithError("KALVERO_BENCH_PNG not set");
    return;
  }
  for (auto _ : state) {
    CPng p;
    plat::HSection s = p.LoadPNG(path.c_str());
    if (!s) state.SkipWithError("decode failed");
    plat::DeleteSection(s);
  }
}

void BM_PngEncode(benchmark::State& state) {
  CDib dib;
  if (!dib.LoadFile(Env("KALVERO_BENCH_PNG").c_str())) {
    state.SkipWithError("no picture");
    return;
  }
  for (auto _ : state) {
    CPng p;
    unsigned char* blob = p.SavePNG_Mem(dib);
    if (!blob) state.SkipWithError("encode failed");
    std::free(blob);
  }
}

}  // namespace

BENCHMARK(BM_JpegDecodeFull)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_JpegDecodeHalf)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_JpegDecodeEighth)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_JpegEncodeQ90)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PngDecode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PngEncode)->Unit(benchmark::kMillisecond)->UseRealTime();

// The cost of a fresh 24-megapixel section alone (allocation, first touch of
// every page, release): what a decode into a new image pays beyond djpeg.
void BM_SectionTouch24MP(benchmark::State& state) {
  for (auto _ : state) {
    CDib d;
    d.Create(6000, 4000, 24);
    benchmark::DoNotOptimize(d.Adr());
  }
}
BENCHMARK(BM_SectionTouch24MP)->Unit(benchmark::kMillisecond)->UseRealTime();
