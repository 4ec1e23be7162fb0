// The program's start up to the main window's first paint, as main() runs
// it, on the settings and data folders of the environment. KV_T0 (the
// launcher's clock in nanoseconds, CLOCK_REALTIME) makes the figure include
// the process start; it prints the milliseconds and ends. With KV_EDIT
// naming a picture the program starts with "/edit:<picture>" and the figure
// is the first paint of the image view's viewport showing it.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/shell/AppFolders.h"
#include "editor/shell/Services.h"
#include "editor/app/ui/EditorApp.h"
#include "editor/app/ui/MainFrame.h"
#include "editor/shell/ui/QtHelp.h"
#include "editor/shell/ui/QtPrompter.h"
#include "editor/view/ChildView.h"
#include "platform/Registry.h"

namespace {
class FirstPaint : public QObject {
 public:
  CEditorApp* editor = nullptr;  // set: wait for the view's first picture
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || !watched->isWidgetType() || done) return false;
    if (editor && !IsPicture(watched)) return false;
    done = true;
    const long long now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                              std::chrono::system_clock::now().time_since_epoch()).count();
    const char* t0 = std::getenv("KV_T0");
    std::printf("first %s after %.1f ms\n", editor ? "painted picture" : "paint",
                (now - (t0 ? std::atoll(t0) : now)) / 1e6);
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    return false;
  }
  bool done = false;

 private:
  bool IsPicture(QObject* watched) const {
    CMainFrame* frame = editor->Frame();
    auto* area = frame ? qobject_cast<QAbstractScrollArea*>(frame->ViewWidget()) : nullptr;
    return area && watched == area->viewport() && frame->ActiveView() && frame->ActiveView()->HasImage();
  }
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
  std::vector<std::string> arguments;
  if (const char* picture = std::getenv("KV_EDIT")) {
    arguments.push_back(std::string("/edit:") + picture);
    probe.editor = &editor;
  }
  if (!editor.InitInstance(arguments)) return 1;
  const int rc = editor.ExitInstance(app.exec());
  return rc;
}
