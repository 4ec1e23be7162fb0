// The file list's folder listing: 10,000 files sorted by name, and the date
// sort of 2,000 camera JPEGs (copies of $KALVERO_BENCH_JPEG). The folders
// are made once below $TMPDIR; folderlist_compare.sh runs ls | sort -f and
// exiv2 over the same folders.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "editor/browse/FolderListing.h"

namespace {

std::string Tmp() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp && *tmp ? tmp : "/tmp";
}

bool Done(const std::string& root) {
  struct stat st;
  return ::stat((root + ".done").c_str(), &st) == 0;
}

void MarkDone(const std::string& root) {
  if (FILE* out = std::fopen((root + ".done").c_str(), "w")) std::fclose(out);
}

std::string NameFolder() {
  const std::string root = Tmp() + "/kalvero-bench-folder";
  if (Done(root)) return root;
  ::mkdir(root.c_str(), 0777);
  static const char* const kExts[] = {".jpg", ".JPG", ".png", ".tif", ".bmp", ".mpg", ".jpeg", ".PNG"};
  for (int i = 0; i < 10000; ++i) {
    const std::string name = root + (i % 3 ? "/IMG_" : "/img_") + std::to_string((i * 7919) % 10000) + kExts[i % 8];
    if (FILE* out = std::fopen(name.c_str(), "w")) std::fclose(out);
  }
  MarkDone(root);
  return root;
}

std::string CameraFolder() {
  const std::string root = Tmp() + "/kalvero-bench-camera";
  const char* source = std::getenv("KALVERO_BENCH_JPEG");
  if (Done(root) || !source) return root;
  ::mkdir(root.c_str(), 0777);
  std::ifstream in(source, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (int i = 0; i < 2000; ++i) {
    std::ofstream out(root + "/DSC" + std::to_string(10000 + i) + ".jpg", std::ios::binary);
    out << bytes;
  }
  MarkDone(root);
  return root;
}

void BM_ListByName(benchmark::State& state) {
  const std::string folder = NameFolder();
  size_t n = 0;
  for (auto _ : state) {
    std::vector<std::string> paths = ListFolderFiles(folder);
    SortFolderFiles(paths, kSortNameUp, false);
    n = paths.size();
    benchmark::DoNotOptimize(paths.data());
  }
  state.counters["files"] = double(n);
}
BENCHMARK(BM_ListByName)->Unit(benchmark::kMillisecond);

void BM_DateSortCamera(benchmark::State& state) {
  const std::string folder = CameraFolder();
  size_t n = 0;
  for (auto _ : state) {
    std::vector<std::string> paths = ListFolderFiles(folder);
    SortFolderFiles(paths, kSortDateUp, false);
    n = paths.size();
    benchmark::DoNotOptimize(paths.data());
  }
  state.counters["files"] = double(n);
}
BENCHMARK(BM_DateSortCamera)->Unit(benchmark::kMillisecond);

}  // namespace
