// Loading and saving a 6000 x 4000 24-bit BMP; compare with bench/bmp_compare.sh.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "imagelib/core/Dib.h"

namespace {

std::string BenchFile() {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir ? dir : "/tmp") + "/kalvero-bench-6000x4000.bmp";
}

void EnsureFile() {
  static bool made = false;
  if (made) return;
  CDib d(6000, 4000, 24);
  for (int i = 0; i < d.BPL() * d.Lines(); ++i) d.Adr()[i] = uint8_t(i * 31);
  d.SaveFile(BenchFile().c_str(), 0, 0);
  made = true;
}

void BM_LoadBmp(benchmark::State& state) {
  EnsureFile();
  for (auto _ : state) {
    CDib d(BenchFile().c_str());
    benchmark::DoNotOptimize(d.Adr());
  }
}
BENCHMARK(BM_LoadBmp)->Unit(benchmark::kMillisecond);

void BM_SaveBmp(benchmark::State& state) {
  EnsureFile();
  CDib d(BenchFile().c_str());
  const std::string out = BenchFile() + ".out.bmp";
  for (auto _ : state) benchmark::DoNotOptimize(d.SaveFile(out.c_str(), 0, 0));
}
BENCHMARK(BM_SaveBmp)->Unit(benchmark::kMillisecond);

}  // namespace
