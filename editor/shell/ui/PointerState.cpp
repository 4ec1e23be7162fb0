/*
 * Answers reads of the mouse position and Ctrl key from one shared hook where its function is set,
 * and otherwise from Qt.
 */
#include "editor/shell/ui/PointerState.h"

#include <QCursor>
#include <QGuiApplication>

namespace {
PointerHook& Hook() {
  static PointerHook hook;
  return hook;
}
}  // namespace

QPoint CursorScreenPos() { return Hook().screenPos ? Hook().screenPos() : QCursor::pos(); }

bool IsCtrlDown() {
  if (Hook().ctrlDown) return Hook().ctrlDown();
  return QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier;
}

void SetPointerHook(PointerHook hook) { Hook() = std::move(hook); }
