#pragma once
// What a widget shows on the screen: the part of its window's backing store
// it covers, as last flushed. QWidget::grab() paints the widget afresh and
// so never sees a repaint that was not asked for; this does.
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace testenv {

inline QImage OnScreen(QWidget* widget) {
  QApplication::processEvents();  // the updates already asked for are flushed
  QWidget* top = widget->window();
  const QPoint at = widget->mapTo(top, QPoint(0, 0));
  return top->screen()
      ->grabWindow(top->winId(), at.x(), at.y(), widget->width(), widget->height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

}  // namespace testenv
