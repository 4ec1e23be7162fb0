#pragma once
// The view's handlers of the file, EXIF, e-mail, print, camera, external
// program, pane and history commands, and the view's context menu.
#include <functional>
#include <string>

class CMainFrame;
class QMenu;
class QWidget;

// The printer-output window (the layout that File/Print fills).
class IPrinterOutput {
 public:
  virtual ~IPrinterOutput() = default;
  virtual bool IsOpen() = 0;
  // Runs the print job of the open window.
  virtual void Print() = 0;
  // Creates the window as a modeless child of parent.
  virtual void Open(QWidget* parent) = 0;
  virtual void AddImage(const std::string& path) = 0;
};

// The printing module hands its window in; none: File/Print does nothing.
void SetPrinterOutputProvider(std::function<IPrinterOutput*(CMainFrame&)> provider);

void RegisterViewFileCommands();

// The view's context menu (resource 244) over the frame's actions, Undo and
// Redo labelled with the newest steps; the caller shows and deletes it.
QMenu* BuildViewContextMenu(CMainFrame& frame);
