#include "editor/shell/ui/StatusPrompt.h"

#include <QMainWindow>
#include <QStatusBar>

#include "editor/shell/ToolbarTexts.h"

namespace {
QStatusBar* BarOf(QWidget* window) {
  auto* main = qobject_cast<QMainWindow*>(window);
  return main ? main->statusBar() : nullptr;
}
}  // namespace

CStatusPrompt::CStatusPrompt(QWidget* widget, int textId) : window_(widget ? widget->window() : nullptr) {
  Show(textId);
}

CStatusPrompt::~CStatusPrompt() {
  if (QStatusBar* bar = BarOf(window_)) bar->clearMessage();
}

void CStatusPrompt::Show(int textId) {
  if (QStatusBar* bar = BarOf(window_)) bar->showMessage(QString::fromStdString(ToolbarText(textId)));
}
