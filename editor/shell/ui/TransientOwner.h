#pragma once
// The one rule for a window with an owner: it is transient for the owner's
// window, so the window manager keeps it above that window and gives it the
// focus back. Qt writes the hint (WM_TRANSIENT_FOR on X) only when a dialog
// is shown; a window that changes owner while on the screen gets it here.
#include <QObject>

class QWidget;

// Makes owner's top-level window (null: none) the one window belongs to.
void SetTransientOwner(QWidget* window, QWidget* owner);

// The window a box, question or chooser asked now belongs to: fallback
// when it is visible (the window the caller names), else the modal dialog
// (it blocks every other window), else the active window, else (the asking
// window has closed) the program's topmost shown window. Null when no
// window of the program is shown.
QWidget* AskingWindow(QWidget* fallback = nullptr);

// Installed on the application: a dialog shown without an owner (made with
// no parent) becomes transient for the window it is asked for before the
// window manager sees it, so no window of the program is left to Qt's
// hidden group leader.
class COwnedWindows : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
