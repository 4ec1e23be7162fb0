/*
 * Waits for one event type with a filter on the application object, which sees events before their
 * receivers do. Start() installs the filter, eventFilter() sorts what comes in, and Finish()
 * undoes the set-up and reports the result. Run() adds a nested event loop, on which the two
 * blocking WaitForMessage() functions are built.
 */
#include "editor/shell/ui/WaitForMessage.h"

#include <QAction>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>

#include "editor/shell/ui/MenuChoice.h"

namespace {

bool IsInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::ContextMenu:
      return true;
    default:
      return false;
  }
}

bool IsMouse(QEvent::Type type) {
  return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick;
}

}  // namespace

CWaitForMessage::CWaitForMessage(QEvent::Type awaited, const QCursor* cursor, bool allowEscape, QObject* parent)
    : QObject(parent), awaited_(awaited), allowEscape_(allowEscape) {
  if (cursor) cursor_ = *cursor;
}

CWaitForMessage::~CWaitForMessage() {
  // Ending the wait here keeps the filter and the override cursor from outliving the object;
  // Finished(false) is still emitted.
  if (waiting_) Finish(false);
}

void CWaitForMessage::Start() {
  if (waiting_ || !QCoreApplication::instance()) return;
  waiting_ = true;
  result_ = false;
  if (cursor_) QGuiApplication::setOverrideCursor(*cursor_);
  QCoreApplication::instance()->installEventFilter(this);
}

bool CWaitForMessage::Run() {
  Start();
  // Without an application object Start() installs nothing, and no filter would ever quit the
  // loop.
  if (!waiting_) return result_;
  QEventLoop loop;
  loop_ = &loop;
  loop.exec();
  loop_ = nullptr;
  return result_;
}

bool CWaitForMessage::eventFilter(QObject* watched, QEvent* event) {
  if (!waiting_) return QObject::eventFilter(watched, event);
  const QEvent::Type type = event->type();
  QAction* chosen = nullptr;
  // Menus are asked first, so a press meant for a menu is not taken as the awaited press.
  switch (TakeMenuInput(watched, event, chosen)) {
    case MenuInput::Pass: return false;
    case MenuInput::Chosen:
      // The wait ends before the command is queued, so the command runs without this filter
      // swallowing its input.
      Finish(false);
      TriggerLater(chosen);
      return true;
    case MenuInput::None: break;
  }
  if (type == awaited_) {
    // A window hands its mouse event on to the widget below: taken there,
    // the widgets keep track of the button (a drag's moves and release that
    // follow a press reach the widget it went down on).
    if (!watched->isWidgetType() && IsMouse(type)) return false;
    // The filter is gone and Finished has been emitted by the time the step runs, so the step may
    // open an event loop of its own.
    Finish(true);
    if (onAwaited_) onAwaited_(*event);
    return true;
  }
  if (!IsInput(type)) return false;
  if (type == QEvent::MouseMove && cursor_) QGuiApplication::changeOverrideCursor(*cursor_);
  if (allowEscape_ && type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
    Finish(false);
  return true;
}

void CWaitForMessage::Finish(bool result) {
  waiting_ = false;
  result_ = result;
  // The application object can already be gone when the destructor ends the wait.
  if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
  // Override cursors form a stack, so this one restore must match the one set in Start().
  if (cursor_) QGuiApplication::restoreOverrideCursor();
  if (loop_) loop_->quit();
  emit Finished(result);
}

bool WaitForMessage(QEvent::Type awaited, const QCursor* cursor, bool allowEscape) {
  CWaitForMessage wait(awaited, cursor, allowEscape);
  return wait.Run();
}

bool WaitForMessage(QEvent::Type awaited, const QCursor* cursor, bool allowEscape,
                    std::function<void(QEvent&)> onAwaited) {
  CWaitForMessage wait(awaited, cursor, allowEscape);
  wait.OnAwaited(std::move(onAwaited));
  return wait.Run();
}
