// The colour curves dialog beside the histogram pane, and the range and
// white balance dialogs, over a corpus photograph, for looking at:
//   xvfb-run -s "-screen 0 1280x800x24" build/test/bin/curves_screens CORPUS OUTDIR
// Settings and presets go to a temporary folder, never the user's.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScreen>
#include <QTemporaryDir>

#include "editor/tools_tone/ui/ColorRangeBase.h"
#include "editor/tools_tone/ui/GetColorCurves.h"
#include "editor/tools_tone/ui/GetLightRange.h"
#include "editor/tools_tone/ui/GetWhiteBalance.h"
#include "editor/tools_tone/ui/Histogramm.h"
#include "tests/screens/Shoot.h"
#include "tests/support/ServiceFakes.h"

int main(int argc, char** argv) {
  QTemporaryDir settings;
  qputenv("KALVERO_SETTINGS_DIR", settings.path().toUtf8());
  QApplication app(argc, argv);
  if (argc < 3) return 2;
  const QString out = QString::fromLocal8Bit(argv[2]);
  QDir().mkpath(out);
  CDib image;
  if (!image.LoadFile((std::string(argv[1]) + "/jpeg/camera/exif-samples/DSCN0021.jpg").c_str())) return 1;
  testenv::RecordingStore store;
  store.WriteInt("Options", "PreDiv", 128);
  CProgramSettings program;
  program.SaveSettings = 1;
  program.PreviewDelay = 0;

  CHistogramm pane;
  pane.setFloating(true);
  pane.setGeometry(20, 40, 300, 220);
  pane.show();
  AdjustDialogEnv env;
  env.services.settings = &store;
  env.program = &program;
  env.image = &image;
  env.histogram = &pane;
  const std::string presets = settings.path().toStdString() + "/Kalvero.ini";
  {
    CGetColorCurves dlg(env, presets);
    dlg.move(340, 20);
    dlg.resize(820, 440);
    dlg.show();
    // A bent curve: one knot raised in the shadows, one lowered in the lights.
    CColorCurvesModel& m = dlg.Model();
    m.LeftDown({64, 191});
    m.MouseMove({64, 160});
    m.LeftUp();
    m.LeftDown({200, 55});
    m.MouseMove({200, 75});
    m.LeftUp();
    dlg.PreviewControl()->update();
    dlg.Diagram()->update();
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 600) QApplication::processEvents(QEventLoop::AllEvents, 20);
    const QRect both = pane.frameGeometry().united(dlg.frameGeometry());
    QApplication::primaryScreen()->grabWindow(0, both.x(), both.y(), both.width(), both.height())
        .save(out + "/curves_and_histogram.png");
  }
  {
    CGetColorRange dlg(env);
    dlg.move(20, 20);
    dlg.resize(560, 420);
    screens::Shoot(dlg, out + "/color_range.png");
  }
  {
    CGetLightRange dlg(env);
    dlg.move(20, 20);
    dlg.resize(560, 420);
    screens::Shoot(dlg, out + "/light_range.png");
  }
  {
    CGetWhiteBalance dlg(env);
    dlg.move(20, 20);
    dlg.resize(560, 460);
    dlg.show();
    QApplication::processEvents();
    plat::Point p{dlg.PreviewControl()->width() / 3, dlg.PreviewControl()->height() / 2};
    dlg.OnClick(&p);
    screens::Shoot(dlg, out + "/white_balance.png");
  }
  return 0;
}
