/*
 * Keeps a message in a main window's status bar for the lifetime of an object. The constructor
 * installs an event filter and shows the text; the destructor undoes both, with tips_ telling it
 * whether there is anything to undo.
 */
#include "editor/shell/ui/StatusPrompt.h"

#include <QEvent>
#include <QMainWindow>
#include <QStatusBar>

#include "editor/shell/ToolbarTexts.h"

namespace {

QStatusBar* BarOf(QWidget* window) {
  auto* main = qobject_cast<QMainWindow*>(window);
  return main ? main->statusBar() : nullptr;
}

class TipFilter : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* e) override {
    // True stops the event here, before QMainWindow would write the tip over the message.
    return e->type() == QEvent::StatusTip || QObject::eventFilter(watched, e);
  }
};

}  // namespace

CStatusPrompt::CStatusPrompt(QWidget* widget, int textId) : window_(widget ? widget->window() : nullptr) {
  if (!BarOf(window_)) return;
  tips_ = std::make_unique<TipFilter>();
  window_->installEventFilter(tips_.get());
  Show(textId);
}

CStatusPrompt::~CStatusPrompt() {
  if (!tips_) return;
  window_->removeEventFilter(tips_.get());
  BarOf(window_)->clearMessage();
}

void CStatusPrompt::Show(int textId) {
  if (QStatusBar* bar = BarOf(window_)) bar->showMessage(QString::fromStdString(ToolbarText(textId)));
}
