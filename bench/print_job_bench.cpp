// The print job of one picture filling an A4 page at 300 dpi, to PDF.
// PRINT_JOB_PHOTO names the picture; compare_print_job.py makes a
// 24-megapixel one, times convert-im6.q16 on the same work and measures the
// peak memory of one print (PRINT_JOB_ONCE=1: print once, no benchmark).
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <memory>
#include <string>

#include "editor/print/PrintLayout.h"
#include "editor/print/ui/PrintJobRun.h"
#include "editor/print/ui/QtPrinterDevice.h"
#include "PrintBenchSupport.h"

namespace {

// One page: the picture over the whole printable area. False on failure.
bool PrintOnce(const std::string& photo, const QString& pdf) {
  CQtPrinterDevice device;
  device.SetChooser([&](QPrinter& p) { return printbench::ChoosePdf(p, pdf); });
  CPrinterSetup setup(&device);
  if (!setup.Select(nullptr) || !setup.ReadDeviceCaps()) return false;
  QTemporaryDir side;
  CPrintLayout layout(setup, side.path().toStdString(), nullptr);
  layout.SetViewBox(setup.horzSize * 3, setup.vertSize * 3);
  CPrintElement e;
  e.Type = CPrintElement::kImage;
  e.Name = photo;
  e.rect = {0, 0, layout.ViewWidth(), layout.ViewHeight()};
  layout.Add(e);
  CPrintJobRun job(layout, *device.Printer(), CPrintJobRun::Options{}, nullptr);
  return job.Run() == CPrintJobRun::kDone;
}

void PrintA4(benchmark::State& state) {
  printbench::App();
  const char* photo = std::getenv("PRINT_JOB_PHOTO");
  if (!photo) {
    state.SkipWithError("PRINT_JOB_PHOTO not set");
    return;
  }
  QTemporaryDir out;
  for (auto _ : state)
    if (!PrintOnce(photo, out.filePath(QStringLiteral("page.pdf")))) state.SkipWithError("print failed");
}
BENCHMARK(PrintA4)->Unit(benchmark::kMillisecond)->UseRealTime();

// PRINT_JOB_ONCE=1: one print to PRINT_JOB_OUT before the benchmarks (for
// the peak-memory measurement, run with --benchmark_filter=none).
const bool kOnce = [] {
  if (!std::getenv("PRINT_JOB_ONCE") || !std::getenv("PRINT_JOB_PHOTO") || !std::getenv("PRINT_JOB_OUT")) return false;
  printbench::App();
  std::exit(PrintOnce(std::getenv("PRINT_JOB_PHOTO"), QString::fromLocal8Bit(std::getenv("PRINT_JOB_OUT"))) ? 0 : 1);
}();

}  // namespace
