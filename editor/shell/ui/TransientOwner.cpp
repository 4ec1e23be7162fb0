#include "editor/shell/ui/TransientOwner.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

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
  xcb_flush(x11->connection());
}
