#pragma once
// The mouse position and the Ctrl key as the status bar and the window
// helpers read them: the system's, unless a test has put its own in place.
#include <QPoint>
#include <functional>

struct PointerHook {
  std::function<QPoint()> screenPos;  // empty: QCursor::pos()
  std::function<bool()> ctrlDown;     // empty: the keyboard's modifiers
};

QPoint CursorScreenPos();
bool IsCtrlDown();
// Replaces the hook; a default-constructed one brings the system's back.
void SetPointerHook(PointerHook hook);
