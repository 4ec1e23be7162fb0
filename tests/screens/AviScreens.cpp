// Screenshots of the AVI tools' three pages, for looking at them:
//   xvfb-run -s "-screen 0 1024x768x24" build/test/bin/avi_screens OUTDIR
#include <QApplication>
#include <QDir>
#include <QTabWidget>

#include "editor/browse/ui/AVITools.h"
#include "tests/screens/Shoot.h"
#include "tests/support/ServiceFakes.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
  QDir().mkpath(out);
  testenv::RecordingStore store;
  CServices services;
  services.settings = &store;
  CAVITools dlg(nullptr, services, "/home/user/Pictures/harbour.jpg", 97);
  for (int page = 0; page < 3; ++page) {
    dlg.Tabs()->setCurrentIndex(page);
    screens::Shoot(dlg, out + QStringLiteral("/avitools%1.png").arg(page));
  }
  return 0;
}
