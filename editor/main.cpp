/*
 * Starts the program: it builds the services as locals of main, reads the settings, shows the main
 * frame and stores the settings once the event loop has ended.
 */
#include <QApplication>

#include "editor/shell/AppFolders.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/shell/Services.h"
#include "editor/shell/ui/MainFrame.h"
#include "editor/shell/ui/QtClipboard.h"
#include "editor/shell/ui/QtClock.h"
#include "editor/shell/ui/QtFileChooser.h"
#include "editor/shell/ui/QtHelp.h"
#include "editor/shell/ui/ScreenSize.h"
#include "editor/shell/ui/QtLauncher.h"
#include "editor/shell/ui/QtPrompter.h"
#include "platform/Registry.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  InstallScreenDesktopSize();
  QApplication::setOrganizationName(QStringLiteral("Orvalis Software"));
  QApplication::setApplicationName(QStringLiteral("Kalvero"));

  const CAppFolders folders = CAppFolders::FromEnvironment(QCoreApplication::applicationDirPath().toStdString());
  folders.Seed();
  plat::Registry registry("Kalvero");
  CQtPrompter prompter;
  CQtFileChooser files;
  CQtClipboard clipboard;
  CQtLauncher launcher;
  CQtHelp help(folders.ProgramFile("help"));
  CQtClock clock;
  // services holds bare pointers to the locals above. They are declared before frame and so are
  // destroyed after it, which keeps the pointers valid for the frame's whole life.
  CServices services;
  services.settings = &registry;
  services.prompter = &prompter;
  services.files = &files;
  services.clipboard = &clipboard;
  services.launcher = &launcher;
  services.help = &help;
  services.clock = &clock;

  CProgramSettings settings;
  settings.Read(registry, folders.ThumbnailFolder());

  CMainFrame frame(services, settings);
  frame.Favorites().Load(folders.KalveroIni());
  frame.show();
  const int rc = app.exec();
  // The settings go into the registry object first, so that the flush after it includes them.
  settings.WriteBack(registry);
  registry.Flush();
  return rc;
}
