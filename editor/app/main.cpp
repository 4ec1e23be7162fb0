/*
 * Builds the platform services as locals of main, hands them to the editor object as a table of
 * pointers, and runs Qt's event loop between the editor's start and its end. The data folder is
 * seeded and the journal of unfinished writes set before the editor starts, so its writes already
 * find both. The exit code comes from the event loop, or is 1 when the start fails.
 */
#include <QApplication>

#include "editor/browse/ui/FileSelectorChooser.h"
#include "editor/shell/AppFolders.h"
#include "editor/shell/SecretStoreLibsecret.h"
#include "editor/shell/Services.h"
#include "editor/app/ui/EditorApp.h"
#include "editor/shell/ui/QtClipboard.h"
#include "editor/shell/ui/QtClock.h"
#include "editor/shell/ui/QtFileChooser.h"
#include "editor/shell/ui/QtHelp.h"
#include "editor/shell/ui/QtLauncher.h"
#include "editor/shell/ui/QtPrompter.h"
#include "editor/shell/ui/ScreenSize.h"
#include "platform/LocalTimeZone.h"
#include "platform/Registry.h"
#include "platform/WriterTemp.h"

int main(int argc, char** argv) {
  plat::PinLocalTimeZone();
  QApplication app(argc, argv);
  InstallScreenDesktopSize();
  QApplication::setOrganizationName(QStringLiteral("Orvalis Software"));
  QApplication::setApplicationName(QStringLiteral("Kalvero"));

  const CAppFolders folders = CAppFolders::FromEnvironment(QCoreApplication::applicationDirPath().toStdString());
  folders.Seed();
  // Every temporary a writer makes from here on is journalled.
  plat::SetWriterTempJournal(folders.UnfinishedWrites());
  plat::Registry registry("Kalvero");
  CQtPrompter prompter;
  CQtFileChooser folderChooser;
  CQtClipboard clipboard;
  CQtLauncher launcher;
  CQtHelp help(folders.ProgramFile("help"));
  // Choosers start in the data folder (the program folder may be read-only).
  CFileSelectorChooser files(folderChooser, &registry, &prompter, &help, folders.DataFolder());
  CQtClock clock;
  CSecretStoreLibsecret secrets;
  CServices services;
  // The table holds addresses of locals declared above the editor, so they outlive it.
  services.settings = &registry;
  services.prompter = &prompter;
  services.files = &files;
  services.clipboard = &clipboard;
  services.launcher = &launcher;
  services.help = &help;
  services.clock = &clock;
  services.secrets = &secrets;

  std::vector<std::string> arguments;
  for (const QString& arg : QCoreApplication::arguments().mid(1)) arguments.push_back(arg.toStdString());
  CEditorApp editor(services, folders);
  if (!editor.InitInstance(arguments)) return 1;
  // ExitInstance destroys the main frame, which writes its settings back, so the flush has to
  // follow it.
  const int rc = editor.ExitInstance(app.exec());
  registry.Flush();
  return rc;
}
