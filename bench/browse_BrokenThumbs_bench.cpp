// The thumbnail of each damaged file: the CPU time and the wall time one
// build takes (truncated and damaged JPEG, PNG, TIFF, JPEG 2000 and BMP,
// empty files, headers that claim huge sizes). KALVERO_BROKEN_DIR names a
// folder of such files (default: the corpus's broken folders); every file is
// one benchmark, so the slow one stands out.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/browse/ThumbCache.h"
#include "editor/browse/ThumbThread.h"
#include "imagelib/core/Dib.h"

namespace {

namespace fs = std::filesystem;

double CpuSeconds() {
  struct rusage ru {};
  ::getrusage(RUSAGE_SELF, &ru);
  return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

std::vector<std::string> BrokenFiles() {
  std::vector<std::string> roots;
  if (const char* dir = std::getenv("KALVERO_BROKEN_DIR")) {
    roots.push_back(dir);
  } else {
    for (const char* sub : {"jpeg/broken", "png/broken", "tiff/broken", "jp2/broken", "bmp/broken"})
      roots.push_back(std::string(KALVERO_SOURCE_DIR) + "/../shared/corpus/" + sub);
  }
  std::vector<std::string> files;
  for (const std::string& root : roots) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
      if (it->is_regular_file() && it->path().extension() != ".json") files.push_back(it->path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

void BM_BrokenThumb(benchmark::State& state, const std::string& path) {
  CThumbCache cache(CThumbCache::Config::Kalvero(80, 0, nullptr));
  double cpu = 0;
  bool made = false;
  for (auto _ : state) {
    const double before = CpuSeconds();
    int w = 0, h = 0;
    std::unique_ptr<CDib> thumb = CThumbThread::Build(path, cache, w, h);
    cpu += CpuSeconds() - before;
    made = thumb != nullptr;
    benchmark::DoNotOptimize(thumb);
  }
  state.counters["cpu_ms"] = benchmark::Counter(cpu * 1000.0 / double(state.iterations()));
  state.counters["made"] = made ? 1 : 0;
}

const bool registered = [] {
  for (const std::string& path : BrokenFiles())
    benchmark::RegisterBenchmark(("BrokenThumb/" + fs::path(path).filename().string()).c_str(),
                                 [path](benchmark::State& s) { BM_BrokenThumb(s, path); })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
