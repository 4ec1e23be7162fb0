// The view's turn, flip and mixing on 24-megapixel images (6000 x 4000).
// Compare with bench/compare_view_transforms.sh (vips rot/flip, djpeg).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "editor/view/ImageDocument.h"
#include "editor/view/ViewTransforms.h"
#include "imagelib/ops/Paint24.h"

namespace {

constexpr int kW = 6000, kH = 4000;

void FillBusy(CDib& d) {
  d.Create(kW, kH, 24);
  uint8_t* p = d.Adr();
  const size_t n = size_t(d.BPL()) * d.Lines();
  uint32_t s = 12345;
  for (size_t i = 0; i < n; ++i) p[i] = uint8_t((s = s * 1103515245u + 12345u) >> 24);
}

void BM_Rotate90(benchmark::State& state) {
  CProgramSettings settings;
  CImageDocument doc(1);
  FillBusy(doc.m_Image);
  for (auto _ : state) {
    Rotate(doc, 90.0, settings, {});
    doc.m_Undo.Clear();
  }
}
BENCHMARK(BM_Rotate90)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MirrorH(benchmark::State& state) {
  CImageDocument doc(1);
  FillBusy(doc.m_Image);
  for (auto _ : state) {
    MirrorH(doc, {});
    doc.m_Undo.Clear();
  }
}
BENCHMARK(BM_MirrorH)->Unit(benchmark::kMillisecond)->UseRealTime();

// KALVERO_MIX_FILES: the folder of the ten JPEGs the comparison script made.
struct MixFiles : IFileSelection {
  std::vector<std::string> files;
  std::vector<std::string> GetSelectedFiles() override { return files; }
  std::string GetCurrentFolder() override { return "/tmp"; }
};

void BM_MixTenJpegs(benchmark::State& state) {
  const char* dir = std::getenv("KALVERO_MIX_FILES");
  if (!dir) {
    state.SkipWithError("KALVERO_MIX_FILES not set");
    return;
  }
  MixFiles files;
  for (int i = 0; i < 10; ++i) files.files.push_back(std::string(dir) + "/mix" + std::to_string(i) + ".jpg");
  CImageDocument doc(1);
  for (auto _ : state) {
    if (!DoMixImages(doc, files, {})) state.SkipWithError("mixing failed");
    doc.m_Undo.Clear();
  }
}
BENCHMARK(BM_MixTenJpegs)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

namespace {
// The parts of the mixing: reading the size and decoding one file.
void BM_MixParts(benchmark::State& state) {
  const char* dir = std::getenv("KALVERO_MIX_FILES");
  if (!dir) {
    state.SkipWithError("KALVERO_MIX_FILES not set");
    return;
  }
  const std::string path = std::string(dir) + "/mix0.jpg";
  for (auto _ : state) {
    int w = 0, h = 0;
    if (state.range(0) == 0)
      benchmark::DoNotOptimize(CDib::GetSize(path.c_str(), w, h));
    else {
      CDib d;
      benchmark::DoNotOptimize(d.LoadFile(path.c_str()));
    }
  }
}
BENCHMARK(BM_MixParts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace
