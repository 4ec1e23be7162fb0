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

// Decodes an environment variable's file into a new section per iteration.
template <typename DecodeFn>
void DecodeFile(benchmark::State& state, const char* var, DecodeFn decode) {
  const std::string path = Env(var);
  if (path.empty()) {
    state.SkipWithError("file variable not set");
    return;
  }
  for (auto _ : state) {
    plat::HSection s = decode(path.c_str());
    if (!s) state.SkipWithError("decode failed");
    plat::DeleteSection(s);
  }
}

// Encodes the picture of an environment variable's file into a blob.
template <typename EncodeFn>
void Encode(benchmark::State& state, const char* var, EncodeFn encode) {
  CDib dib;
  if (!dib.LoadFile(Env(var).c_str())) {
    state.SkipWithError("no picture");
    return;
  }
  for (auto _ : state) {
    unsigned char* blob = encode(dib);
    if (!blob) state.SkipWithError("encode failed");
    std::free(blob);
  }
}

void Decode(benchmark::State& state, int scale) {
  DecodeFile(state, "KALVERO_BENCH_JPEG", [scale](const char* p) { return CJpeg().LoadJPG(p, scale); });
}

void BM_JpegDecodeFull(benchmark::State& state) { Decode(state, 1); }
void BM_JpegDecodeHalf(benchmark::State& state) { Decode(state, 2); }
void BM_JpegDecodeEighth(benchmark::State& state) { Decode(state, 8); }

void BM_JpegEncodeQ90(benchmark::State& state) {
  Encode(state, "KALVERO_BENCH_JPEG", [](const CDib& d) { return CJpeg().SaveJPG_Mem(d, 90); });
}

void BM_PngDecode(benchmark::State& state) {
  DecodeFile(state, "KALVERO_BENCH_PNG", [](const char* p) { return CPng().LoadPNG(p); });
}

void BM_PngEncode(benchmark::State& state) {
  Encode(state, "KALVERO_BENCH_PNG", [](const CDib& d) { return CPng().SavePNG_Mem(d); });
}

// The cost of a fresh 24-megapixel section alone (allocation, first touch of
// every page, release): what a decode into a new image pays beyond djpeg.
void BM_SectionTouch24MP(benchmark::State& state) {
  for (auto _ : state) {
    CDib d;
    d.Create(6000, 4000, 24);
    benchmark::DoNotOptimize(d.Adr());
  }
}

}  // namespace

BENCHMARK(BM_JpegDecodeFull)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_JpegDecodeHalf)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_JpegDecodeEighth)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_JpegEncodeQ90)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PngDecode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PngEncode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SectionTouch24MP)->Unit(benchmark::kMillisecond)->UseRealTime();
