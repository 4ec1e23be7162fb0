/*
 * Turns a key press in a question box into a help request or a button click; F1 counts as taken
 * even when there is no window to send it to.
 */
#include "editor/shell/ui/BoxKeys.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QKeySequence>

bool HandleBoxKey(QDialog& box, const QKeyEvent& e, QWidget* asker, const std::vector<QAbstractButton*>& buttons) {
  if (e.key() == Qt::Key_F1 && e.modifiers() == Qt::NoModifier) {
    QWidget* to = asker ? asker : box.parentWidget();
    if (to) {
      QKeyEvent help(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
      QCoreApplication::sendEvent(to, &help);
    }
    return true;
  }
  if (e.modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)) return false;
  for (QAbstractButton* button : buttons) {
    if (!button || !button->isEnabled()) continue;
    const QKeySequence letter = QKeySequence::mnemonic(button->text());
    // mnemonic() gives Alt plus the letter, so only the key part is compared: "&Yes" yields Alt+Y,
    // and a plain Y matches it.
    if (!letter.isEmpty() && letter[0].key() == Qt::Key(e.key())) {
      button->click();
      return true;
    }
  }
  return false;
}
