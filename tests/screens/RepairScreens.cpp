// Screenshots of the optimiser, hot-pixel and stuck-pixel dialogs on a
// corpus photograph, for looking at them:
//   xvfb-run -s "-screen 0 1024x768x24" build/test/bin/repair_screens OUTDIR PHOTO
// Settings go to a temporary folder, never the user's.
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>

#include "editor/automation/StuckPixelMap.h"
#include "editor/automation/ui/DefStuck.h"
#include "editor/automation/ui/HotPixelDlg.h"
#include "editor/automation/ui/OptimizerDialog.h"
#include "editor/shell/AppFolders.h"
#include "editor/shell/ui/PaintedSliderCtrl.h"
#include "editor/view/ChildView.h"
#include "imagelib/ops/Paint24.h"
#include "tests/screens/Shoot.h"
#include "tests/support/ServiceFakes.h"

// Loads one photo into a view and photographs three repair dialogs in turn, each fed from that
// same bitmap or view. The photo must load as 24 bit, else the program ends with 1 and writes no
// picture. The first two dialogs are hidden before the next one opens at the same spot, because
// Shoot grabs an area of the screen and not the widget alone.
int main(int argc, char** argv) {
  QTemporaryDir settings;
  qputenv("KALVERO_SETTINGS_DIR", settings.path().toUtf8());
  QApplication app(argc, argv);
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
  QDir().mkpath(out);
  testenv::RecordingStore store;
  CServices services;
  CProgramSettings programSettings;
  CChildView view(services, programSettings);
  if (argc < 3 || !view.m_Dib.LoadFile(argv[2]) || view.m_Dib.Bits() != 24) return 1;

  COptimizerDialog optimiser(nullptr, &view.m_Dib, &store, true, nullptr);
  optimiser.move(20, 20);
  optimiser.show();
  optimiser.SplitSlider()->setValue(128);
  screens::Shoot(optimiser, out + "/optimizer.png", 800);
  optimiser.hide();

  CPaint24 p;
  p.Init(view.m_Dib);
  // h owns the array and the dialog gets only the raw pointer, so h is declared before hot and
  // destroyed after it.
  std::unique_ptr<uint32_t[]> h = p.V_Histogramm(nullptr);
  CHotPixelDlg hot(h.get(), nullptr);
  hot.move(20, 20);
  screens::Shoot(hot, out + "/hotpixel.png");
  hot.hide();

  const CAppFolders folders(settings.path().toStdString(), settings.path().toStdString());
  auto* stuck = new CDefStuck(view, folders, nullptr, nullptr, nullptr);
  stuck->centreX = 100, stuck->centreY = 80;
  // The cell fields are set before each button call: the defect at 5,5, then its neighbours at 6,5
  // and 4,5 in the same row.
  stuck->cellX = 5, stuck->cellY = 5;
  stuck->OnButton(CDefStuck::IDC_NEW_DEFECT);
  stuck->cellX = 6;
  stuck->OnButton(CDefStuck::IDC_NEW_NEIGHBOUR);
  stuck->cellX = 4;
  stuck->OnButton(CDefStuck::IDC_NEW_NEIGHBOUR);
  stuck->move(20, 20);
  screens::Shoot(*stuck, out + "/defstuck.png");
  const QWidget* load = stuck->Button(CDefStuck::IDC_LOAD);
  std::fprintf(stderr, "dialog %dx%d, Load at %d,%d %dx%d\n", stuck->QWidget::width(), stuck->QWidget::height(), load->x(),
               load->y(), load->width(), load->height());
  // Deleted while view and folders, which it was built on, still exist.
  delete stuck;
  return 0;
}
