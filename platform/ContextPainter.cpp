#include "platform/ContextPainter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/DrawContext.h"
#include "platform/Region.h"
#include "platform/SectionStore.h"

namespace plat {

namespace {

// Writes colours into a section's pixels, picture coordinates, clipped.
class PixelWriter {
 public:
  bool Open(HSection h) {
    if (!QuerySection(h, &d_)) return false;
    bits_ = d_.bm.bits;
    w_ = d_.bm.width;
    rows_ = d_.bm.height;
    bpp_ = d_.bm.bitsPixel;
    stride_ = d_.bm.widthBytes;
    topDown_ = d_.bmih.height < 0;
    if (!bits_ || (bpp_ != 1 && bpp_ != 4 && bpp_ != 8 && bpp_ != 24 && bpp_ != 32)) return false;
    if (bpp_ <= 8) {
      RgbQuad tab[256];
      int n = GetSectionColors(h, 0, 1 << bpp_, tab);
      pal_.assign(tab, tab + n);
      if (pal_.empty()) return false;
    }
    return true;
  }
  int Width() const { return w_; }
  int Height() const { return rows_; }

  // The value written for a colour: the colour itself, or a table index.
  uint32_t Value(ColorRef c) const {
    if (bpp_ > 8) return c;
    int best = 0;
    long bestD = -1;
    for (size_t i = 0; i < pal_.size(); ++i) {
      long dr = long(pal_[i].red) - RedOf(c), dg = long(pal_[i].green) - GreenOf(c),
           db = long(pal_[i].blue) - BlueOf(c);
      long dist = dr * dr + dg * dg + db * db;
      if (bestD < 0 || dist < bestD) {
        bestD = dist;
        best = int(i);
      }
    }
    return uint32_t(best);
  }

  // Pixels x1 <= x < x2 of picture row y, clipped.
  void Span(int x1, int x2, int y, uint32_t v) {
    if (y < 0 || y >= rows_) return;
    x1 = std::max(x1, 0);
    x2 = std::min(x2, w_);
    uint8_t* row = bits_ + size_t(topDown_ ? y : rows_ - 1 - y) * size_t(stride_);
    for (int x = x1; x < x2; ++x) {
      switch (bpp_) {
        case 32:
        case 24: {
          uint8_t* p = row + size_t(x) * size_t(bpp_ / 8);
          p[0] = BlueOf(v);
          p[1] = GreenOf(v);
          p[2] = RedOf(v);
          break;
        }
        case 8: row[x] = uint8_t(v); break;
        case 4: {
          uint8_t& b = row[x / 2];
          b = (x & 1) ? uint8_t((b & 0xF0) | (v & 15)) : uint8_t((b & 0x0F) | ((v & 15) << 4));
          break;
        }
        case 1: {
          uint8_t m = uint8_t(0x80 >> (x & 7));
          row[x / 8] = (v & 1) ? uint8_t(row[x / 8] | m) : uint8_t(row[x / 8] & ~m);
          break;
        }
      }
    }
  }

