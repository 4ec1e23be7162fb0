/*
 * Shows an analog clock that a timer keeps moving. A timeout reads the local time and passes it to
 * SetTime, which asks for a repaint, and paintEvent then draws the picture Render builds. Render
 * works in two stages: background and hands go into a 24-bit CDib, where the polygons are
 * smoothed, and the result is copied to a QImage, on which QPainter adds the tick marks. The face
 * geometry is laid out anew on a resize.
 */
#include "editor/shell/ui/ClockCtrl.h"

#include <QPainter>
#include <QTime>

#include "imagelib/core/Dib.h"
#include "imagelib/ops/Paint24.h"
#include "imagelib/ops/Poly2D.h"

namespace {

plat::ColorRef ToRef(const QColor& c) { return plat::Rgb(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue())); }

void Frame3D(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
  p.setPen(topLeft);
  // drawLine includes both end points, so the top and left edges stop one pixel short and leave
  // the shared corners to the second colour.
  p.drawLine(r.left(), r.top(), r.right() - 1, r.top());
  p.drawLine(r.left(), r.top(), r.left(), r.bottom() - 1);
  p.setPen(bottomRight);
  p.drawLine(r.right(), r.top(), r.right(), r.bottom());
  p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
}

}  // namespace

CClockCtrl::CClockCtrl(QWidget* parent) : QWidget(parent) {
  timer_.setInterval(200);
  connect(&timer_, &QTimer::timeout, this, [this]() { TakeLocalTime(); });
  Run(true);
}

void CClockCtrl::SetTime(int hour, int minute, int second) {
  hour_ = hour;
  minute_ = minute;
  second_ = second;
  update();
}

void CClockCtrl::Run(bool on) {
  if (!on) {
    timer_.stop();
    return;
  }
  update();
  // A repeated Run(true) leaves a running timer undisturbed; a stopped one takes the time at once,
  // not 200 ms later.
  if (!timer_.isActive()) {
    TakeLocalTime();
    timer_.start();
  }
}

void CClockCtrl::TakeLocalTime() {
  const QTime t = QTime::currentTime();
  SetTime(t.hour() % 12, t.minute(), t.second());
}

void CClockCtrl::resizeEvent(QResizeEvent*) {
  face_.Layout(width(), height());
  update();
}

QImage CClockCtrl::Render() const {
  CClockFace face = face_;
  // A negative radius means the face has no layout yet; this const method lays out its own copy
  // and leaves the member alone.
  if (face.radiusX < 0) face.Layout(width(), height());
  const int w = std::max(1, width()), h = std::max(1, height());
  const QColor back = palette().color(QPalette::Button);
  CDib dib(w, h, 24);
  CPaint24 paint;
  QImage out(w, h, QImage::Format_RGB32);
  if (!paint.Init(dib)) {
    out.fill(back);
    return out;
  }
  CPaint24 tile;
  const bool tiled = tile_ && tile.Init(*tile_);
  const int tw = tiled ? tile_->Width() : 0, th = tiled ? std::abs(tile_->Height()) : 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      paint.SetPixel(x, y, tiled && tw > 0 && th > 0 ? tile.GetPixel(x % tw, y % th) : ToRef(back));
  plat::Point pts[4];
  const struct {
    int k;
    double length;
    plat::ColorRef colour;
  } hands[] = {{minute_, 0.8, plat::Rgb(0, 0, 128)}, {CClockFace::HourPosition(hour_, minute_), 0.5, plat::Rgb(64, 0, 0)}};
  for (const auto& hand : hands) {
    face.Hand(hand.k, hand.length, pts);
    CPoly2D poly;
    for (const plat::Point& p : pts) poly.Add(p);
    paint.SmoothFillPoly(poly, hand.colour, 1);
  }
  for (int y = 0; y < h; ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const plat::ColorRef c = paint.GetPixel(x, y);
      row[x] = qRgb(plat::RedOf(c), plat::GreenOf(c), plat::BlueOf(c));
    }
  }
  QPainter p(&out);
  const QColor light = palette().color(QPalette::Light), shadow = palette().color(QPalette::Dark);
  for (int k = 0; k < 60; ++k) {
    const plat::Point at = face.PointAt(k, 0.9);
    if (k % 5 == 0) {
      // With tickSize 4, s is 3 and the five-minute mark is a 6 x 6 square; the marks between are
      // 3 x 3.
      const int s = face.tickSize / 2 + 1;
      const QRect r(at.x - s, at.y - s, 2 * s, 2 * s);
      p.fillRect(r, back);
      Frame3D(p, r, light, shadow);
    } else {
      Frame3D(p, QRect(at.x - 1, at.y - 1, 3, 3), light, shadow);
    }
  }
  return out;
}

void CClockCtrl::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, Render());
}
