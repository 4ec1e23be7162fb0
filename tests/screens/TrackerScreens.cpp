// Screenshots of a ratio selection with guides and margin and of the
// rotation gauge on a photo, for looking at them:
//   xvfb-run -s "-screen 0 1024x768x24" build/test/bin/tracker_screens PHOTO OUTDIR
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "editor/tools_tone/ui/FreeRotate.h"
#include "editor/view/ChildView.h"
#include "editor/view/ui/SelTracker.h"
#include "tests/screens/Shoot.h"
#include "tests/support/FakeViewSurface.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/ViewEvents.h"

// Photographs two interactive view tools while they run. Each is started by a call that keeps
// control until the tool ends, so the capture is queued with Later beforehand and finishes by
// sending Escape to the view, which lets the call return. Ends with 2 for missing arguments and 1
// when the photo cannot be loaded or turned into 24 bit.
int main(int argc, char** argv) {
  QTemporaryDir settingsDir;
  qputenv("KALVERO_SETTINGS_DIR", settingsDir.path().toUtf8());
  QApplication app(argc, argv);
  if (argc < 3) return 2;
  const QString out = QString::fromLocal8Bit(argv[2]);
  QDir().mkpath(out);
  testenv::RecordingStore store;
  CProgramSettings settings;
  CServices services;
  services.settings = &store;
  CChildView doc(services, settings);
  if (!doc.m_Dib.LoadFile(argv[1]) || !doc.m_Dib.Convert(24)) return 1;
  testenv::FakeViewSurface view(doc, 700, 540);
  view.move(20, 20);
  view.show();
  // Lets the view handle its first show events before the image rectangle is read.
  QApplication::processEvents();

  const plat::Rect bounds = doc.m_Geom.GetImageRectOnScreen();
  CSelTracker sel(view);
  // The start rectangle already fits the ratio below: 500 - 140 = 360 wide, 360 - 120 = 240 high,
  // and 360 / 240 = 1.5.
  sel.m_rect = {140, 120, 500, 360};
  sel.m_dRatio = 1.5;
  sel.m_nMarginDpi = 150;
  testenv::Later([&] {
    screens::Shoot(view, out + "/selection_ratio_guides_margin.png");
    testenv::Key(&view, Qt::Key_Escape);
  });
  sel.Track(&bounds, CSelTracker::ModeRatio | CSelTracker::ModeGuides);

  CFreeRotate rotate(view);
  testenv::Later([&] {
    for (int i = 0; i < 7; ++i) testenv::Key(&view, Qt::Key_PageUp);
    screens::Shoot(view, out + "/rotation_gauge.png");
    testenv::Key(&view, Qt::Key_Escape);
  });
  rotate.Run();
  return 0;
}
