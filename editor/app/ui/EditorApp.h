#pragma once
// The program's start and end: maintenance requests left in the settings,
// the language, the main frame, the command line, the window shown.
#include <QTranslator>
#include <memory>
#include <string>
#include <vector>

#include "editor/automation/ExtensionManager.h"
#include "editor/shell/AppFolders.h"
#include "editor/shell/CommandLine.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/shell/Services.h"

class CMainFrame;
class CReducedJpeg;

class CEditorApp {
 public:
  CEditorApp(const CServices& services, CAppFolders folders);
  ~CEditorApp();

  // The start-up sequence with the program's arguments (without the program
  // name); false ends the program before the event loop.
  bool InitInstance(const std::vector<std::string>& arguments);
  int ExitInstance(int result);

  // German (7) or English (9) texts for the toolbars and Qt's own dialogs.
  void LoadLanguageModule(int language);
  // 7 when the system's language is German, else 9.
  static int DefaultLanguage();

  CMainFrame* Frame() const { return frame_.get(); }
  CProgramSettings& Settings() { return settings_; }
  // Runs the full-screen viewer of a command-line start; IDOK goes on to
  // the editor with the viewer's current index. Tests replace it.
  std::function<int(std::vector<std::string>& files, int& current)> runFullScreen;
  // Set when the command line's viewer ended the program.
  bool QuitRequested() const { return quit_; }

 private:
  void ApplyCommandLine(const CommandLineStart& start);
  // The window on the screen and the image to edit shown from a reduced
  // decode.
  void ShowFirstPaint(const std::string& file);

  CServices services_;
  CAppFolders folders_;
  CProgramSettings settings_;
  std::unique_ptr<CMainFrame> frame_;
  std::unique_ptr<CReducedJpeg> earlyPreview_;  // until the first paint takes it
  QTranslator translator_;
  bool translatorInstalled_ = false;
  bool quit_ = false;
};
