#pragma once
// The main window as every layer sees it: the services, folders, settings
// and favourites it holds, its commands and actions, the tool windows it
// keeps track of and its status bar. Each layer above adds what it owns
// (CBrowseFrame, CViewFrame, CToneFrame, CToolFrame); the app layer's
// CMainFrame is the one window that implements them all.
#include <QMainWindow>
#include <string>
#include <vector>

#include "editor/shell/AppFolders.h"
#include "editor/shell/PathFavorites.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/shell/Services.h"
#include "platform/BitmapTypes.h"

class CDib;
class CMainStatusBar;
class QAction;
class QDockWidget;

class CFrameWindow : public QMainWindow {
  Q_OBJECT
 public:
  using QMainWindow::QMainWindow;

  virtual const CServices& Services() const = 0;
  virtual const CAppFolders& Folders() const = 0;
  virtual CProgramSettings& Settings() = 0;
  virtual CPathFavorites& Favorites() = 0;
  // The folder last read from the folder tree.
  virtual std::string& CurrentFolder() = 0;

  // The command's action, shared by menus, toolbars and context menus.
  virtual QAction* Action(int id) const = 0;
  // Runs a command: the view first, then the frame.
  virtual void OnCommand(int id) = 0;
  // Enables and ticks the actions by their rules.
  virtual void UpdateCommandUI() = 0;

  // The image view's widget (null without one).
  virtual QWidget* ViewWidget() const = 0;
  // Refreshes the status panes the flags name from the active image view.
  virtual void UpdateStatusBar(int flags, plat::ColorRef colour) = 0;
  // The status bar installed with setStatusBar, when it is the main one.
  virtual CMainStatusBar* MainStatusBar() const = 0;

  // True while a retouch tool, a registered tool window or the
  // reference-point window is open.
  virtual bool IsToolWindowActive() const = 0;
  // Registers or forgets another modeless tool window.
  virtual void SetToolWindow(QWidget* window, bool open) = 0;
  virtual void SetCameraPane(QDockWidget* pane) = 0;
  virtual QDockWidget* CameraPane() const = 0;
  virtual void SetReferencePointWindow(QWidget* window) = 0;
  virtual QWidget* ReferencePointWindow() const = 0;

  virtual void LoadMacroNames() = 0;
  virtual const std::vector<std::string>& MacroNames() const = 0;
  virtual CDib& BackgroundImage() = 0;
};

// The main window on the user-interface thread; null elsewhere and before
// it exists, and so is everything reached through it.
CFrameWindow* GetMainFrame();
