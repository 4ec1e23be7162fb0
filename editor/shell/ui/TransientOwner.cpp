/*
 * Decides which window another is transient for, on request or, through an event filter, when a
 * parentless dialog is shown. The filter takes the owner from AskingWindow(). Both ways work on
 * QWindow handles, so a widget that has no handle yet is left alone.
 */
#include "editor/shell/ui/TransientOwner.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include "editor/shell/ui/WidgetAtPoint.h"

void SetTransientOwner(QWidget* window, QWidget* owner) {
  if (!window) return;
  QWindow* own = window->windowHandle();
  if (!own) return;
  QWidget* top = owner ? owner->window() : nullptr;
  QWindow* ownerHandle = top && top != window ? top->windowHandle() : nullptr;
  if (own->transientParent() == ownerHandle) return;
  own->setTransientParent(ownerHandle);
  if (!ownerHandle || !window->isVisible()) return;  // written when it is shown
  auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->connection()) return;
  const auto to = xcb_window_t(ownerHandle->winId());
  xcb_change_property(x11->connection(), XCB_PROP_MODE_REPLACE, xcb_window_t(own->winId()), XCB_ATOM_WM_TRANSIENT_FOR,
                      XCB_ATOM_WINDOW, 32, 1, &to);
  // xcb only queues the request; without the flush the window manager could learn of the new owner
  // much later.
  xcb_flush(x11->connection());
}

QWidget* AskingWindow(QWidget* fallback) {
  if (fallback && fallback->isVisible()) return fallback->window();
  if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) return modal;
  if (QWidget* active = QApplication::activeWindow(); active && active->isVisible()) return active;
  return TopmostShownWindow();
}

bool COwnedWindows::eventFilter(QObject* watched, QEvent* event) {
  // Show comes before the window is mapped, when the hint is written.
  if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
  auto* w = static_cast<QWidget*>(watched);
  const Qt::WindowType type = w->windowType();
  if (!w->isWindow() || w->parentWidget() || (type != Qt::Dialog && type != Qt::Sheet && type != Qt::Tool)) return false;
  QWindow* own = w->windowHandle();
  // An owner set earlier, for example by SetTransientOwner(), is kept.
  if (!own || own->transientParent()) return false;
  QWidget* owner = AskingWindow();
  // AskingWindow() can return w itself, and a window can't be its own owner.
  if (owner && owner != w && owner->windowHandle()) own->setTransientParent(owner->windowHandle());
  // The dialog still needs its Show event, so it is passed on even after an owner was set.
  return false;
}
