// The photo mosaic: a 16000 x 10667 mosaic of 100 parts of 80 x 60 from a
// 4003 x 2669 picture, written to KALVERO_BENCH_DIR (default /tmp). Counters:
// the process's peak memory above what it held before the run, one band's
// bytes, the decoded parts' bytes, and the output in MB/s.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "editor/tools_retouch/CreateMosaicModel.h"
#include "editor/tools_retouch/MosaicBuilder.h"
#include "imagelib/core/Dib.h"
#include "imagelib/core/MiniImage.h"
#include "imagelib/ops/PixelRows.h"

namespace {

double PeakMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss / 1024.0;
}

std::string Folder() {
  const char* d = std::getenv("KALVERO_BENCH_DIR");
  return d ? d : "/tmp";
}

std::unique_ptr<CDib> Picture(int w, int h, int seed) {
  auto dib = std::make_unique<CDib>();
  dib->Create(w, h, 24);
  rastel::PixelRows rows;
  rastel::GetRows(*dib, 24, rows);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = rows.Row(y) + 3 * x;
      p[0] = uint8_t(x * 255 / w + seed * 37), p[1] = uint8_t(y * 255 / h + seed * 11), p[2] = uint8_t((x + y + seed) & 255);
    }
  return dib;
}

void Mosaic16000(benchmark::State& state) {
  const std::string dir = Folder() + "/kalvero_mosaic_bench_" + std::to_string(getpid());
  std::filesystem::create_directories(dir + "/parts");
  for (int i = 0; i < 100; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "/parts/p%03d.bmp", i);
    Picture(80, 60, i)->SaveFile((dir + name).c_str());
  }
  CMiniImage collection;
  collection.SetSize(80, 60);
  collection.AppendDir((dir + "/parts").c_str(), 1);
  collection.Save((dir + "/parts.mte").c_str());
  CCreateMosaicModel model;
  auto image = Picture(4003, 2669, 0);
  model.SetImageSize(image->Width(), image->Height());
  if (!model.LoadParts(dir + "/parts.mte") || model.records.size() != 100) {
    state.SkipWithError("parts");
    return;
  }
  model.SetAcross(200);
  const std::string out = dir + "/mosaic.bmp";
  const double before = PeakMb();
  for (auto _ : state) {
    if (!CalculateMosaic(model.Job(*image, out, 400, 300), nullptr, nullptr)) state.SkipWithError("calculate");
  }
  const double size = double(CMosaicBuilder::FileSize(model.W(), model.H())) / 1048576.0;
  state.counters["W"] = model.W();
  state.counters["H"] = model.H();
  state.counters["peak_above_start_MB"] = PeakMb() - before;
  state.counters["band_MB"] = double(model.W()) * model.ph * 3 / 1048576.0;
  state.counters["parts_MB"] = 100.0 * 80 * 60 * 3 / 1048576.0;
  state.counters["output_MB"] = size;
  state.counters["MB_per_s"] = benchmark::Counter(size * double(state.iterations()), benchmark::Counter::kIsRate);
  std::filesystem::remove_all(dir);
}
BENCHMARK(Mosaic16000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
