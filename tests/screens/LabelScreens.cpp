// Screenshots of a label while it is placed and after it was drawn, and of
// the logo, font and labelling dialogs, for looking at them:
//   xvfb-run -s "-screen 0 1024x768x24" build/test/bin/label_screens PHOTO OUTDIR
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "editor/shell/ui/QtTextRaster.h"
#include "editor/tools_retouch/LabelingLayout.h"
#include "editor/tools_retouch/ui/GetFont.h"
#include "editor/tools_retouch/ui/GetLabeling.h"
#include "editor/tools_retouch/ui/GetLogo.h"
#include "editor/tools_retouch/ui/LabelingCommand.h"
#include "editor/view/ChildView.h"
#include "tests/screens/Shoot.h"
#include "editor/view/ui/ChildViewWidget.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/ViewEvents.h"

// Shows the photo in a view, has DoText place a label there with simulated mouse input, and then
// takes pictures of three dialogs. DoText and the exec calls keep control until their interaction
// ends, so the input and the screenshots are queued beforehand and run while they wait. Each
// queued dialog action finishes with reject, which lets exec return and the next dialog start.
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
  doc.m_szPath = argv[1];
  if (!doc.m_Dib.LoadFile(argv[1]) || !doc.m_Dib.Convert(24)) return 1;
  CChildViewWidget view(doc, nullptr);
  view.resize(700, 540);
  view.move(20, 20);
  view.show();
  QApplication::processEvents();
  // The mouse events below are sent to the viewport, so their positions count from its corner, not
  // from that of the window.
  QWidget* vp = view.Viewport();

  // A label of three lines, moved while the tracker draws it, then placed.
  TextWorkerEnv env;
  // Stands in for the user at the dialog: it fills the model directly, and true reports the
  // entries as accepted.
  env.dialog = [](CLabelingModel& m) {
    m.values.colour = 0x00FFFF;  // yellow
    m.values.transparent = true;
    m.values.bold = true;
    m.lines = {"Kalvero", "Lake shore, 2026", "placed with the tracker"};
    return true;
  };
  env.refresh = [vp] { vp->update(); };
  // Has to be queued before DoText is called. The lambda refers to locals of main, which are all
  // still alive while DoText runs.
  testenv::Later([&] {
    testenv::Press(vp, {350, 270});
    testenv::Move(vp, {300, 200});
    testenv::Release(vp, {300, 200});
    screens::Shoot(view, out + "/label_tracking.png");
    // The last input, sent only after the tracking picture is taken, at the point where the drag
    // from (350, 270) ended.
    testenv::Press(vp, {300, 200}, Qt::RightButton);
  });
  const int placed = DoText(view, env);
  // A label that was not placed gives only a warning; the remaining pictures are still taken and
  // the exit code stays 0.
  if (!placed) qWarning("label not placed");
  screens::Shoot(view, out + "/label_placed.png");

  CQtTextRaster raster;
  AdjustDialogEnv logoEnv;
  logoEnv.services = services;
  logoEnv.program = &settings;
  logoEnv.image = &doc.m_Dib;
  CGetLogo logo(logoEnv, raster, argv[1], nullptr);
  // A zero timer fires once exec has started its event loop, so the clicks and the picture happen
  // while the dialog is running.
  QTimer::singleShot(0, &logo, [&] {
    logo.Button(CGetLogo::IDC_TRANSPARENT)->click();
    logo.Button(CGetLogo::IDC_DATE_TIME)->click();
    logo.Slider(CLogoModel::Size)->setValue(60);
    screens::Shoot(logo, out + "/logo_dialog.png");
    logo.reject();
  });
  logo.exec();

  CGetFont font(nullptr);
  font.Model().values.face = "Liberation Sans";
  QTimer::singleShot(0, &font, [&] {
    screens::Shoot(font, out + "/font_dialog.png");
    font.reject();
  });
  font.exec();

  CGetLabeling label(services, settings, argv[1], nullptr);
  QTimer::singleShot(0, &label, [&] {
    // The line break gives a text of two lines.
    label.TextEdit()->setPlainText("Kalvero\nLake shore");
    screens::Shoot(label, out + "/labeling_dialog.png");
    label.reject();
  });
  label.exec();
  return 0;
}