 private:
  SectionDesc d_{};
  uint8_t* bits_ = nullptr;
  int w_ = 0, rows_ = 0, bpp_ = 0, stride_ = 0;
  bool topDown_ = false;
  std::vector<RgbQuad> pal_;
};

HSection SectionOf(DrawContext* dc) { return dc ? dc->Selected() : nullptr; }

void FillRects(PixelWriter& pw, const Region& r, uint32_t v) {
  for (const Rect& q : r.Rects())
    for (int y = std::max(q.top, 0); y < std::min(q.bottom, pw.Height()); ++y) pw.Span(q.left, q.right, y, v);
}

// floor(a / b) for b > 0.
__int128 FloorDiv128(__int128 a, __int128 b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The even-odd inside of a polygon, rows top..bottom - 1: a pixel is inside
// when its centre is; a centre exactly on an edge belongs to the side the
// edge leans towards (as if sampled just above the centre).
template <class SpanFn>
void ScanPolygon(const Point* pts, int n, int64_t top, int64_t bottom, SpanFn span) {
  std::vector<int64_t> xs;
  for (int64_t y = top; y < bottom; ++y) {
    xs.clear();
    const int64_t y2 = 2 * y + 1;  // twice the centre's y
    for (int i = 0; i < n; ++i) {
      Point a = pts[i], c = pts[(i + 1) % n];
      if (a.y == c.y) continue;
      if (a.y > c.y) std::swap(a, c);
      if (y2 < 2 * int64_t(a.y) || y2 >= 2 * int64_t(c.y)) continue;
      // The first pixel right of the crossing X: x >= X - 1/2, with
      // 2X - 1 = (2 ax dy + (y2 - 2 ay) dx - dy) / dy.
      const int64_t dy = int64_t(c.y) - a.y, dx = int64_t(c.x) - a.x;
      const __int128 num = __int128(2) * a.x * dy + __int128(y2 - 2 * int64_t(a.y)) * dx - dy, den = 2 * dy;
      const __int128 f = FloorDiv128(num, den);
      xs.push_back(int64_t(f * den == num && dx > 0 ? f : f + 1));
    }
    std::sort(xs.begin(), xs.end());
    for (size_t k = 0; k + 1 < xs.size(); k += 2)
      if (xs[k] < xs[k + 1]) span(xs[k], xs[k + 1], y);
  }
}

// The pixels of a one-pixel line from a to b, both ends included, inside
// w x h: one a column (or row, for steep lines) at the nearest row (column).
template <class PixelFn>
void ScanLine(Point a, Point b, int64_t w, int64_t h, PixelFn pixel) {
  const int64_t dx = int64_t(b.x) - a.x, dy = int64_t(b.y) - a.y;
  const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  const bool flat = adx >= ady;
  const int64_t len = flat ? adx : ady, major = flat ? dx : dy, minor = flat ? dy : dx;
  const int64_t start = flat ? a.x : a.y, other = flat ? a.y : a.x, limit = flat ? w : h;
  const int64_t step = major >= 0 ? 1 : -1;
  // Steps whose major coordinate start + step * i lies in 0..limit - 1.
  int64_t i0 = 0, i1 = len;
  if (step > 0) {
    i0 = std::max<int64_t>(i0, -start);
    i1 = std::min<int64_t>(i1, limit - 1 - start);
  } else {
    i0 = std::max<int64_t>(i0, start - (limit - 1));
    i1 = std::min<int64_t>(i1, start);
  }
  for (int64_t i = i0; i <= i1; ++i) {
    const int64_t m = len ? int64_t(FloorDiv128(__int128(2) * i * minor + len, __int128(2) * len)) : 0;
    if (flat)
      pixel(start + step * i, other + m);
    else
      pixel(other + m, start + step * i);
  }
}

// The pixels whose centres lie in a convex polygon of double vertices.
template <class SpanFn>
void ScanConvex(const double (*v)[2], int n, int64_t height, SpanFn span) {
  double top = v[0][1], bottom = v[0][1];
  for (int i = 1; i < n; ++i) {
    top = std::min(top, v[i][1]);
    bottom = std::max(bottom, v[i][1]);
  }
  const int64_t y0 = std::max<int64_t>(int64_t(std::floor(top)), 0);
  const int64_t y1 = std::min<int64_t>(int64_t(std::ceil(bottom)), height);
  for (int64_t y = y0; y < y1; ++y) {
    const double cy = double(y) + 0.5;
    double lo = INFINITY, hi = -INFINITY;
    for (int i = 0; i < n; ++i) {
      const double* p = v[i];
      const double* q = v[(i + 1) % n];
      if ((p[1] <= cy) == (q[1] <= cy)) continue;
      const double x = p[0] + (cy - p[1]) * (q[0] - p[0]) / (q[1] - p[1]);
      lo = std::min(lo, x);
      hi = std::max(hi, x);
    }
    if (lo > hi) continue;
    // Centres x + 1/2 with lo <= x + 1/2 < hi.
    span(int64_t(std::ceil(lo - 0.5)), int64_t(std::ceil(hi - 0.5)), y);
  }
}

// A pen wider than one pixel along the closed outline: each edge a band of
// the pen's width with flat ends, each corner closed by a bevel.
template <class SpanFn>
void ScanWideOutline(const Point* pts, int n, int width, int64_t height, SpanFn span) {
  const double half = width / 2.0;
  auto offset = [&](int i, int j, double* nx, double* ny) {
    const double dx = double(pts[j].x) - pts[i].x, dy = double(pts[j].y) - pts[i].y;
    const double len = std::hypot(dx, dy);
    *nx = len > 0 ? -dy / len * half : 0;
    *ny = len > 0 ? dx / len * half : 0;
  };
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n, k = (i + 2) % n;
    if (pts[i] == pts[j]) continue;
    double nx, ny;
    offset(i, j, &nx, &ny);
    const double quad[4][2] = {{pts[i].x + nx, pts[i].y + ny},
                               {pts[j].x + nx, pts[j].y + ny},
                               {pts[j].x - nx, pts[j].y - ny},
                               {pts[i].x - nx, pts[i].y - ny}};
    ScanConvex(quad, 4, height, span);
    double mx, my;
    offset(j, k, &mx, &my);
    // The bevel on the outer side of the corner at pts[j].
    const double cross = nx * my - ny * mx;
    const double s = cross > 0 ? -1 : 1;
    const double bevel[3][2] = {
        {double(pts[j].x), double(pts[j].y)}, {pts[j].x + s * nx, pts[j].y + s * ny}, {pts[j].x + s * mx, pts[j].y + s * my}};
    ScanConvex(bevel, 3, height, span);
  }
}

}  // namespace

bool DrawPolygon(HSection section, const Point* pts, int n, const PenBrush& pb) {
  PixelWriter pw;
  if (!pw.Open(section)) return false;
  if (n < 2 || !pts) return true;
  const int64_t h = pw.Height();
  const int64_t w = pw.Width();
  if (pb.brushOn) {
    int64_t t = pts[0].y, b = pts[0].y;
    for (int i = 1; i < n; ++i) {
      t = std::min<int64_t>(t, pts[i].y);
      b = std::max<int64_t>(b, pts[i].y);
    }
    const uint32_t v = pw.Value(pb.brush);
    ScanPolygon(pts, n, std::max<int64_t>(t, 0), std::min(b, h), [&](int64_t x1, int64_t x2, int64_t y) {
      pw.Span(int(std::clamp<int64_t>(x1, 0, w)), int(std::clamp<int64_t>(x2, 0, w)), int(y), v);
    });
  }
  if (pb.penOn) {
    const uint32_t v = pw.Value(pb.pen);
    if (pb.penWidth <= 1) {
      for (int i = 0; i < n; ++i) {
        ScanLine(pts[i], pts[(i + 1) % n], w, h, [&](int64_t x, int64_t y) {
          if (x >= 0 && x < w && y >= 0 && y < h) pw.Span(int(x), int(x) + 1, int(y), v);
        });
      }
    } else {
      ScanWideOutline(pts, n, pb.penWidth, h, [&](int64_t x1, int64_t x2, int64_t y) {
        pw.Span(int(std::clamp<int64_t>(x1, 0, w)), int(std::clamp<int64_t>(x2, 0, w)), int(y), v);
      });
    }
  }
  return true;
}

bool DrawPolygon(DrawContext* dc, const Point* pts, int n, const PenBrush& pb) {
  return DrawPolygon(SectionOf(dc), pts, n, pb);
}

bool FillRegion(HSection section, const Region& rgn, ColorRef color) {
  PixelWriter pw;
  if (!pw.Open(section)) return false;
  FillRects(pw, rgn, pw.Value(color));
  return true;
}

bool FillRegion(DrawContext* dc, const Region& rgn, ColorRef color) {
  return FillRegion(SectionOf(dc), rgn, color);
}

bool FrameRegion(HSection section, const Region& rgn, ColorRef color, int w, int h) {
  PixelWriter pw;
  if (!pw.Open(section)) return false;
  // The inside is what stays in the region when it is shifted by up to w
  // pixels sideways and h pixels up and down; the frame is the rest.
  Region inside = rgn;
  auto keep = [&](int dx, int dy) {
    Region moved = rgn;
    moved.Offset(dx, dy);
    inside.Combine(inside, moved, Region::kAnd);
  };
  for (int i = 1; i <= std::max(w, 0); ++i) {
    keep(i, 0);
    keep(-i, 0);
  }
  for (int i = 1; i <= std::max(h, 0); ++i) {
    keep(0, i);
    keep(0, -i);
  }
  Region frame;
  frame.Combine(rgn, inside, Region::kDiff);
  FillRects(pw, frame, pw.Value(color));
  return true;
}

bool FrameRegion(DrawContext* dc, const Region& rgn, ColorRef color, int w, int h) {
  return FrameRegion(SectionOf(dc), rgn, color, w, h);
}

}  // namespace plat
