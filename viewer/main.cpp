// Kvshow: shows the images of a slide list full screen.
#include <QApplication>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "viewer/ShowApp.h"
#include "viewer/ShowDlg.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  plat::Registry settings("Kvshow");
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  CShowDlg show(&settings);
  QObject::connect(&show, &CShowDlg::finished, &app, &QCoreApplication::quit);
  if (!StartShow(show, args, QCoreApplication::applicationDirPath().toStdString())) {
    show.WriteSettings();
    settings.Flush();
    return 0;
  }
  app.exec();
  show.WriteSettings();
  settings.Flush();
  return 0;
}
