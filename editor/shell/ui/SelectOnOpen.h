#pragma once
// A window opens with the text of its focused field selected, as dialogs
// do: a number typed at once replaces the field's value instead of being
// added to it. Only the first field focused after the window is shown, by
// the keyboard or the program, is selected; a click into it places the
// caret, and a window the user returns to keeps what he left.
#include <QObject>

class CSelectOnOpen : public QObject {
 public:
  explicit CSelectOnOpen(QObject* parent = nullptr) : QObject(parent) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
