// EXIF export over 1,000 selected JPEG files (copies of one camera file in
// KALVERO_BENCH_EXIF_DIR, made from the corpus when it is empty);
// bench/exif_export_compare.sh sets exiftool -b -exif over the same files beside it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/view/ExifCommands.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Files() {
  const char* env = std::getenv("KALVERO_BENCH_EXIF_DIR");
  const std::string dir = env ? env : (fs::temp_directory_path() / "kalvero-bench-exif-export").string();
  const char* corpus = std::getenv("KALVERO_CORPUS");
  const std::string source =
      std::string(corpus ? corpus : KALVERO_SOURCE_DIR "/../shared/corpus") + "/jpeg/camera/exif-samples/Canon_40D.jpg";
  fs::create_directories(dir);
  std::vector<std::string> files;
  for (int i = 0; i < 1000; ++i) {
    const std::string f = dir + "/p" + std::to_string(i) + ".jpg";
    if (!fs::exists(f)) fs::copy_file(source, f);
    files.push_back(f);
  }
  return files;
}

void BM_ExportExif1000(benchmark::State& state) {
  const std::vector<std::string> files = Files();
  for (auto _ : state) {
    const ExifCount count = ExportExifBlocks(files, nullptr);
    if (count.done != 1000) state.SkipWithError("export failed");
  }
}
BENCHMARK(BM_ExportExif1000)->Unit(benchmark::kMillisecond);

}  // namespace
