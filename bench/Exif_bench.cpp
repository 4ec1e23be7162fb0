// EXIF reading of every JPEG of the corpus in one process, and the in-place
// EXIF rewrite of a 24-megapixel JPEG. exif_compare.sh runs the same work
// through exiv2 and exiftool.
#include <benchmark/benchmark.h>
#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/BenchImages.h"
#include "imagelib/core/Exif.h"
#include "imagelib/core/Jpeg.h"

namespace {

std::string CorpusJpegDir() {
  if (const char* env = std::getenv("KALVERO_CORPUS")) return std::string(env) + "/jpeg";
  std::string here = __FILE__;  // <source>/bench/Exif_bench.cpp
  return here.substr(0, here.rfind("/bench/")) + "/../shared/corpus/jpeg";
}

void Collect(const std::string& dir, std::vector<std::string>& out) {
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  while (dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = dir + "/" + name;
    if (e->d_type == DT_DIR) {
      Collect(path, out);
    } else {
      std::string lower = name;
      for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
      if (lower.size() > 4 && (lower.ends_with(".jpg") || lower.ends_with(".jpeg"))) out.push_back(path);
    }
  }
  closedir(d);
}

const std::vector<std::string>& CorpusFiles() {
  static const std::vector<std::string> files = [] {
    std::vector<std::string> f;
    Collect(CorpusJpegDir(), f);
    std::sort(f.begin(), f.end());
    return f;
  }();
  return files;
}

// Read(path) of every file: segment reading and parsing.
void BM_ExifReadCorpusFiles(benchmark::State& state) {
  const auto& files = CorpusFiles();
  if (files.empty()) {
    state.SkipWithError("no corpus");
    return;
  }
  int good = 0;
  for (auto _ : state) {
    good = 0;
    for (const std::string& f : files) {
      CExif e;
      e.Read(f.c_str());
      good += e.HasExif();
    }
  }
  state.counters["files"] = double(files.size());
  state.counters["with_exif"] = good;
  state.counters["ms_per_file"] =
      benchmark::Counter(double(files.size()) / 1000.0, benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}
BENCHMARK(BM_ExifReadCorpusFiles)->Unit(benchmark::kMillisecond);

// Parsing alone: the payloads already in memory.
void BM_ExifParsePayloads(benchmark::State& state) {
  std::vector<std::vector<uint8_t>> payloads;
  for (const std::string& f : CorpusFiles()) {
    CJpeg j;
    if (j.GetMarkers(f.c_str()) && !j.m_App1.empty()) payloads.push_back(j.m_App1);
  }
  for (auto _ : state)
    for (const auto& p : payloads) {
      CExif e;
      e.Read(p);
      benchmark::DoNotOptimize(e.HasExif());
    }
  state.counters["payloads"] = double(payloads.size());
  state.counters["us_per_payload"] =
      benchmark::Counter(double(payloads.size()) / 1e6, benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}
BENCHMARK(BM_ExifParsePayloads)->Unit(benchmark::kMicrosecond);

// Write(path) on a 6000 x 4000 JPEG carrying a camera's EXIF.
void BM_ExifWrite24MP(benchmark::State& state) {
  const std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                           "/kalvero-bench-exif-6000x4000.jpg";
  CJpeg jpeg;
  const std::string camera = CorpusJpegDir() + "/camera/exif-samples/Canon_40D.jpg";
  if (!jpeg.GetMarkers(camera.c_str())) {
    state.SkipWithError("no corpus");
    return;
  }
  jpeg.m_App0.clear();
  if (!jpeg.SaveJPG(bench::Picture24(), path.c_str(), 90)) {
    state.SkipWithError("can't write the picture");
    return;
  }
  CExif e;
  e.Read(path.c_str());
  const char* artist = "Kalvero benchmark";
  e.WriteTag(EXIF_IFD0, 315, artist, -1);
  for (auto _ : state)
    if (!e.Write(path.c_str())) state.SkipWithError("write failed");
}
BENCHMARK(BM_ExifWrite24MP)->Unit(benchmark::kMillisecond);

}  // namespace
