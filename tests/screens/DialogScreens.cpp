// Screenshots of the sample resizable dialog (painted sliders) and the folder
// chooser, for looking at them:
//   xvfb-run -s "-screen 0 1024x768x24" build/test/bin/dialog_screens OUTDIR
// Settings go to a temporary folder, never the user's.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include "editor/browse/ui/GetPath.h"
#include "editor/shell/ui/PaintedSliderCtrl.h"
#include "tests/editor/shell/ui/SampleToolDialog.h"
#include "tests/screens/Shoot.h"
#include "tests/support/ServiceFakes.h"

namespace {

using screens::Shoot;

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir settings;
  qputenv("KALVERO_SETTINGS_DIR", settings.path().toUtf8());
  QApplication app(argc, argv);
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
  QDir().mkpath(out);
  testenv::RecordingStore store;

  CSampleToolDialog tool(store);
  tool.move(20, 20);
  Shoot(tool, out + "/sample_dialog.png");
  tool.resize(640, 420);
  Shoot(tool, out + "/sample_dialog_large.png");
  tool.resize(10, 10);  // refused below the smallest size
  Shoot(tool, out + "/sample_dialog_small.png");
  auto* strength = static_cast<CPaintedSliderCtrl*>(FindControl(&tool, CSampleToolDialog::IDC_STRENGTH));
  strength->setSliderDown(true);
  Shoot(tool, out + "/sample_dialog_dragging.png");
  tool.reject();

  store.values[{"RecentDirs", "1"}] = "/usr/share";
  store.values[{"RecentDirs", "2"}] = "/tmp";
  CGetPath chooser(nullptr, store, {QDir::homePath().toStdString(), "/usr"});
  chooser.path = "/usr";
  chooser.title = "Choose a folder";
  chooser.move(40, 40);
  Shoot(chooser, out + "/get_path.png");
  chooser.reject();
  return 0;
}
