// The overlay dialogs:
// - the mask image dialog opened on a folder of 500 pictures with a fresh
//   thumbnail cache (thumbnails come later from the cache's worker);
// - one preview render of 1 megapixel of each overlay (mask image, brightness
//   gradient with its direction line, copyright).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <map>

#include "bench/BenchImages.h"
#include "editor/browse/ThumbCache.h"
#include "editor/browse/ThumbThread.h"
#include "editor/shell/WindowBroadcast.h"
#include "editor/shell/ui/QtTextRaster.h"
#include "editor/browse/ui/ThumbTiles.h"
#include "editor/tools_retouch/BrightnessGradientModel.h"
#include "editor/tools_retouch/CopyrightModel.h"
#include "editor/tools_retouch/ui/GetMask.h"
#include "imagelib/ops/PixelRows.h"
#include "platform/SettingsStore.h"

namespace {
// A settings store in memory.
class MemoryStore : public plat::SettingsStore {
 public:
  // The section name is ignored: a key is looked up by itself, and the same key in two sections
  // shares one entry. A missing key gives the caller's default.
  int GetInt(const std::string&, const std::string& k, int def) const override {
    auto it = ints.find(k);
    return it == ints.end() ? def : it->second;
  }
  std::string GetString(const std::string&, const std::string& k, const std::string& def) const override {
    auto it = strings.find(k);
    return it == strings.end() ? def : it->second;
  }
  // The comma expression stores the value and then yields true as the result.
  bool WriteInt(const std::string&, const std::string& k, int v) override { return ints[k] = v, true; }
  bool WriteString(const std::string&, const std::string& k, const std::string& v) override {
    return strings[k] = v, true;
  }
  bool DeleteTree() override { return true; }
  // Public so that a benchmark can put settings in place before a dialog reads them. Numbers and
  // strings are kept apart, so a key written as one is not found as the other.
  std::map<std::string, int> ints;
  std::map<std::string, std::string> strings;
};

void BM_MaskDialogOpen500(benchmark::State& state) {
  QTemporaryDir temp;
  const std::string dir = temp.path().toStdString() + "/masks";
  QDir().mkpath(QString::fromStdString(dir));
  CDib pic;
  bench::FillNoise(pic, 320, 240);
  // Counting from 1000 gives every name four digits, m1000.jpg to m1499.jpg, so sorting by name
  // keeps the numeric order.
  for (int i = 0; i < 500; ++i) pic.SaveFile((dir + "/m" + std::to_string(1000 + i) + ".jpg").c_str());
  MemoryStore store;
  store.strings["MaskPath"] = dir;
  CProgramSettings program;
  program.PreviewDelay = 0;
  CDib image;
  bench::FillNoise(image, 3000, 2000);
  AdjustDialogEnv env;
  env.services.settings = &store;
  env.program = &program;
  env.image = &image;
  CThumbTiles tiles(program);
  tiles.BuildThumbnailTile();
  int run = 0;
  for (auto _ : state) {
    // Creating the cache is kept out of the measured time, which starts just before the dialog is
    // constructed.
    state.PauseTiming();
    WindowBroadcast broadcast;
    auto cache = std::make_unique<CThumbCache>(CThumbCache::Config::Kalvero(75, 0, &broadcast));
    // Each iteration opens its own folder, cache0, cache1 and so on; with a shared one, later
    // iterations could find thumbnails left by earlier ones.
    cache->Open((temp.path().toStdString() + "/cache" + std::to_string(run++) + "/KXThumb").c_str());
    CGetMask::Context ctx;
    ctx.thumbnail = MaskThumbnails(tiles, *cache);
    ctx.broadcast = &broadcast;
    state.ResumeTiming();
    {
      CGetMask dlg(env, ctx);
      dlg.resize(800, 600);
      dlg.show();
      // The list and the preview are painted directly, as no event loop runs here to deliver their
      // paint events.
      dlg.FileList()->viewport()->repaint();
      dlg.PreviewControl()->repaint();
      benchmark::DoNotOptimize(dlg.Model().files.size());
      // Timing stops before the dialog is closed and stays off through its destructor, the
      // worker's stop and the release of the cache.
      state.PauseTiming();
      dlg.reject();
    }
    // The order matters: the dialog is already gone, the worker stops next, and only then is the
    // cache destroyed. The broadcast object is declared before the cache and so outlives it.
    CThumbThread::Stop();
    cache.reset();
    // The timer has to be running again here, since the next iteration begins by pausing it.
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MaskDialogOpen500)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_MaskPreview1MP(benchmark::State& state) {
  CDib source, mask;
  bench::FillNoise(source, 1000, 1000);
  bench::FillNoise(mask, 600, 400);
  MaskImageValues v;
  // Only the address is stored, so mask has to outlive the loop. At 600 x 400 it differs from the
  // square source in both size and shape.
  v.picture = &mask;
  v.rotation = 1;
  v.mirrorH = 1;
  v.strength = 200;
  for (auto _ : state) benchmark::DoNotOptimize(RenderMaskImage(source, v));
}
BENCHMARK(BM_MaskPreview1MP)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GradientPreview1MP(benchmark::State& state) {
  CDib source;
  bench::FillNoise(source, 1000, 1000);
  CBrightnessGradientModel m;
  m.values = {30, 120, -60};
  for (auto _ : state) benchmark::DoNotOptimize(m.Render(source));
}
BENCHMARK(BM_GradientPreview1MP)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CopyrightPreview1MP(benchmark::State& state) {
  CDib source;
  bench::FillNoise(source, 1000, 1000);
  CQtTextRaster raster;
  CCopyrightModel m;
  m.values = {120, "\xC2\xA9 Jane Doe 2026", &raster};
  for (auto _ : state) benchmark::DoNotOptimize(m.Render(source, &source, true, 0, 0));
}
BENCHMARK(BM_CopyrightPreview1MP)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// A main of its own is needed because widgets require a QApplication. That is built first and
// takes Qt's options out of argv; benchmark::Initialize then reads what is left.
int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
