#pragma once
// Test pictures for the benchmarks: a 24-megapixel (6000 x 4000) 24-bit
// image with smooth gradients and fixed-seed noise, built once per program.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "imagelib/core/Dib.h"
#include "imagelib/ops/PixelRows.h"
#include "imagelib/ops/RowParallel.h"

namespace bench {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// A w x h 24-bit image with smooth gradients and fixed-seed noise.
inline CDib* GradientPicture(int w, int h) {
  auto* d = new CDib(w, h, 24);
  rastel::PixelRows rows;
  rastel::GetRows(*d, 24, rows);
  std::mt19937 rng(1);
  for (int y = 0; y < h; ++y) {
    uint8_t* p = rows.Row(y);
    for (int x = 0; x < w; ++x, p += 3) {
      const unsigned n = rng();
      p[0] = uint8_t((x + y) * 255 / (w + h) + (n & 15));
      p[1] = uint8_t(y * 255 / h / 2 + 64 + ((n >> 4) & 15));
      p[2] = uint8_t(x * 200 / w + ((n >> 8) & 31));
    }
  }
  return d;
}

inline CDib& Picture24() {
  static CDib* dib = GradientPicture(kWidth, kHeight);
  return *dib;
}

// A w x h 24-bit image of fixed-seed noise over every byte of its rows.
inline void FillNoise(CDib& dib, int w, int h) {
  dib.Create(w, h, 24);
  uint8_t* p = dib.Adr();
  const size_t n = size_t(dib.BPL()) * size_t(h);
  uint32_t s = 12345;
  for (size_t i = 0; i < n; ++i) {
    s = s * 1664525u + 1013904223u;
    p[i] = uint8_t(s >> 24);
  }
}

// Runs fn once per iteration with the thread limit of the benchmark's
// argument (1 = one core, 0 = all cores) and reports megapixels per second.
template <class F>
void RunOp(benchmark::State& state, int64_t pixels, F fn) {
  rastel::SetRowThreads(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(fn());
  state.counters["MPix/s"] = benchmark::Counter(double(pixels) * double(state.iterations()) / 1e6,
                                                benchmark::Counter::kIsRate);
  state.counters["threads"] = rastel::RowThreads();
  rastel::SetRowThreads(0);
}

}  // namespace bench

// One benchmark on one core and on all cores.
#define KALVERO_BENCH_OP(name) BENCHMARK(name)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()
