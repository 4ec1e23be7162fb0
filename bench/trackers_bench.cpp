// One drag step of the selection over a 1920 x 1080 view (dimmed outside,
// the changed strips restored and repainted) and one redraw of the rotation
// gauge (removed and drawn again in XOR, repainted), offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>

#include "editor/tools_tone/ui/FreeRotate.h"
#include "editor/view/ChildView.h"
#include "editor/view/ui/SelTracker.h"
#include "tests/support/FakeViewSurface.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/ViewEvents.h"

namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "trackers_bench";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

struct View {
  testenv::RecordingStore store;
  CProgramSettings settings;
  CServices services;
  CChildView doc{services, settings};
  std::unique_ptr<testenv::FakeViewSurface> surface;
  View() {
    services.settings = &store;
    doc.m_Dib.Create(1920, 1080, 24);
    surface = std::make_unique<testenv::FakeViewSurface>(doc, 1920, 1080);
    surface->show();
    QApplication::processEvents();
  }
};

void BM_SelectionDragStep(benchmark::State& state) {
  App();
  View v;
  QWidget* w = v.surface.get();
  CSelTracker t(*v.surface);
  t.m_rect = {400, 300, 1400, 800};
  const plat::Rect bounds{0, 0, 1920, 1080};
  testenv::Later([&] {
    testenv::Press(w, {900, 550});
    int step = 0;
    for (auto _ : state) {
      const int dx = (step++ % 200) - 100;
      testenv::SendMouse(w, QEvent::MouseMove, {900 + dx, 550 + dx / 2}, Qt::LeftButton);
      w->repaint();
    }
    testenv::Release(w, {900, 550});
    testenv::Key(w, Qt::Key_Escape);
  });
  t.Track(&bounds, 0);
}
BENCHMARK(BM_SelectionDragStep)->Unit(benchmark::kMillisecond);

void BM_GaugeRedraw(benchmark::State& state) {
  App();
  View v;
  QWidget* w = v.surface.get();
  CFreeRotate tool(*v.surface);
  testenv::Later([&] {
    for (auto _ : state) {
      testenv::Key(w, Qt::Key_Up);
      w->repaint();
    }
    testenv::Key(w, Qt::Key_Escape);
  });
  tool.Run();
}
BENCHMARK(BM_GaugeRedraw)->Unit(benchmark::kMillisecond);

}  // namespace
