#include "platform/BitmapWindow.h"

#include <QApplication>
#include <QPainter>

#include "platform/WindowHandle.h"

namespace plat {

QWidget* ToWidget(HWnd h) {
  if (!h) return nullptr;
  QWidget* w = reinterpret_cast<QWidget*>(h);
  return QApplication::allWidgets().contains(w) ? w : nullptr;
}

BitmapWindow::BitmapWindow(QWidget* parent) : QWidget(parent) {}

QImage& BitmapWindow::Backing() {
  const QSize s = size().expandedTo(QSize(1, 1));
  if (backing_.size() != s) {
    QImage grown(s, QImage::Format_RGB32);
    grown.fill(Qt::white);
    if (!backing_.isNull()) {
      QPainter p(&grown);
      p.drawImage(0, 0, backing_);
    }
    backing_ = std::move(grown);
  }
  return backing_;
}

void BitmapWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, Backing());
}

void BitmapWindow::resizeEvent(QResizeEvent*) { Backing(); }

}  // namespace plat
