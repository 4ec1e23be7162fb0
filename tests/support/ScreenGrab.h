#pragma once
// What a widget shows on the screen: the part of its window's backing store
// it covers, as last flushed. QWidget::grab() paints the widget afresh and
// so never sees a repaint that was not asked for; this does.
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

namespace testenv {

// As the screen shows it now, with the updates asked for still pending.
inline QImage OnScreenAsIs(QWidget* widget) {
  QWidget* top = widget->window();
  const QPoint at = widget->mapTo(top, QPoint(0, 0));
  return top->screen()
      ->grabWindow(top->winId(), at.x(), at.y(), widget->width(), widget->height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

inline QImage OnScreen(QWidget* widget) {
  QApplication::processEvents();  // the updates already asked for are flushed
  return OnScreenAsIs(widget);
}

// The largest difference of one colour channel between two images of the
// same size (255 when the sizes differ). Gradients painted into a grab and
// into the window may differ by one step.
inline int MaxChannelDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return 255;
  const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
  int most = 0;
  for (int row = 0; row < x.height(); ++row) {
    const QRgb* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
    const QRgb* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
    for (int col = 0; col < x.width(); ++col)
      most = std::max({most, std::abs(qRed(p[col]) - qRed(q[col])), std::abs(qGreen(p[col]) - qGreen(q[col])),
                       std::abs(qBlue(p[col]) - qBlue(q[col]))});
  }
  return most;
}

}  // namespace testenv
