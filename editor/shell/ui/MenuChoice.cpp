/*
 * Sorts the input events of menus for a caller that filters events, and picks out the one that
 * chooses a command.
 */
#include "editor/shell/ui/MenuChoice.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>

MenuInput TakeMenuInput(QObject* watched, QEvent* event, QAction*& chosen) {
  if (qobject_cast<QMenuBar*>(watched)) return MenuInput::Pass;
  auto* menu = qobject_cast<QMenu*>(watched);
  if (!menu) return MenuInput::None;
  QAction* a = nullptr;
  if (event->type() == QEvent::MouseButtonRelease) {
    a = menu->actionAt(static_cast<QMouseEvent*>(event)->position().toPoint());
  } else if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) a = menu->activeAction();
  }
  // Submenu entries, separators and disabled items go to the menu, which handles them itself.
  if (!a || a->menu() || a->isSeparator() || !a->isEnabled()) return MenuInput::Pass;
  // Written for Chosen alone; with other results the caller's pointer keeps its value.
  chosen = a;
  while (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) popup->close();
  return MenuInput::Chosen;
}

void TriggerLater(QAction* chosen) {
  // The action is the receiver of the queued call, so the call is dropped if the action is
  // destroyed first.
  if (chosen) QMetaObject::invokeMethod(chosen, &QAction::trigger, Qt::QueuedConnection);
}
