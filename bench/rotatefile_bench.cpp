// The shell's file rotation and image information: RotateJpegLossless of one
// large JPEG (KALVERO_BENCH_JPEG, made by compare_rotatefile.py), the EXIF
// refresh alone on the same file, and GetImageFileInfo over the camera JPEGs
// of the corpus (KALVERO_CORPUS).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <dirent.h>
#include <string>
#include <vector>

#include "editor/shell/ExifTexts.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/browse/RotateFile.h"
#include "imagelib/core/Exif.h"

namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

void BM_RotateJpegLossless(benchmark::State& state) {
  const std::string path = Env("KALVERO_BENCH_JPEG");
  const CProgramSettings settings;
  for (auto _ : state)
    if (!RotateJpegLossless(path.c_str(), 90, nullptr, settings)) state.SkipWithError("failed");
}

void BM_ExifRefresh(benchmark::State& state) {
  const std::string path = Env("KALVERO_BENCH_JPEG");
  const CProgramSettings settings;
  for (auto _ : state) {
    CExif exif;
    if (!exif.Read(path.c_str()) || !exif.UpdateImageInfo(path.c_str(), nullptr, settings.ThumbQual))
      state.SkipWithError("failed");
  }
}

std::vector<std::string> CameraFiles() {
  std::vector<std::string> files;
  for (const char* sub : {"/jpeg/camera/exif-samples", "/jpeg/camera/exiv2"}) {
    const std::string dir = Env("KALVERO_CORPUS") + sub;
    if (DIR* d = ::opendir(dir.c_str())) {
      while (dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0) files.push_back(dir + "/" + name);
      }
      ::closedir(d);
    }
  }
  return files;
}

// Time per pass over all files; the counter gives the number of files.
void BM_GetImageFileInfoCorpus(benchmark::State& state) {
  const std::vector<std::string> files = CameraFiles();
  if (files.empty()) state.SkipWithError("no corpus");
  const CProgramSettings settings;
  for (auto _ : state)
    for (const std::string& f : files) {
      ImageInfoText info;
      GetImageFileInfo(f.c_str(), info, settings);
      benchmark::DoNotOptimize(info.width);
    }
  state.counters["files"] = double(files.size());
}

}  // namespace

BENCHMARK(BM_RotateJpegLossless)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExifRefresh)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GetImageFileInfoCorpus)->Unit(benchmark::kMillisecond)->UseRealTime();
