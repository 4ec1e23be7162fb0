// Loading a print layout of twelve picture elements (thumbnails through the
// scaled JPEG decoder). PRINT_BENCH_DIR holds big0.jpg .. big11.jpg;
// compare_print_layout.py makes them and times vipsthumbnail on the same
// thumbnails.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "editor/print/PrintLayout.h"

namespace {

// A4 portrait at 300 dpi, printable 200 x 287 mm.
class BenchPrinter : public IPrinterDevice {
 public:
  bool Select(PrinterData& data) override {
    data.DevNames = DevNamesRecord{"PDF", "bench", "/dev/null", 0};
    data.DevMode = DevModeRecord{};
    device_ = true;
    return true;
  }
  bool Apply(const PrinterData&) override { return device_; }
  bool HasDevice() const override { return device_; }
  bool ReadCaps(DeviceCaps* c) const override {
    *c = DeviceCaps{2362, 3390, 200, 287, 300, 300, 2480, 3508, 59, 59};
    return device_;
  }
  void Release() override { device_ = false; }

 private:
  bool device_ = false;
};

void LoadTwelve(benchmark::State& state) {
  const char* dir = std::getenv("PRINT_BENCH_DIR");
  if (!dir) {
    state.SkipWithError("PRINT_BENCH_DIR not set");
    return;
  }
  BenchPrinter device;
  CPrinterSetup setup(&device);
  setup.Select(nullptr);
  setup.ReadDeviceCaps();
  const std::string folder = std::string(dir) + "/side";
  CPrintLayout layout(setup, folder, nullptr);
  layout.SetViewBox(700, 1000);
  // Three columns of four: 60 x 40 mm each.
  for (int i = 0; i < 12; ++i) {
    CPrintElement e;
    e.Type = CPrintElement::kImage;
    e.Name = std::string(dir) + "/big" + std::to_string(i) + ".jpg";
    e.rect = layout.FileToView(5 + 65 * (i % 3), 5 + 70 * (i / 3), 60, 40);
    layout.Add(e);
  }
  const std::string path = std::string(dir) + "/bench.KPG";
  if (!layout.SaveLayout(path.c_str(), true)) {
    state.SkipWithError("save failed");
    return;
  }
  const plat::Rect r = layout.Elements()[0].rect;
  state.counters["thumb_w"] = r.right - r.left;
  state.counters["thumb_h"] = r.bottom - r.top;
  for (auto _ : state) {
    if (!layout.LoadLayout(path.c_str(), true) || layout.Elements().size() != 12) {
      state.SkipWithError("load failed");
      return;
    }
  }
}
BENCHMARK(LoadTwelve)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
