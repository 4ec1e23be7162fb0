// The filter host: the native invert filter on a 24-megapixel image beside
// CDib24Work::Negate on the same image (the host's cost is the row turns
// and channel swaps around the filter), and a scan of 200 filter files
// (native and Windows ones) made once at $TMPDIR/kalvero-bench-filters.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "editor/automation/FilterPluginHost.h"
#include "imagelib/ops/Dib24Work.h"
#include "imagelib/ops/RowParallel.h"
#include "tests/editor/automation/PluginFixtures.h"

namespace fs = std::filesystem;

namespace {

CDib& Picture24M() {
  static CDib dib = [] {
    CDib d(6000, 4000, 24);
    for (size_t i = 0, n = size_t(d.BPL()) * d.Lines(); i < n; ++i) d.Adr()[i] = uint8_t(i * 31 >> 3);
    return d;
  }();
  return dib;
}

std::string Folder() {
  const char* tmp = std::getenv("TMPDIR");
  const std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/kalvero-bench-filters";
  if (fs::exists(dir + "/.done")) return dir;
  fs::create_directories(dir);
  using namespace pluginfix;
  const Bytes dll = PeDll({Pipl(Runnable("Windows", "One", "Main")), Pipl(Runnable("Windows", "Two", "Main"))});
  for (int i = 0; i < 200; ++i) {
    const std::string name = dir + "/filter" + std::to_string(i) + ".8bf";
    if (i % 2)
      fs::copy_file(KALVERO_BENCH_FILTER, name, fs::copy_options::overwrite_existing);
    else if (FILE* f = std::fopen(name.c_str(), "wb")) {
      std::fwrite(dll.data(), 1, dll.size(), f);
      std::fclose(f);
    }
  }
  if (FILE* f = std::fopen((dir + "/.done").c_str(), "w")) std::fclose(f);
  return dir;
}

// Argument: the row pool's thread limit (0 = one per core, 1 = serial).
void BM_Negate24M(benchmark::State& state) {
  rastel::SetRowThreads(int(state.range(0)));
  CDib24Work work;
  for (auto _ : state) benchmark::DoNotOptimize(work.Negate(Picture24M()));
  rastel::SetRowThreads(0);
}
BENCHMARK(BM_Negate24M)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_InvertFilter24M(benchmark::State& state) {
  rastel::SetRowThreads(int(state.range(0)));
  CFilterPluginHost host;
  host.Scan(nullptr, fs::path(KALVERO_BENCH_FILTER).parent_path().c_str());
  for (auto _ : state) {
    std::unique_ptr<CDib> out = host.Run(KALVERO_BENCH_FILTER, "Invert", Picture24M());
    if (!out) state.SkipWithError("the filter did not run");
    benchmark::DoNotOptimize(out);
  }
  rastel::SetRowThreads(0);
}
BENCHMARK(BM_InvertFilter24M)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Scan200Files(benchmark::State& state) {
  const std::string dir = Folder();
  CFilterPluginHost host;
  for (auto _ : state)
    if (host.Scan(nullptr, dir.c_str()) != 300) state.SkipWithError("wrong entry count");
}
BENCHMARK(BM_Scan200Files)->Unit(benchmark::kMillisecond);

}  // namespace
