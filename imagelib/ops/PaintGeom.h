#pragma once
// Geometry shared by the drawing surfaces: line clipping and stepping, the
// distance weight and the 16.16 splat of anti-aliased points, the
// anti-aliased line, the ellipse arcs and the polygons of thick lines, rings
// and chords. The surfaces supply the pixel writes.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "imagelib/core/Dib.h"
#include "imagelib/ops/LineStep.h"
#include "imagelib/ops/Poly2D.h"

namespace paintgeom {

// Byte offsets of the picture rows from the first byte of pixel memory, row
// 0 at the top whatever the image's row order.
void RowOffsets(const CDib& d, int32_t* rows);
// One allocation of width column offsets (bytesPerPixel * x) followed by the
// row offsets; null when memory is short.
int32_t* ColRowTables(const CDib& d, int bytesPerPixel);

// Attaching the 24- and 32-bit surfaces, which share their field names:
// fills dib, bits, the tables and sizes; 0 (detached) unless the image has a
// bitmap of the depth and the tables can be allocated.
template <class S>
void DetachTables(S& s) {
  delete[] s.colOffset;
  s.colOffset = s.rowOffset = nullptr;
  s.dib = nullptr;
  s.bits = nullptr;
  s.width = s.height = s.stride = 0;
  s.maxX = s.maxY = -1;
}
template <class S>
int AttachTables(S& s, CDib& d, int depth) {
  DetachTables(s);
  if (!d.Adr() || d.Bits() != depth) return 0;
  int32_t* tables = ColRowTables(d, depth / 8);
  if (!tables) return 0;
  s.width = d.Width();
  s.height = d.Lines();
  s.colOffset = tables;
  s.rowOffset = tables + s.width;
  s.maxX = s.width - 1;
  s.maxY = s.height - 1;
  s.stride = d.BPL();
  s.bits = d.Adr();
  s.dib = &d;
  return 1;
}

// f(a, b) for each edge of the point list in order, then (when closed) for
// the edge from the last point back to the first unless they are equal.
template <class F>
void ForEachEdge(const CPoly2D& p, bool closed, F&& f) {
  int n = p.GetSize();
  if (n == 0) return;
  for (int i = 0; i + 1 < n; ++i) f(p[i], p[i + 1]);
  if (closed && !(p[n - 1] == p[0])) f(p[n - 1], p[0]);
}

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

// The anti-aliased figures, shared by the surfaces. s offers SmoothChord,
// SmoothArc, SmoothLine, SmoothLinePoly, SmoothSetPixel, IntensifyPixel and
// maxX for the value type V; fill(poly) fills a polygon without outline and
// plain() draws the one-pixel line of a horizontal or vertical segment.
template <class S, class V, class Fill, class Plain>
void SmoothLine(S& s, int x1, int y1, int x2, int y2, V v, int w, Fill&& fill, Plain&& plain) {
  if (w >= 2) {
    // End caps: whole ellipses (both radial points at the top-left corner)
    // one pixel inside the cap rectangle.
    for (plat::Point e : {plat::Point{x1, y1}, plat::Point{x2, y2}}) {
      plat::Rect r = CapRect(e.x, e.y, w);
      s.SmoothChord(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, r.left + 1, r.top + 1, r.left + 1, r.top + 1, v, 1);
    }
    CPoly2D body = LineBody(x1, y1, x2, y2, w);
    fill(body);
    s.SmoothLinePoly(body, v, 1);
    return;
  }
  if (x1 == x2 || y1 == y2) {
    plain();
    return;
  }
  AALine(x1, y1, x2, y2, [&](int x, int y, double d) { s.IntensifyPixel(x, y, d, v); });
}

template <class S, class V, class Fill>
int SmoothArc(S& s, int l, int t, int r, int b, int x3, int y3, int x4, int y4, V v, int w, Fill&& fill) {
  Arc arc;
  if (!arc.Set(l, t, r, b, x3, y3, x4, y4)) return 0;
  auto trace = [&](double rx, double ry) {
    double x, y;
    for (double a = arc.a1; a <= arc.a2; a += arc.s) {
      EllipsePoint(arc.cx, arc.cy, rx, ry, a, x, y);
      if (x >= 0 && x <= s.maxX) s.SmoothSetPixel(x, y, v);
    }
  };
  if (w < 2) {
    trace(arc.rx, arc.ry);
    return 1;
  }
  CPoly2D ring = RingPolygon(arc, w);
  fill(ring);
  trace((arc.w - w) / 2.0, (arc.h - w) / 2.0);
  trace((arc.w + w) / 2.0, (arc.h + w) / 2.0);
  return 1;
}

template <class S, class V, class Fill>
int SmoothChord(S& s, int l, int t, int r, int b, int x3, int y3, int x4, int y4, V v, int w, Fill&& fill) {
  Arc arc;
  if (!arc.Set(l, t, r, b, x3, y3, x4, y4)) return 0;
  double grow = w > 1 ? w / 2.0 : 0;
  CPoly2D chord = ChordPolygon(arc, arc.rx + grow, arc.ry + grow);
  fill(chord);
  s.SmoothArc(l, t, r, b, x3, y3, x4, y4, v, w);
  int n = chord.GetSize();
  if (n > 0) s.SmoothLine(chord[0].x, chord[0].y, chord[n - 1].x, chord[n - 1].y, v, 1);
  return 1;
}

}  // namespace paintgeom
