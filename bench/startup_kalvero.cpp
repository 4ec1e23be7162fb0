// The program's start up to the main window's first paint, as main() runs
// it, on the settings and data folders of the environment. KV_T0 (the
// launcher's clock in nanoseconds, CLOCK_REALTIME) makes the figure include
// the process start; it prints the milliseconds and ends.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "editor/shell/AppFolders.h"
#include "editor/shell/Services.h"
#include "editor/shell/ui/EditorApp.h"
#include "editor/shell/ui/MainFrame.h"
#include "editor/shell/ui/QtHelp.h"
#include "editor/shell/ui/QtPrompter.h"
#include "platform/Registry.h"

namespace {
class FirstPaint : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && watched->isWidgetType() && !done) {
      done = true;
      const long long now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                std::chrono::system_clock::now().time_since_epoch()).count();
      const char* t0 = std::getenv("KV_T0");
      std::printf("first paint after %.1f ms\n", (now - (t0 ? std::atoll(t0) : now)) / 1e6);
      QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
    return false;
  }
  bool done = false;
};
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  FirstPaint probe;
  app.installEventFilter(&probe);
  const CAppFolders folders = CAppFolders::FromEnvironment(QCoreApplication::applicationDirPath().toStdString());
  folders.Seed();
  plat::Registry registry("Kalvero");
  CQtPrompter prompter;
  CQtHelp help(folders.ProgramFile("help"));
  CServices services;
  services.settings = &registry;
  services.prompter = &prompter;
  services.help = &help;
  CEditorApp editor(services, folders);
  if (!editor.InitInstance({})) return 1;
  const int rc = editor.ExitInstance(app.exec());
  return rc;
}
