#pragma once
// While an input waits for a click in the picture the menus stay usable:
// the menu bar and its open menus get their own input, and a command chosen
// in a menu (released on, or Enter on the active item) is handed back
// instead of triggered, the menus closed, so that the waiting input ends
// first and the command runs afterwards.
class QAction;
class QEvent;
class QObject;

enum class MenuInput { None, Pass, Chosen };
MenuInput TakeMenuInput(QObject* watched, QEvent* event, QAction*& chosen);

// Triggers the command once control is back in an event loop.
void TriggerLater(QAction* chosen);
