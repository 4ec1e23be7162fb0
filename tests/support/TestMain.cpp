// main() of every test program: a QApplication on the offscreen platform (or
// the one KALVERO_TEST_PLATFORM names, for the window tests under a real X
// server and window manager), and settings and data folders in a temporary
// place, never the user's: the home folder and the XDG folders too, which
// the libraries and the programs the tests start write into (libgphoto2's
// ~/.gphoto, fontconfig's cache, a keyring). They go with the temporary
// folder when the program ends.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>

#include "tests/support/TestEnv.h"

#if defined(__SANITIZE_ADDRESS__)
// The leak check at exit scans the dynamic thread-local blocks it recorded
// from __tls_get_addr. With libraries loaded and unloaded on the way
// (libgphoto2's camera drivers) a record can be stale, and the check then
// crashes reading it. The blocks are heap memory reachable from the
// thread's own vector, so the check still sees what they hold.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
#endif
// Weak: a test program's own suppressions take its place.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() { return KALVERO_LSAN_SUPPRESSIONS; }

int main(int argc, char** argv) {
  const QByteArray platform = qgetenv("KALVERO_TEST_PLATFORM");
  qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? QByteArray("offscreen") : platform);
  const QString tmp = QString::fromStdString(testenv::TempDir());
  qputenv("KALVERO_SETTINGS_DIR", (tmp + "/settings").toUtf8());
  qputenv("KALVERO_DATA_DIR", (tmp + "/data").toUtf8());
  const QString home = tmp + "/home";
  const struct {
    const char* name;
    QString folder;
  } homes[] = {{"HOME", home},
               {"XDG_CONFIG_HOME", home + "/.config"},
               {"XDG_DATA_HOME", home + "/.local/share"},
               {"XDG_CACHE_HOME", home + "/.cache"},
               {"XDG_STATE_HOME", home + "/.local/state"}};
  for (const auto& h : homes) {
    QDir().mkpath(h.folder);
    qputenv(h.name, h.folder.toUtf8());
  }
  // Qt makes a runtime folder of its own in the temporary folder's parent
  // when none is set.
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    QDir().mkpath(tmp + "/runtime");
    QFile::setPermissions(tmp + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", (tmp + "/runtime").toUtf8());
  }
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  testenv::RecordSkips();
  testenv::KeepEnvironment();
  const int rc = RUN_ALL_TESTS();
  return rc ? rc : testenv::EnvironmentLeftChanged() ? 1 : 0;
}
