/*
 * Lays out a 4:3 test sheet of targets and a grid, and can print it as a single page.
 * PrintReferenceSheet turns the device's resolution into pixels per millimetre and hands its
 * painter to DrawReferenceSheet, which sizes the sheet first and then places everything by those
 * scales. x and y keep separate scales, so the circles stay round on paper when the two
 * resolutions differ.
 */
#include "editor/tools_tone/ui/RefSheetPrint.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QPolygonF>
#include <QPrinter>

#include "editor/shell/KalveroStrings.h"

namespace {
// The sheet's size inside the printable area: the long side 4/3 of the
// short one, along the area's longer direction.
void SheetSize(int w, int h, int& sw, int& sh) {
  // A 1200 x 800 area gives 1066 x 800. At 1000 x 900 a width of 1200 would not fit, so the width
  // leads and gives 1000 x 750. A square area takes the other branch.
  if (w > h) {
    sh = h;
    sw = 4 * h / 3;
    if (sw > w) {
      sw = w;
      sh = 3 * w / 4;
    }
  } else {
    sw = w;
    sh = 4 * w / 3;
    if (sh > h) {
      sh = h;
      sw = 3 * h / 4;
    }
  }
}

void Target(QPainter& p, double cx, double cy, double mx, double my) {
  p.setPen(QPen(Qt::black, mx));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(cx, cy), 5 * mx, 5 * my);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  const double rx = 5 * mx, ry = 5 * my;
  const QPointF c(cx, cy);
  p.drawPolygon(QPolygonF({c, QPointF(cx - mx / 2, cy - ry), QPointF(cx + mx / 2, cy - ry)}));
  p.drawPolygon(QPolygonF({c, QPointF(cx - mx / 2, cy + ry), QPointF(cx + mx / 2, cy + ry)}));
  p.drawPolygon(QPolygonF({c, QPointF(cx - rx, cy - my / 2), QPointF(cx - rx, cy + my / 2)}));
  p.drawPolygon(QPolygonF({c, QPointF(cx + rx, cy - my / 2), QPointF(cx + rx, cy + my / 2)}));
}
}  // namespace

void DrawReferenceSheet(QPainter& p, int width, int height, double mx, double my) {
  int w = 0, h = 0;
  SheetSize(width, height, w, h);
  p.setRenderHint(QPainter::Antialiasing);
  const double xs[3] = {6 * mx, w / 2.0, w - 6 * mx}, ys[3] = {6 * my, h / 2.0, h - 6 * my};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      if (i != 1 || j != 1) Target(p, xs[i], ys[j], mx, my);
  QPen pen(Qt::black);
  pen.setCosmetic(true);
  pen.setWidth(0);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  // With antialiasing off and a cosmetic pen, each grid line stays one device pixel wide at any
  // resolution.
  p.setRenderHint(QPainter::Antialiasing, false);
  const int left = int(11 * mx), top = int(11 * my), right = w - int(11 * mx), bottom = h - int(11 * my);
  for (int i = 0; i <= 10; ++i) {
    // Multiplying before dividing keeps rounding from adding up: i = 10 lands exactly on right and
    // bottom.
    const int x = left + i * (right - left) / 10, y = top + i * (bottom - top) / 10;
    p.drawLine(x, top, x, bottom);
    p.drawLine(left, y, right, y);
  }
}

bool PrintReferenceSheet(QPagedPaintDevice& device) {
  // The name has to be set before begin, which starts the print job.
  if (auto* printer = dynamic_cast<QPrinter*>(&device))
    printer->setDocName(QString::fromStdString(KalveroStrings().Get(137)));
  QPainter p;
  if (!p.begin(&device)) return false;
  const double mx = device.logicalDpiX() / 25.4, my = device.logicalDpiY() / 25.4;
  DrawReferenceSheet(p, device.width(), device.height(), mx, my);
  return p.end();
}
