#include "editor/shell/ui/DlgPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "editor/shell/WindowRects.h"

namespace {
plat::Rect OuterRect(const QWidget* w) {
  const QRect r = w->frameGeometry();
  return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}
}  // namespace

void RestoreDlgPlacement(QWidget* dialog, const std::string& key, const plat::SettingsStore& store) {
  if (!dialog) return;
  plat::Rect r = ReadDlgPlacement(store, key, OuterRect(dialog));
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QSize size = screen->geometry().size();
    r = KeepRectInside(r, {0, 0, size.width(), size.height()});
  }
  // The frame's own thickness, to size the client area from the outer size.
  const QSize frame = dialog->frameGeometry().size() - dialog->geometry().size();
  dialog->resize(r.right - r.left - frame.width(), r.bottom - r.top - frame.height());
  dialog->move(r.left, r.top);
}

void SaveDlgPlacement(const QWidget* dialog, const std::string& key, plat::SettingsStore& store) {
  if (dialog) WriteDlgPlacement(store, key, OuterRect(dialog));
}
