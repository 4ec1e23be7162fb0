// The gamma dialog over a corpus photograph, split at half, for looking at:
//   xvfb-run -s "-screen 0 1024x768x24" build/test/bin/tone_screens CORPUS OUTDIR
// Settings go to a temporary folder, never the user's.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "editor/tools_tone/ui/GetContrast.h"
#include "editor/tools_tone/ui/GetGamma.h"
#include "editor/tools_tone/ui/GetRGB.h"
#include "editor/tools_tone/ui/GetSatuSpec.h"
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
  store.WriteInt("Options", "Gamma", 200);
  CProgramSettings program;
  program.SaveSettings = 1;
  program.PreviewDelay = 0;
  AdjustDialogEnv env;
  env.services.settings = &store;
  env.program = &program;
  env.image = &image;
  {
    CGetGamma dlg(env);
    dlg.move(20, 20);
    dlg.resize(560, 460);
    screens::Shoot(dlg, out + "/gamma_dialog.png");
  }
  // The catalogue: contrast in the automatic method, a warm colour
  // adjustment, the spectral band around blue.
  store.WriteInt("Options", "ContrastMode", 2);
  store.WriteInt("Options", "ContrastB", -1);
  store.WriteInt("Options", "ContrastW", -1);
  {
    CGetContrast dlg(env);
    dlg.move(20, 20);
    dlg.resize(640, 480);
    screens::Shoot(dlg, out + "/contrast_dialog.png");
  }
  {
    CGetRGB dlg(env);
    dlg.move(20, 20);
    dlg.resize(680, 500);
    dlg.show();
    dlg.TemperatureSlider()->setValue(20);
    screens::Shoot(dlg, out + "/color_dialog.png");
  }
  store.WriteInt("Options", "SatuSpecV", 250);
  store.WriteInt("Options", "SatuSpecP", 220);
  store.WriteInt("Options", "SatuSpecR", 60);
  {
    CGetSatuSpec dlg(env);
    dlg.move(20, 20);
    dlg.resize(640, 480);
    screens::Shoot(dlg, out + "/spectral_dialog.png");
  }
  return 0;
}
