/*
 * Computes geometry for drawing code and writes no pixels: offset tables, clipped segments and
 * polygon outlines go back to the caller. For curves, Arc::Set turns a bounding rectangle and two
 * directions into centre, radii, step and a rising angle range. RingPolygon and ChordPolygon walk
 * that range, so Set must have returned true first.
 */
#include "imagelib/ops/PaintGeom.h"

#include <algorithm>
#include <new>
#include <utility>

#include "imagelib/ops/Vect.h"

namespace paintgeom {

namespace {
// Bits 1, 2, 4, 8: left of, above, right of, below the image; 0 is inside.
int OutCode(int64_t x, int64_t y, int maxX, int maxY) {
  int c = 0;
  if (x < 0) c |= 1;
  if (y < 0) c |= 2;
  if (x > maxX) c |= 4;
  if (y > maxY) c |= 8;
  return c;
}
constexpr double kPi2 = 6.283185307179586;
constexpr double kPi = 3.141592653589793;
// Ellipses larger than this are not traced (millions of points).
constexpr int64_t kMaxArcSize = int64_t(1) << 20;
}  // namespace

void RowOffsets(const CDib& d, int32_t* rows) {
  int h = d.Lines(), stride = d.BPL();
  bool topDown = d.Height() < 0;
  for (int y = 0; y < h; ++y) rows[y] = (topDown ? y : h - 1 - y) * stride;
}

int32_t* ColRowTables(const CDib& d, int bytesPerPixel) {
  int w = d.Width();
  int32_t* t = new (std::nothrow) int32_t[size_t(w) + size_t(d.Lines()) + 1];
  if (!t) return nullptr;
  for (int x = 0; x < w; ++x) t[x] = bytesPerPixel * x;
  RowOffsets(d, t + w);
  return t;
}

int PreClipLine(int& x1, int& y1, int& x2, int& y2, int maxX, int maxY) {
  // 64-bit intermediates: the products overflow 32 bits for far points.
  int64_t ax = x1, ay = y1, bx = x2, by = y2;
  int c2 = OutCode(bx, by, maxX, maxY);
  bool swapped = false;
  // Each pass moves end a, so an inside a first trades places with b, and swapped lets the
  // direction be restored. From (-10, 0) to (10, 20), the left edge gives y = 0 + 10 * 20 / 20 =
  // 10.
  for (int pass = 0; pass < 64; ++pass) {
    int c1 = OutCode(ax, ay, maxX, maxY);
    if (c1 == 0 && c2 == 0) {
      if (swapped) {
        std::swap(ax, bx);
        std::swap(ay, by);
      }
      x1 = int(ax);
      y1 = int(ay);
      x2 = int(bx);
      y2 = int(by);
      return 1;
    }
    // Both ends lie beyond the same edge. Getting past this test also keeps the divisors below
    // nonzero.
    if (c1 & c2) return 0;
    if (c1 == 0) {
      std::swap(ax, bx);
      std::swap(ay, by);
      c1 = c2;
      c2 = 0;
      swapped = !swapped;
    }
    int64_t dx = bx - ax, dy = by - ay;
    if (c1 & 1) {
      ay = ay - ax * dy / dx;
      ax = 0;
    }
    if (c1 & 4) {
      ay = ay + (maxX - ax) * dy / dx;
      ax = maxX;
    }
    if (c1 & 2) {
      ax = ax - ay * dx / dy;
      ay = 0;
    }
    if (c1 & 8) {
      ax = ax + (maxY - ay) * dx / dy;
      ay = maxY;
    }
  }
  return 0;
}

CPoly2D LineBody(int x1, int y1, int x2, int y2, int width) {
  CVect n(width / 2, 0);
  n.Rotate(CVect(0, 1).Angle(CVect(double(x2) - x1, double(y2) - y1)));
  CPoly2D p;
  p.AddVec(Round(x1 + n.x), Round(y1 + n.y));
  p.AddVec(Round(x1 - n.x), Round(y1 - n.y));
  p.AddVec(Round(x2 - n.x), Round(y2 - n.y));
  p.AddVec(Round(x2 + n.x), Round(y2 + n.y));
  return p;
}

plat::Rect CapRect(int x, int y, int width) {
  double h = width / 2.0;
  return {Round(x - h), Round(y - h), Round(x + h), Round(y + h)};
}

bool Arc::Set(int l, int t, int r, int b, int x3, int y3, int x4, int y4) {
  int64_t ww = int64_t(r) - l, hh = int64_t(b) - t;
  if (ww <= 0 || hh <= 0 || ww > kMaxArcSize || hh > kMaxArcSize) return false;
  w = int(ww);
  h = int(hh);
  cx = (double(l) + r) / 2;
  cy = (double(t) + b) / 2;
  rx = w / 2.0;
  ry = h / 2.0;
  // Radians per step, about one pixel along the longer radius: size 200 gives 0.01.
  s = 2.0 / std::max(w, h);
  a1 = AngleOf(x3, y3);
  a2 = AngleOf(x4, y4);
  // Directions less than a step apart mean the whole ellipse. Otherwise a2 must exceed a1 for the
  // tracing loops: 5 to 1 becomes 5 to 7.28.
  if (std::fabs(a1 - a2) < s) {
    a1 = 0;
    a2 = kPi2;
  } else if (a1 >= a2) {
    a2 += kPi2;
  }
  return true;
}

double Arc::AngleOf(int px, int py) const {
  double f = std::atan2(cy - py, px - cx);
  // The radii turn a direction into the ellipse parameter, and pi matches the signs in
  // EllipsePoint: straight right gives pi, which maps to cx + rx.
  return std::atan2(rx * std::sin(f), ry * std::cos(f)) + kPi;
}

CPoly2D RingPolygon(const Arc& arc, int width) {
  CPoly2D p;
  double orx = (arc.w + width) / 2.0, ory = (arc.h + width) / 2.0;
  double irx = (arc.w - width) / 2.0, iry = (arc.h - width) / 2.0;
  double a = arc.a1, x, y;
  for (; a <= arc.a2; a += arc.s) {
    EllipsePoint(arc.cx, arc.cy, orx, ory, a, x, y);
    p.AddVec(Round(x), Round(y));
  }
  // Returning along the inner radii joins both curves into one outline.
  for (; a >= arc.a1; a -= arc.s) {
    EllipsePoint(arc.cx, arc.cy, irx, iry, a, x, y);
    p.AddVec(Round(x), Round(y));
  }
  return p;
}

CPoly2D ChordPolygon(const Arc& arc, double rx, double ry) {
  CPoly2D p;
  double x, y;
  for (double a = arc.a1; a <= arc.a2; a += arc.s) {
    EllipsePoint(arc.cx, arc.cy, rx, ry, a, x, y);
    p.AddVec(Round(x), Round(y));
  }
  return p;
}

}  // namespace paintgeom
