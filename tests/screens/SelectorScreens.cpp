// Screenshots of the file selector and the FTP settings dialog, for looking
// at them:
//   xvfb-run -s "-screen 0 1024x768x24" build/test/bin/selector_screens OUTDIR
// Settings and the listed files live in a temporary folder.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "editor/browse/ui/FTPSetup.h"
#include "editor/browse/ui/FileSelectorDlg.h"
#include "tests/screens/Shoot.h"
#include "tests/support/FakeSecretStore.h"
#include "tests/support/ServiceFakes.h"

using screens::Shoot;

// Builds a small picture folder, then photographs the file selector on it and the FTP dialog. Both
// are given the same store, and the entries for each are put in before that dialog is built.
// Without an argument the pictures go to the current folder.
int main(int argc, char** argv) {
  QTemporaryDir temp;
  qputenv("KALVERO_SETTINGS_DIR", temp.path().toUtf8());
  QApplication app(argc, argv);
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
  QDir().mkpath(out);
  const QString folder = temp.path() + "/Pictures";
  QDir().mkpath(folder + "/Holidays");
  for (const char* name : {"beach.jpg", "harbour.JPG", "map.png", "notes.txt", "scan.tif"}) {
    QFile f(folder + "/" + name);
    // Each file holds one byte: a name to list, not a readable image. f closes as it leaves the
    // loop body.
    f.open(QIODevice::WriteOnly);
    f.write("x");
  }
  testenv::RecordingStore store;
  store.values[{"RecentDemoDirs", "1"}] = (folder + "/Holidays").toStdString();

  CFileSelectorEnv env;
  env.store = &store;
  env.favorites = {QDir::homePath().toStdString()};
  CFileSelectorDlg selector(nullptr, env);
  // notes.txt has no extension from this list, and harbour.JPG matches only if case is ignored.
  selector.model.SetFilter(".bmp|.dib|.jpg|.jps|.jpeg|.png|.tif|.jp2");
  // Has to equal the section name of the store entry made above.
  selector.model.recentKey = "RecentDemoDirs";
  selector.model.path = folder.toStdString();
  selector.model.name = "beach.jpg";
  selector.model.title = "Mix logo";
  selector.move(20, 20);
  Shoot(selector, out + "/file_selector.png", 800);
  selector.reject();

  testenv::FakeSecretStore keyring;
  // The password goes into the secret store, the server and user name into the settings store.
  keyring.items["FTPPwd"] = "secret";
  store.values[{"Options", "FTPServer"}] = "ftp.example.org";
  store.values[{"Options", "FTPUser"}] = "me";
  CServices services;
  services.settings = &store;
  services.secrets = &keyring;
  CFTPSetup ftp(nullptr, services);
  ftp.move(20, 20);
  Shoot(ftp, out + "/ftp_setup.png");
  return 0;
}
