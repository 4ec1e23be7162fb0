// One drag step of the text label's tracker (five lines of about 100
// pixels, drawn by the label's own callback) over a 1920 x 1080 view, and
// the logo preview of a 1-megapixel picture (a date logo mixed in with a
// transparent background and a soft edge), offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "editor/shell/ui/FontHeight.h"
#include "editor/shell/ui/QtTextRaster.h"
#include "editor/tools_retouch/LogoModel.h"
#include "editor/tools_retouch/ui/GetLogo.h"
#include "editor/tools_retouch/ui/LabelingCommand.h"
#include "editor/view/ChildView.h"
#include "editor/view/ui/SelTracker.h"
#include "imagelib/ops/Dib24Work.h"
#include "tests/support/FakeViewSurface.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/ViewEvents.h"

namespace {

// Measures two interactive drawing paths without a screen: moving a text label with the tracker,
// and rendering a logo preview. Both benchmarks call App() first, which creates the one
// QApplication on the first call and returns the same object afterwards. The drag benchmark is
// turned inside out: its timing loop runs in a callback that feeds mouse events while Track() is
// active. The logo benchmark is a plain loop around Render() with the logo built beforehand.
QApplication& App() {
  // QApplication keeps references to argc and argv for its whole life, so they are static and not
  // locals.
  static int argc = 1;
  static char name[] = "retouch_Overlay_bench";
  static char* argv[] = {name, nullptr};
  // Has to come before the QApplication is constructed, because the platform plugin is chosen
  // there.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

void BM_LabelDragStep(benchmark::State& state) {
  App();
  testenv::RecordingStore store;
  CProgramSettings settings;
  CServices services;
  services.settings = &store;
  CChildView doc(services, settings);
  doc.m_Dib.Create(1920, 1080, 24);
  testenv::FakeViewSurface surface(doc, 1920, 1080);
  surface.show();
  QApplication::processEvents();

  CLabelingModel model;
  model.values.transparent = false;
  model.lines = {"Lakeside", "Morning", "Harbour", "Kalvero", "Evening"};
  const plat::Size block = MeasureLabel(MakeHeightFont("Arial", 28, false, false, false), model.lines);
  CSelTracker t(surface);
  t.m_rect = {600, 400, 600 + block.cx, 400 + block.cy};
  LabelDraw draw{&model, 28, block.cx};
  t.m_pfnDraw = &DrawLabelInTracker;
  // The tracker gets only the address, so draw, and the model it points to, must live until
  // Track() has returned.
  t.m_pDrawData = &draw;
  const plat::Rect bounds{0, 0, 1920, 1080};
  QWidget* w = &surface;
  // The middle of the label, so that the press takes hold of the label itself and not of a point
  // outside it.
  const QPoint grab(600 + block.cx / 2, 400 + block.cy / 2);
  // Queued before Track() is called, so that the events arrive while the tracker is handling the
  // mouse.
  testenv::Later([&] {
    testenv::Press(w, grab);
    int step = 0;
    for (auto _ : state) {
      // dx runs from -100 to 99 and then jumps back to -100; dy is half of it. Step 0 moves to
      // (-100, -50) from the grab point and step 150 to (50, 25).
      const int dx = (step++ % 200) - 100;
      testenv::SendMouse(w, QEvent::MouseMove, grab + QPoint(dx, dx / 2), Qt::LeftButton);
      // repaint() draws at once, which puts the painting of each step inside its measured time;
      // update() would only queue it.
      w->repaint();
    }
    testenv::Release(w, grab);
    testenv::Key(w, Qt::Key_Escape);
  });
  t.Track(&bounds, CSelTracker::ModeRatio | CSelTracker::ModeOwnerDraw);
  state.counters["line_px"] = double(block.cx);
}
BENCHMARK(BM_LabelDragStep)->Unit(benchmark::kMillisecond);

void BM_LogoPreview1MP(benchmark::State& state) {
  App();
  CQtTextRaster raster;
  // 1155 x 866 gives 1,000,230 pixels.
  CDib preview(1155, 866, 24);
  preview.Clear(0x808080);
  CLogoModel model;
  model.imagePath = "/etc/hostname";  // the file's time as the date
  model.builder = 2;
  model.transparent = true;
  model.soft = true;
  // The text is rasterised once here, so the loop measures Render() alone.
  model.BuildTextLogo(raster, CGetLogo::DateText());
  model.values.size = 40;
  CDib24Work ops;
  for (auto _ : state) benchmark::DoNotOptimize(model.Render(ops, preview));
}
BENCHMARK(BM_LogoPreview1MP)->Unit(benchmark::kMillisecond);

}  // namespace
