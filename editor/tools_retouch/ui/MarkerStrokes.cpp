/*
 * Implements the marker's stroke interface by wrapping the image memory in a QImage. Each stroke
 * sets up its pen and shape in a lambda, and Paint runs it on a painter whose row order matches
 * the image coordinates. A missing buffer or a depth other than 24 bits makes a stroke return
 * false with nothing drawn.
 */
#include "editor/tools_retouch/ui/MarkerStrokes.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace {
QColor ToQColor(plat::ColorRef c) { return QColor(plat::RedOf(c), plat::GreenOf(c), plat::BlueOf(c)); }

QPen PenOf(int width, plat::ColorRef c) {
  // In Qt a pen of width 0 is cosmetic: one pixel wide under any transform.
  return QPen(ToQColor(c), width <= 1 ? 0 : width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

QPolygon ToQPolygon(const CPoly2D& p) {
  QPolygon q;
  for (const plat::Point& pt : p) q << QPoint(pt.x, pt.y);
  return q;
}

// Paints on the image's own memory when it is top-down, else on a top-down
// copy whose rows go back in reverse order.
bool Paint(CDib& image, const std::function<void(QPainter&)>& draw) {
  if (!image.Adr() || image.Bits() != 24) return false;
  const int h = std::abs(image.Height());
  const bool topDown = image.Height() < 0;
  // The QImage only borrows the memory, so painting on it changes the image directly. BGR888
  // matches the byte order of the pixels.
  QImage memory(image.Adr(), image.Width(), h, image.BPL(), QImage::Format_BGR888);
  if (memory.isNull()) return false;
  QImage flipped = topDown ? QImage() : memory.mirrored(false, true);
  QImage& view = topDown ? memory : flipped;  // painting a shared copy would detach it
  if (view.isNull()) return false;
  {
    QPainter p(&view);
    p.setRenderHint(QPainter::Antialiasing, false);
    draw(p);
  }
  if (!topDown)
    for (int y = 0; y < h; ++y)
      std::memcpy(image.Adr() + ptrdiff_t(h - 1 - y) * image.BPL(), view.constScanLine(y), size_t(3 * image.Width()));
  return true;
}
}  // namespace

bool CQtMarkerStrokes::Polygon(CDib& image, const CPoly2D& points, plat::ColorRef colour) {
  return Paint(image, [&](QPainter& p) {
    // The outline has the fill's colour, so the edge pixels belong to the shape.
    p.setPen(PenOf(0, colour));
    p.setBrush(ToQColor(colour));
    p.drawPolygon(ToQPolygon(points));
  });
}

bool CQtMarkerStrokes::Line(CDib& image, plat::Point a, plat::Point b, int width, plat::ColorRef colour) {
  return Paint(image, [&](QPainter& p) {
    p.setPen(PenOf(width, colour));
    p.drawLine(a.x, a.y, b.x, b.y);
  });
}

bool CQtMarkerStrokes::Ellipse(CDib& image, const plat::Rect& r, int width, plat::ColorRef colour) {
  return Paint(image, [&](QPainter& p) {
    p.setPen(PenOf(width, colour));
    p.setBrush(Qt::NoBrush);
    // Qt's outline reaches one pixel past the given size, hence the -1: left 10 and right 20 give
    // width 9 and columns 10 to 19 with a thin pen.
    p.drawEllipse(QRect(r.left, r.top, r.right - r.left - 1, r.bottom - r.top - 1));
  });
}

bool CQtMarkerStrokes::Polyline(CDib& image, const CPoly2D& points, int width, plat::ColorRef colour) {
  return Paint(image, [&](QPainter& p) {
    p.setPen(PenOf(width, colour));
    p.drawPolyline(ToQPolygon(points));
  });
}
