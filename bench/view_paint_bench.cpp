// The image view's repaint of a 1920 x 1080 viewport over a 24-megapixel
// image at 1:1 and fitted, and OpenImage of a 24-megapixel JPEG beside
// djpeg of the same file (view_open_compare.sh). Then paint events over 24
// and 50 megapixels: the repaint after an image change (with and without a
// mask of many runs), a scroll step and a tracker's step at 1:1, each
// against the 8 ms frame budget.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QThread>
#include <QWindow>
#include <cstdlib>

#include "bench/BenchImages.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/view/ChildView.h"
#include "editor/view/MaskFigureList.h"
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

// A picture of mp megapixels (3:2) like bench::Picture24, built once.
CDib& Picture(int mp) {
  if (mp == 24) return bench::Picture24();
  static CDib* big = bench::GradientPicture(8700, 5800);
  return *big;
}

// The view over a picture in a 1920 x 1080 viewport, fitted or at 1:1.
struct View {
  CProgramSettings settings;
  CServices services;
  std::unique_ptr<CChildView> doc;
  std::unique_ptr<CChildViewWidget> widget;
  CMaskFigureList mask;
  View(int mp, bool fit) {
    App();
    settings.FitScreen = fit ? 1 : 0;
    settings.NiceMode = settings.HQScreen = 0;
    doc = std::make_unique<CChildView>(services, settings);
    doc->m_Image.Copy(Picture(mp));
    widget = std::make_unique<CChildViewWidget>(*doc, nullptr);
    widget->resize(1920 + 2, 1080 + 2);
    widget->show();
    // Repaints do nothing before the window is exposed.
    for (int i = 0; i < 200 && !(widget->windowHandle() && widget->windowHandle()->isExposed()); ++i) {
      QCoreApplication::processEvents();
      QThread::msleep(5);
    }
    doc->RefreshOrFit();
    widget->Relayout();
    widget->viewport()->repaint();
  }
  // A mask as the colour-range fill leaves it: one area figure holding the
  // runs of every row where the picture's blue byte passes 128.
  void AddMask() {
    mask.Init(doc->m_Image, &doc->m_PaintHook);
    CDib& image = doc->m_Image;
    for (int y = 0; y < image.Lines(); ++y) {
      const uint8_t* p = image.Adr() + size_t(y) * image.BPL();
      uint8_t* m = mask.m_mask.Adr() + size_t(y) * mask.m_mask.BPL();
      for (int x = 0; x < image.Width(); ++x) m[x] = p[3 * x] > 128 ? 255 : 0;
    }
    mask.MaskToRuns();
    mask.m_current.type = kFigureArea;
    mask.m_figures.Append(mask.m_current);
    mask.m_current.points->RemoveAll();
  }
};

void Report(benchmark::State& state, const View& v) {
  state.counters["zoom"] = v.doc->m_Zoom;
  state.counters["frame_budget_ms"] = 8;
}

// The image changed: the view reads the visible part again.
void BM_RepaintAfterChange(benchmark::State& state) {
  View v(int(state.range(0)), state.range(1) != 0);
  if (state.range(2)) v.AddMask();
  for (auto _ : state) {
    v.widget->InvalidatePicture();
    v.widget->viewport()->repaint();
  }
  Report(state, v);
}

// A scroll step of 16 pixels at 1:1, to and fro.
void BM_ScrollOneToOne(benchmark::State& state) {
  View v(int(state.range(0)), false);
  if (state.range(1)) v.AddMask();
  int i = 0;
  for (auto _ : state) {
    const int step = (i++ / 20) % 2 ? -16 : 16;
    const plat::Point p = v.doc->ScrollPos();
    v.doc->SetScrollPos({p.x + step, p.y + step});
    v.widget->SyncScrollBars();
    v.widget->viewport()->repaint();
  }
  Report(state, v);
}

// A tracker's step at 1:1: the union of its old and new 400 x 300 frame.
void BM_TrackerStepOneToOne(benchmark::State& state) {
  View v(int(state.range(0)), false);
  if (state.range(1)) v.AddMask();
  int i = 0;
  for (auto _ : state) {
    const int d = (i++ % 40) * 6;
    v.widget->viewport()->repaint(QRect(500 + d, 300 + d, 406, 306));
  }
  Report(state, v);
}

}  // namespace

BENCHMARK(BM_RepaintAfterChange)
    ->ArgNames({"mp", "fit", "mask"})
    ->ArgsProduct({{24, 50}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ScrollOneToOne)->ArgNames({"mp", "mask"})->ArgsProduct({{24, 50}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TrackerStepOneToOne)
    ->ArgNames({"mp", "mask"})
    ->ArgsProduct({{24, 50}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_RepaintOneToOne)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RepaintFitted)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenImage)->Unit(benchmark::kMillisecond)->UseRealTime();
