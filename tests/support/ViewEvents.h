#pragma once
// Mouse and key input sent straight to a widget, with the modifiers a test
// names, and a step run once the next local event loop turns.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace testenv {

inline void SendMouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button = Qt::LeftButton,
                      Qt::KeyboardModifiers mods = Qt::NoModifier) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonPress || type == QEvent::MouseMove ? Qt::MouseButtons(button)
                                                                                             : Qt::NoButton;
  const QPointF at(p);
  QMouseEvent e(type, at, w->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, held, mods);
  QApplication::sendEvent(w, &e);
}
inline void Press(QWidget* w, QPoint p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {}) {
  SendMouse(w, QEvent::MouseButtonPress, p, b, m);
}
inline void Release(QWidget* w, QPoint p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {}) {
  SendMouse(w, QEvent::MouseButtonRelease, p, b, m);
}
inline void Move(QWidget* w, QPoint p, Qt::KeyboardModifiers m = {}) { SendMouse(w, QEvent::MouseMove, p, Qt::NoButton, m); }
inline void Key(QWidget* w, int key, Qt::KeyboardModifiers m = {}) {
  QKeyEvent e(QEvent::KeyPress, key, m);
  QApplication::sendEvent(w, &e);
}
// Runs step from the event loop the code under test is about to enter.
inline void Later(std::function<void()> step) { QTimer::singleShot(0, qApp, std::move(step)); }

}  // namespace testenv
