#pragma once
// The one rule for a window with an owner: it is transient for the owner's
// window, so the window manager keeps it above that window and gives it the
// focus back. Qt writes the hint (WM_TRANSIENT_FOR on X) only when a dialog
// is shown; a window that changes owner while on the screen gets it here.
class QWidget;

// Makes owner's top-level window (null: none) the one window belongs to.
void SetTransientOwner(QWidget* window, QWidget* owner);
