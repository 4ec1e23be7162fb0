#pragma once
// Shows a widget, lets it settle (background loading, first paints) and
// saves a grab of its frame from the screen.
#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QString>
#include <QWidget>

namespace screens {

inline void Shoot(QWidget& w, const QString& file, int settleMs = 400) {
  w.show();
  w.raise();
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < settleMs) QApplication::processEvents(QEventLoop::AllEvents, 20);
  const QRect g = w.frameGeometry();
  QApplication::primaryScreen()->grabWindow(0, g.x(), g.y(), g.width(), g.height()).save(file);
}

}  // namespace screens
