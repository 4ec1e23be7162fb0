// The image view's repaint of a 1920 x 1080 viewport over a 24-megapixel
// image at 1:1 and fitted, and OpenImage of a 24-megapixel JPEG beside
// djpeg of the same file (view_open_compare.sh).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <cstdlib>

#include "bench/BenchImages.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/view/ChildView.h"
#include "editor/view/ui/ChildViewWidget.h"

namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "view_paint_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return *app;
}

std::string PhotoPath() {
  static const std::string path = [] {
    const char* given = std::getenv("KALVERO_BENCH_JPEG");
    if (given && *given) return std::string(given);
    const std::string p = QDir::tempPath().toStdString() + "/kalvero_view_bench.jpg";
    bench::Picture24().SaveFile(p.c_str(), 0, 90);
    return p;
  }();
  return path;
}

void Repaint(benchmark::State& state, bool fit) {
  App();
  CProgramSettings settings;
  settings.FitScreen = fit ? 1 : 0;
  settings.NiceMode = settings.HQScreen = 0;
  CServices services;
  CChildView doc(services, settings);
  doc.m_Dib.Copy(bench::Picture24());
  CChildViewWidget widget(doc, nullptr);
  widget.resize(1920 + 2, 1080 + 2);
  widget.show();
  QCoreApplication::processEvents();
  doc.RefreshOrFit();
  widget.Relayout();
  QWidget* port = widget.viewport();
  for (auto _ : state) {
    port->repaint();
    benchmark::DoNotOptimize(widget.RenderedPicture().constBits());
  }
  state.counters["zoom"] = doc.m_Zoom;
  state.counters["width"] = port->width();
}

void BM_RepaintOneToOne(benchmark::State& state) { Repaint(state, false); }
void BM_RepaintFitted(benchmark::State& state) { Repaint(state, true); }

void BM_OpenImage(benchmark::State& state) {
  const std::string path = PhotoPath();
  CProgramSettings settings;
  CServices services;
  CChildView doc(services, settings);
  for (auto _ : state) {
    doc.m_Modified = false;
    if (!doc.OpenImage(path.c_str())) state.SkipWithError("open failed");
  }
}

}  // namespace

BENCHMARK(BM_RepaintOneToOne)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RepaintFitted)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenImage)->Unit(benchmark::kMillisecond)->UseRealTime();
