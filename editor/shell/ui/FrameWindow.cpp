/*
 * Searches the application's top-level widgets for the main window on each call, keeping no
 * pointer that could outlive it.
 */
#include "editor/shell/ui/FrameWindow.h"

#include <QApplication>
#include <QThread>
#include <QWidget>

CFrameWindow* GetMainFrame() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!qobject_cast<QApplication*>(app) || QThread::currentThread() != app->thread()) return nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* frame = qobject_cast<CFrameWindow*>(w)) return frame;
  return nullptr;
}
