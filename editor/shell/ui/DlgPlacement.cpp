#include "editor/shell/ui/DlgPlacement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>

#include "editor/shell/WindowRects.h"

namespace {
plat::Rect OuterRect(const QWidget* w) {
  const QRect r = w->frameGeometry();
  return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

QMargins FrameMargins(const QWidget* w) {
  const QRect outer = w->frameGeometry(), inner = w->geometry();
  return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
          outer.bottom() - inner.bottom()};
}

// The frame a window of the program gets. A dialog that was not shown yet
// has none: then the frame of a shown top-level window (the main window)
// stands for it, as the window manager frames them alike.
QMargins ExpectedFrame(const QWidget* dialog) {
  const QMargins own = FrameMargins(dialog);
  if (!own.isNull() || dialog->isVisible()) return own;
  for (const QWidget* w : QApplication::topLevelWidgets()) {
    if (w == dialog || !w->isVisible() || w->isMinimized()) continue;
    const QMargins m = FrameMargins(w);
    if (!m.isNull()) return m;
  }
  return {};
}
}  // namespace

void RestoreDlgPlacement(QWidget* dialog, const std::string& key, const plat::SettingsStore& store) {
  if (!dialog) return;
  plat::Rect r = ReadDlgPlacement(store, key, OuterRect(dialog));
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QSize size = screen->geometry().size();
    r = KeepRectInside(r, {0, 0, size.width(), size.height()});
  }
  // The stored rectangle is the outer one: the client area lies inside the
  // frame, so a dialog opens where it was, at the same size.
  const QMargins frame = ExpectedFrame(dialog);
  dialog->setGeometry(r.left + frame.left(), r.top + frame.top(), r.right - r.left - frame.left() - frame.right(),
                      r.bottom - r.top - frame.top() - frame.bottom());
}

void SaveDlgPlacement(const QWidget* dialog, const std::string& key, plat::SettingsStore& store) {
  if (dialog) WriteDlgPlacement(store, key, OuterRect(dialog));
}
