// Kvshow: shows the images of a slide list full screen.
#include <QApplication>
#include <string>
#include <vector>

#include "platform/LocalTimeZone.h"
#include "platform/Registry.h"
#include "viewer/KalveroPicker.h"
#include "viewer/ShowApp.h"
#include "viewer/ShowDlg.h"

int main(int argc, char** argv) {
  plat::PinLocalTimeZone();
  QApplication app(argc, argv);
  // Closing the last window must not end the event loop; the show's finished signal, connected
  // below, does that.
  app.setQuitOnLastWindowClosed(false);
  plat::Registry settings("Kvshow");
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  const std::string programFolder = QCoreApplication::applicationDirPath().toStdString();
  CKalveroPicker picker(programFolder);
  // Declared after settings and picker, so it is destroyed before the objects it points to.
  CShowDlg show(&settings, &picker);
  QObject::connect(&show, &CShowDlg::finished, &app, &QCoreApplication::quit);
  // On false the event loop is never entered, but the settings are still written and flushed.
  if (!StartShow(show, args, programFolder)) {
    show.WriteSettings();
    settings.Flush();
    return 0;
  }
  app.exec();
  show.WriteSettings();
  settings.Flush();
  return 0;
}
