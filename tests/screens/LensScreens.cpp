// The lens dialogs over a corpus photograph, for looking at:
//   xvfb-run -s "-screen 0 1280x1024x24" build/test/bin/lens_screens CORPUS OUTDIR
// Settings and calibration files go to a temporary folder, never the user's.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "editor/tools_tone/LensCalibration.h"
#include "editor/tools_tone/ui/GetCBorder.h"
#include "editor/tools_tone/ui/GetPinCushion.h"
#include "editor/tools_tone/ui/GetRefPoints.h"
#include "editor/tools_tone/ui/GetSaum.h"
#include "editor/view/ChildView.h"
#include "tests/screens/Shoot.h"
#include "tests/support/ServiceFakes.h"

// Writes small calibration files into the temporary folder, reads one of them back and shows four
// lens dialogs over one photo. The files must exist before ReadCalCurve is called, and that call
// comes before the dialogs that receive the calibration object. The options and the document are
// shared by reference or pointer, so they are created first and outlive the dialogs. A photo that
// cannot be loaded ends the program with 1, missing arguments with 2.
int main(int argc, char** argv) {
  QTemporaryDir temp;
  qputenv("KALVERO_SETTINGS_DIR", temp.path().toUtf8());
  QApplication app(argc, argv);
  if (argc < 3) return 2;
  const QString out = QString::fromLocal8Bit(argv[2]);
  QDir().mkpath(out);
  testenv::RecordingStore store;
  store.WriteInt("Options", "PinCushion", 172 + 120);
  store.WriteInt("Options", "CBorder", 1500);
  CProgramSettings program;
  program.SaveSettings = 1;
  program.PreviewDelay = 0;
  program.CalFile = "Zoom 18-55";
  CServices services;
  services.settings = &store;
  CChildView doc(services, program);
  doc.m_szPath = std::string(argv[1]) + "/jpeg/camera/exif-samples/DSCN0021.jpg";
  if (!doc.m_Image.LoadFile(doc.m_szPath.c_str())) return 1;
  const std::string folder = temp.path().toStdString();
  // The curve values come in pairs, here led by 18, 35 and 55; the table of the same name below
  // has groups of four, led by 18 and 55.
  WriteCalCurve(folder + "/Zoom 18-55.kx", {18, 0.0004, 35, 0.0002, 55, 0.0001});
  WriteCalCurve(folder + "/Prime 50.kx", {50, 0.0003});
  WriteCalTable(folder + "/Zoom 18-55.ckx", {18, 0.0004, 0.00041, 0.00042, 55, 0.0001, 0.00011, 0.00012});
  CLensCalibration cal(folder);
  // The name goes without folder and extension, as in program.CalFile; the folder was given to the
  // constructor.
  cal.ReadCalCurve("Zoom 18-55");

  AdjustDialogEnv env;
  env.services = services;
  env.program = &program;
  env.image = &doc.m_Image;
  {
    CGetPinCushion dlg(env, cal);
    dlg.move(20, 20);
    dlg.resize(760, 520);
    dlg.show();
    dlg.RasterBox()->setChecked(true);
    screens::Shoot(dlg, out + "/pincushion_dialog.png");
  }
  // 320 by 240 pixels: in a picture of 640 by 480 this leaves 160 free on the left and right and
  // 120 above and below. The dialogs get it through callbacks that refer to this variable, so it
  // is declared outside their blocks.
  const plat::Rect visible{160, 120, 480, 360};  // the view shows the middle
  {
    CGetCBorder dlg(env, [&] { return visible; });
    dlg.move(20, 20);
    dlg.resize(560, 460);
    screens::Shoot(dlg, out + "/cborder_dialog.png");
  }
  {
    CGetSaum dlg(services, cal, doc.m_Image, doc.m_szPath, 35, [&] { return visible; });
    dlg.move(20, 20);
    dlg.resize(640, 480);
    screens::Shoot(dlg, out + "/saum_dialog.png");
  }
  {
    QWidget view;
    view.resize(400, 300);
    // Unlike the dialogs above, this one is made with new; it is not used again after close().
    auto* dlg = new CGetRefPoints(services, program, doc, &view);
    dlg->Edit(0)->setText("12.5,10.0");
    dlg->Edit(7)->setText("630.0,470.5");
    dlg->move(20, 20);
    screens::Shoot(*dlg, out + "/refpoints_dialog.png");
    dlg->close();
  }
  return 0;
}
