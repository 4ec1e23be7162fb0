/*
 * Finds the main window afresh on each call and reaches the view, tree and list through it, so no
 * pointer is kept here that could outlive the window.
 */
#include "editor/shell/ui/FrameAccess.h"

#include <QApplication>
#include <QThread>
#include <QWidget>

#include "editor/browse/ui/ComputerTree.h"
#include "editor/shell/ui/MainFrame.h"

CMainFrame* GetMainFrame() {
  QCoreApplication* app = QCoreApplication::instance();
  // The cast also fails for a null application, so app->thread() is called only on a live one.
  if (!qobject_cast<QApplication*>(app) || QThread::currentThread() != app->thread()) return nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* frame = qobject_cast<CMainFrame*>(w)) return frame;
  return nullptr;
}

CChildView* GetActiveImageView() {
  CMainFrame* frame = GetMainFrame();
  return frame ? frame->ActiveView() : nullptr;
}

CComputerTree* GetComputerTree() {
  CMainFrame* frame = GetMainFrame();
  return frame ? frame->ComputerTree() : nullptr;
}

CComputerList* GetComputerList() {
  CMainFrame* frame = GetMainFrame();
  return frame ? frame->ComputerList() : nullptr;
}

const char* GetCurrentFolder() {
  CMainFrame* frame = GetMainFrame();
  if (!frame) return "";
  // Refreshes the frame's own string, which keeps the returned pointer valid after this function
  // ends.
  if (CComputerTree* tree = frame->ComputerTree()) frame->CurrentFolder() = tree->CurrentPath();
  return frame->CurrentFolder().c_str();
}
