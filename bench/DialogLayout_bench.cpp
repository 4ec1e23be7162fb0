// One UpdateLayout of a 40-control dialog: the tree alone over plain
// rectangles, and a real dialog of Qt widgets (offscreen) on the resizable
// base.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <map>

#include "editor/shell/DialogLayout.h"
#include "editor/shell/LayoutHost.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/PaintedSliderCtrl.h"
#include "editor/shell/ui/ResizableDialog.h"

namespace {

struct Control : ILayoutControl {
  plat::Rect r{0, 0, 60, 22};
  plat::Rect Geometry() const override { return r; }
  void MoveTo(const plat::Rect& to) override { r = to; }
  LayoutControlKind Kind() const override { return LayoutControlKind::Plain; }
};

struct Host : ILayoutHost {
  std::map<int, Control> controls;
  plat::Rect window{0, 0, 600, 500};
  ILayoutControl* FindControl(int id) override { return &controls[id]; }
  plat::Rect ClientRect() const override { return {0, 0, window.right - window.left, window.bottom - window.top}; }
  bool WindowRect(plat::Rect* r) const override {
    *r = window;
    return true;
  }
  void SetWindowRect(const plat::Rect& r) override { window = r; }
  void Invalidate() override {}
};

// Ten rows of label, slider, spin box and a percentage field.
template <class Layout>
void BuildTree(Layout& layout) {
  CPaneRef root = layout.CreateRoot(LAYOUT_VERTICAL, 5, 0);
  for (int row = 0; row < 10; ++row) {
    const int id = 100 + row * 4;
    root << (layout.Pane(LAYOUT_HORIZONTAL, LAYOUT_FIXED_HEIGHT, 5, 0, 0)
             << layout.Item(id, LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT | LAYOUT_ALIGN_VCENTER, 0, 0, -1, -1)
             << layout.Item(id + 1, LAYOUT_FIXED_HEIGHT, 0, 0, 40, -1)
             << layout.Item(id + 2, LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1)
             << layout.Item(id + 3, LAYOUT_PERCENT_WIDTH | LAYOUT_FIXED_HEIGHT, 20, 0, 30, -1));
  }
}

void BM_UpdateLayoutTree(benchmark::State& state) {
  Host host;
  CDialogLayout layout(&host);
  BuildTree(layout);
  int w = 600;
  for (auto _ : state) {
    host.window = {0, 0, w, 500};
    w = w == 600 ? 640 : 600;
    layout.UpdateLayout();
    benchmark::DoNotOptimize(host.controls[139].r);
  }
}
BENCHMARK(BM_UpdateLayoutTree);

class FortyControls : public CResizableDialog {
 public:
  FortyControls() : CResizableDialog(nullptr, true) {
    for (int row = 0; row < 10; ++row) {
      const int id = 100 + row * 4;
      QWidget* w[] = {new QLabel(QStringLiteral("Value %1:").arg(row), this), new CPaintedSliderCtrl(Qt::Horizontal, this),
                      new QSpinBox(this), new QPushButton(QStringLiteral("Reset"), this)};
      for (int i = 0; i < 4; ++i) SetControlId(w[i], id + i);
    }
    resize(600, 500);
  }

 protected:
  bool OnInitDialog() override {
    CResizableDialog::OnInitDialog();
    BuildTree(*this);
    UpdateLayout();
    return true;
  }
};

void BM_UpdateLayoutWidgets(benchmark::State& state) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "DialogLayout_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
  FortyControls dlg;
  dlg.show();
  QApplication::processEvents();
  int w = 600;
  for (auto _ : state) {
    // The resize and one UpdateLayout that moves every control to its new
    // cell (an upper bound: the resize may lay out once more itself);
    // painting is left out.
    w = w == 600 ? 640 : 600;
    dlg.resize(w, 500);
    dlg.UpdateLayout();
    state.PauseTiming();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_UpdateLayoutWidgets)->Unit(benchmark::kMicrosecond);

}  // namespace
