// Thumbnail cache: a hit with its key (1,000 cached files), and the first
// visit of a folder (every file missed, the worker builds them all).
// KALVERO_THUMB_DIR names the folder of the first visit (thumbs_compare.sh
// makes it); without it that benchmark is skipped.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "editor/browse/ThumbCache.h"
#include "editor/browse/ThumbThread.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string TempFolder() {
  char tmpl[] = "/tmp/kxthumbbenchXXXXXX";
  const char* d = ::mkdtemp(tmpl);
  return d ? d : "/tmp";
}

double CpuSeconds() {
  struct rusage ru;
  ::getrusage(RUSAGE_SELF, &ru);
  return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

void BM_HitWithKey(benchmark::State& state) {
  const std::string dir = TempFolder();
  std::vector<std::string> files;
  {
    CThumbCache cache;
    cache.Open((dir + "/KXThumb").c_str());
    CDib thumb(160, 120, 24);
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 160 * 3; ++x) thumb.Adr()[y * thumb.BPL() + x] = uint8_t(x * 7 + y * 3 + (x * y) % 13);
    for (int i = 0; i < 1000; ++i) {
      files.push_back(dir + "/picture" + std::to_string(i) + ".jpg");
      if (FILE* f = std::fopen(files.back().c_str(), "wb")) std::fclose(f);
      ThumbRequest r;
      r.thumb = &thumb;
      r.path = files.back().c_str();
      r.width = 4000;
      r.height = 3000;
      cache.Append(r);
    }
  }
  CThumbCache cache;  // a fresh start: the index read from the file
  cache.Open((dir + "/KXThumb").c_str());
  std::vector<double> ms;
  for (auto _ : state) {
    ms.clear();
    for (const auto& f : files) {
      int w = 0, h = 0;
      const auto t0 = Clock::now();
      auto t = cache.GetThumb(f.c_str(), w, h);
      ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
      benchmark::DoNotOptimize(t);
    }
  }
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(files.size()));
  std::system(("rm -rf " + dir).c_str());
}
BENCHMARK(BM_HitWithKey)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FirstVisit(benchmark::State& state) {
  const char* dir = std::getenv("KALVERO_THUMB_DIR");
  if (!dir) {
    state.SkipWithError("KALVERO_THUMB_DIR not set");
    return;
  }
  std::vector<std::string> files;
  if (DIR* d = ::opendir(dir)) {
    while (dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name.size() > 4 && name.substr(name.size() - 4) == ".jpg") files.push_back(std::string(dir) + "/" + name);
    }
    ::closedir(d);
  }
  const std::string cacheDir = TempFolder();
  double perImage = 0, utilisation = 0;
  for (auto _ : state) {
    std::system(("rm -f " + cacheDir + "/KXThumb.*").c_str());
    CThumbCache cache;
    cache.Open((cacheDir + "/KXThumb").c_str());
    const double cpu0 = CpuSeconds();
    const auto t0 = Clock::now();
    for (const auto& f : files) {
      int w = 0, h = 0;
      benchmark::DoNotOptimize(cache.GetThumb(f.c_str(), w, h));
    }
    CThumbThread::Stop();  // returns when every request is done
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    perImage = wall * 1000 / double(files.size());
    utilisation = (CpuSeconds() - cpu0) / (wall * std::max(1u, std::thread::hardware_concurrency()));
    if (cache.Count() != files.size()) state.SkipWithError("not every file got its thumbnail");
  }
  state.counters["images"] = double(files.size());
  state.counters["per_image_ms"] = perImage;
  state.counters["cpu_utilisation"] = utilisation;
  std::system(("rm -rf " + cacheDir).c_str());
}
BENCHMARK(BM_FirstVisit)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(false);

}  // namespace
