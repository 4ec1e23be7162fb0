#include "editor/shell/ui/TypedValue.h"

#include <QFocusEvent>

CTypedValue::CTypedValue(QLineEdit* edit, std::function<bool(const QString&)> take,
                         std::function<void(QLineEdit* keep)> show)
    : QObject(edit), edit_(edit), take_(std::move(take)), show_(std::move(show)), shown_(edit->text()) {
  connect(edit, &QLineEdit::textEdited, this, &CTypedValue::Typed);
  connect(edit, &QLineEdit::returnPressed, this, &CTypedValue::Left);
  edit->installEventFilter(this);
  // A text set by the program (not typed) shows the value in effect.
  connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (edit_->isModified()) return;
    shown_ = text;
    off_ = false;
  });
}

void CTypedValue::Typed(const QString& text) {
  if (take_(text))
    off_ = false;
  else if (take_(shown_))
    off_ = true;
  else
    return;
  show_(edit_);
}

bool CTypedValue::eventFilter(QObject* watched, QEvent* event) {
  // Focus moved on within the window (Tab, a click, a shortcut); not a popup,
  // another window or a window going down, which hides or clears it.
  if (watched == edit_ && event->type() == QEvent::FocusOut) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason ||
        reason == Qt::ShortcutFocusReason)
      Left();
  }
  return false;
}

void CTypedValue::Left() {
  if (off_) show_(nullptr);
  off_ = false;
  shown_ = edit_->text();
}

void ConnectTypedValue(QLineEdit* edit, std::function<bool(const QString&)> take,
                       std::function<void(QLineEdit* keep)> show) {
  new CTypedValue(edit, std::move(take), std::move(show));
}
