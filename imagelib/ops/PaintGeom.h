#pragma once
// Geometry shared by the drawing surfaces: line clipping and stepping, the
// distance weight and the 16.16 splat of anti-aliased points, the
// anti-aliased line, the ellipse arcs and the polygons of thick lines, rings
// and chords. The surfaces supply the pixel writes.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "imagelib/ops/LineStep.h"
#include "imagelib/ops/Poly2D.h"

namespace paintgeom {

// Cohen-Sutherland clip of a segment to 0..maxX, 0..maxY in integer
// arithmetic; 0 when nothing of it is inside.
int PreClipLine(int& x1, int& y1, int& x2, int& y2, int maxX, int maxY);

// Blend weight 0..255 of a pixel at distance d from an anti-aliased line.
inline int DistanceWeight(double d) {
  double f = 1 - std::fabs(d) * 2 / 3;
  return int(f * f * 255 + 0.5);
}

// Clipped one-pixel line, the end point not drawn.
template <class Set>
void Line(int x1, int y1, int x2, int y2, int maxX, int maxY, Set&& set) {
  if (!PreClipLine(x1, y1, x2, y2, maxX, maxY)) return;
  StepLine(x1, y1, x2, y2, [&](int x, int y) {
    if (x >= 0 && x <= maxX && y >= 0 && y <= maxY) set(x, y);
  });
}

// The nine-sample splat of an anti-aliased point at (x, y): blend(px, py, a)
// with a in 0..65536 for each pixel it touches, in order.
template <class Blend>
void Splat(double x, double y, int maxX, int maxY, Blend&& blend) {
  // Points this far out touch no image (and would overflow the fixed point).
  if (!(std::fabs(x) < 2147483647.0 && std::fabs(y) < 2147483647.0)) return;
  int64_t X = int64_t(x * 65536 + 0.5), Y = int64_t(y * 65536 + 0.5);
  for (int j = -32768; j <= 32768; j += 32768) {
    for (int i = -32768; i <= 32768; i += 32768) {
      int64_t sx = X + i, sy = Y + j;
      int64_t px = (sx + 32768) >> 16, py = (sy + 32768) >> 16;
      if (px < 0 || px > maxX || py < 0 || py > maxY) continue;
      int64_t fx = sx - px * 65536, fy = sy - py * 65536;
      int64_t ax = 32768 - fx, bx = 32768 + fx, ay = 32768 - fy, by = 32768 + fy;
      int cx0 = px - 1 < 0 ? 0 : int(px - 1), cy0 = py - 1 < 0 ? 0 : int(py - 1);
      blend(cx0, cy0, int((ax * ay + 32768) >> 16));
      blend(int(px), cy0, int((bx * ay + 32768) >> 16));
      blend(cx0, int(py), int((ax * by + 32768) >> 16));
      blend(int(px), int(py), int((bx * by + 32768) >> 16));
    }
  }
}

// The three-pixel-wide anti-aliased line of a slanted segment (not
// horizontal or vertical): intensify(x, y, distance) for each pixel.
template <class Intensify>
void AALine(int x1, int y1, int x2, int y2, Intensify&& intensify) {
  int64_t dx = int64_t(x2) - x1, dy = int64_t(y2) - y1;
  int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  double inv = 1 / (2 * std::sqrt(double(adx * adx + ady * ady)));
  int sx = dx >= 0 ? 1 : -1, sy = dy >= 0 ? 1 : -1;
  int x = x1, y = y1;
  bool xMajor = ady < adx;
  int64_t major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
  int64_t D = 2 * minor - major, incE = 2 * minor, incNE = 2 * (minor - major), v = 0;
  double k = 2 * double(major) * inv;
  for (int64_t i = 0; i < major; ++i) {
    double dv = double(v) * inv;
    intensify(x, y, dv);
    if (xMajor) {
      intensify(x, y + sy, k - dv);
      intensify(x, y - sy, k + dv);
    } else {
      intensify(x + sx, y, k - dv);
      intensify(x - sx, y, k + dv);
    }
    if (D < 0) {
      v = D + major;
      D += incE;
    } else {
      v = D - major;
      D += incNE;
      if (xMajor)
        y += sy;
      else
        x += sx;
    }
    if (xMajor)
      x += sx;
    else
      y += sy;
  }
}

// The body of a thick line: start + n, start - n, end - n, end + n with n
// perpendicular to the line, of length width / 2 (integer).
CPoly2D LineBody(int x1, int y1, int x2, int y2, int width);
// The rectangle around an end cap: (x - h + 0.5, ..., y + h + 0.5)
// truncated, h = width / 2.
plat::Rect CapRect(int x, int y, int width);

// The ellipse and angle range of an arc or chord in (l, t)-(r, b) from the
// direction of (x3, y3) to that of (x4, y4), counter-clockwise on screen.
struct Arc {
  // False for a rectangle without area, or one too large to trace.
  bool Set(int l, int t, int r, int b, int x3, int y3, int x4, int y4);
  double AngleOf(int px, int py) const;
  double cx, cy, rx, ry, s, a1, a2;
  int w, h;
};
// The point of angle a on the ellipse with radii (rx, ry) around (cx, cy).
inline void EllipsePoint(double cx, double cy, double rx, double ry, double a, double& x, double& y) {
  x = cx - rx * std::cos(a);
  y = cy + ry * std::sin(a);
}
inline int Round(double v) { return int(v + 0.5); }
// The ring segment of width `width` around the arc, as a polygon.
CPoly2D RingPolygon(const Arc& arc, int width);
// The chord polygon: the ellipse points from a1 to a2 (radii as given).
CPoly2D ChordPolygon(const Arc& arc, double rx, double ry);

}  // namespace paintgeom
