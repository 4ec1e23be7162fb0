#include "editor/shell/ui/SelectOnOpen.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>

namespace {
const char kOpened[] = "kalveroOpenedUnfocused";

// The field whose text a key typed in w replaces: w, or the spin box or
// editable list whose line w is; null for a control without a line of text.
QWidget* TypedField(QWidget* w) {
  if (qobject_cast<QLineEdit*>(w) && w->parentWidget() &&
      (qobject_cast<QAbstractSpinBox*>(w->parentWidget()) || qobject_cast<QComboBox*>(w->parentWidget())))
    w = w->parentWidget();
  if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) return spin->isReadOnly() ? nullptr : w;
  if (auto* box = qobject_cast<QComboBox*>(w)) return box->isEditable() && box->lineEdit() ? w : nullptr;
  if (auto* line = qobject_cast<QLineEdit*>(w)) return line->isReadOnly() ? nullptr : w;
  return nullptr;
}

void SelectText(QWidget* field) {
  if (auto* spin = qobject_cast<QAbstractSpinBox*>(field))
    spin->selectAll();
  else if (auto* box = qobject_cast<QComboBox*>(field))
    box->lineEdit()->selectAll();
  else if (auto* line = qobject_cast<QLineEdit*>(field))
    line->selectAll();
}
}  // namespace

bool CSelectOnOpen::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show) {
    if (auto* w = qobject_cast<QWidget*>(watched); w && w->isWindow()) w->setProperty(kOpened, true);
  } else if (event->type() == QEvent::FocusIn) {
    auto* w = qobject_cast<QWidget*>(watched);
    QWidget* window = w ? w->window() : nullptr;
    if (!window || !window->property(kOpened).toBool()) return false;
    // A click puts the caret where it was clicked, and ends the opening.
    const bool click = static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason;
    QWidget* field = TypedField(w);
    if (!field && !click) return false;  // a list or button first: the field may follow
    window->setProperty(kOpened, QVariant());
    if (field && !click) SelectText(field);
  }
  return QObject::eventFilter(watched, event);
}
