#include "imagelib/ops/Paint24.h"

#include <algorithm>
#include <new>

#include "imagelib/ops/PaintGeom.h"

namespace {
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
// Bytes of one row in place: blue, green, red for each pixel.
void FillRow(unsigned char* p, int n, plat::ColorRef c) {
  uint8_t b = plat::BlueOf(c), g = plat::GreenOf(c), r = plat::RedOf(c);
  for (int i = 0; i < n; ++i, p += 3) {
    p[0] = b;
    p[1] = g;
    p[2] = r;
  }
}
}  // namespace

void CPaint24::Exit() {
  delete[] colOffset;
  colOffset = rowOffset = nullptr;
  dib = nullptr;
  bits = nullptr;
  width = height = stride = 0;
  maxX = maxY = -1;
}

int CPaint24::Init(CDib& d) {
  Exit();
  if (!d.Adr() || d.Bits() != 24) return 0;
  int w = d.Width(), h = d.Lines();
  int32_t* tables = new (std::nothrow) int32_t[size_t(w) + size_t(h) + 1];
  if (!tables) return 0;
  colOffset = tables;
  rowOffset = tables + w;
  width = w;
  height = h;
  maxX = w - 1;
  maxY = h - 1;
  stride = d.BPL();
  bits = d.Adr();
  dib = &d;
  for (int x = 0; x < w; ++x) colOffset[x] = 3 * x;
  bool topDown = d.Height() < 0;
  for (int y = 0; y < h; ++y) rowOffset[y] = (topDown ? y : h - 1 - y) * stride;
  return 1;
}

void CPaint24::GetMatrixPixel(int x, int y, IRGB& out) const {
  int r = 0, g = 0, b = 0;
  for (int k = 0; k < 9; ++k) {
    const unsigned char* p = Adr(x - 1 + k % 3, y - 1 + k / 3);
    b += matrix[k] * p[0];
    g += matrix[k] * p[1];
    r += matrix[k] * p[2];
  }
  if (matrixSum) {
    r /= matrixSum;
    g /= matrixSum;
    b /= matrixSum;
  }
  out = {r, g, b};
}

int CPaint24::SetClipPixel(int x, int y, plat::ColorRef c) {
  if (x < 0 || x > maxX || y < 0 || y > maxY) return 0;
  SetPixel(x, y, c);
  return 1;
}

plat::ColorRef CPaint24::GetClipPixel(int x, int y) const {
  return GetPixel(Clamp(x, 0, maxX), Clamp(y, 0, maxY));
}

void CPaint24::GetMatrixClipPixel(int x, int y, IRGB& out) const {
  x = Clamp(x, 0, maxX);
  y = Clamp(y, 0, maxY);
  int r = 0, g = 0, b = 0;
  for (int k = 0; k < 9; ++k) {
    const unsigned char* p = Adr(Clamp(x - 1 + k % 3, 0, maxX), Clamp(y - 1 + k / 3, 0, maxY));
    b += matrix[k] * p[0];
    g += matrix[k] * p[1];
    r += matrix[k] * p[2];
  }
  if (matrixSum) {
    r /= matrixSum;
    g /= matrixSum;
    b /= matrixSum;
  }
  out = {r, g, b};
}

void CPaint24::GetSoftClipPixel(int x, int y, IRGB& out) const {
  x = Clamp(x, 0, maxX);
  y = Clamp(y, 0, maxY);
  int r = 0, g = 0, b = 0;
  for (int j = -2; j <= 2; ++j) {
    for (int i = -2; i <= 2; ++i) {
      const unsigned char* p = Adr(Clamp(x + i, 0, maxX), Clamp(y + j, 0, maxY));
      b += p[0];
      g += p[1];
      r += p[2];
    }
  }
  out = {r, g, b};
}

plat::ColorRef CPaint24::SmoothGetPixel(double x, double y) const {
  // Far positions read the border like any position beyond it.
  x = std::clamp(x == x ? x : 0.0, -2.0, double(width) + 1);
  y = std::clamp(y == y ? y : 0.0, -2.0, double(height) + 1);
  int ix = int(x), iy = int(y);
  int x0 = Clamp(ix, 0, maxX), x1 = Clamp(ix + 1, 0, maxX);
  int y0 = Clamp(iy, 0, maxY), y1 = Clamp(iy + 1, 0, maxY);
  double fx = x - ix, fy = y - iy;
  const unsigned char* p00 = Adr(x0, y0);
  const unsigned char* p10 = Adr(x1, y0);
  const unsigned char* p01 = Adr(x0, y1);
  const unsigned char* p11 = Adr(x1, y1);
  auto mix = [&](int k) {
    double v = (1 - fx) * (1 - fy) * p00[k] + fx * (1 - fy) * p10[k] + (1 - fx) * fy * p01[k] + fx * fy * p11[k];
    return uint8_t(int(v + 0.5));
  };
  return plat::Rgb(mix(2), mix(1), mix(0));
}

int CPaint24::GetContrast(int x, int y, int r) const {
  int hi = 0, lo = 255;
  int x0 = int(std::max<int64_t>(int64_t(x) - r, 0)), x1 = int(std::min<int64_t>(int64_t(x) + r, maxX));
  int y0 = int(std::max<int64_t>(int64_t(y) - r, 0)), y1 = int(std::min<int64_t>(int64_t(y) + r, maxY));
  for (int yy = y0; yy <= y1; ++yy) {
    for (int xx = x0; xx <= x1; ++xx) {
      const unsigned char* p = Adr(xx, yy);
      int s = p[0] + p[1] + p[2];
      hi = std::max(hi, s);
      lo = std::min(lo, s);
    }
  }
  return hi - lo;
}

int CPaint24::InitMatrix(const IMat3& m) {
  matrix = m;
  matrixSum = m.Sum();
  return matrixSum;
}

void CPaint24::Clear(plat::ColorRef c) {
  for (int y = 0; y < height; ++y)
    if (width > 0) FillRow(Adr(0, y), width, c);
}

void CPaint24::HLine(int x1, int x2, int y, plat::ColorRef c) {
  if (y < 0 || y > maxY) return;
  if (x1 > x2) std::swap(x1, x2);
  x1 = std::max(x1, 0);
  x2 = std::min(x2, width);
  if (x2 > x1) FillRow(Adr(x1, y), x2 - x1, c);
}

void CPaint24::VLine(int y1, int y2, int x, plat::ColorRef c) {
  if (x < 0 || x > maxX) return;
  if (y1 > y2) std::swap(y1, y2);
  y1 = std::max(y1, 0);
  y2 = std::min(y2, height);
  for (int y = y1; y < y2; ++y) SetPixel(x, y, c);
}

int CPaint24::PreClipLine(int& x1, int& y1, int& x2, int& y2) const {
  return paintgeom::PreClipLine(x1, y1, x2, y2, maxX, maxY);
}

void CPaint24::Line(int x1, int y1, int x2, int y2, plat::ColorRef c) {
  paintgeom::Line(x1, y1, x2, y2, maxX, maxY, [&](int x, int y) { SetPixel(x, y, c); });
}

void CPaint24::IntensifyPixel(int x, int y, double d, plat::ColorRef c) {
  if (x < 0 || x > maxX || y < 0 || y > maxY) return;
  int w = paintgeom::DistanceWeight(d);
  unsigned char* p = Adr(x, y);
  p[0] = uint8_t((w * plat::BlueOf(c) + (255 - w) * p[0]) / 255);
  p[1] = uint8_t((w * plat::GreenOf(c) + (255 - w) * p[1]) / 255);
  p[2] = uint8_t((w * plat::RedOf(c) + (255 - w) * p[2]) / 255);
}

void CPaint24::Blend(int x, int y, int a, plat::ColorRef c) {
  unsigned char* p = Adr(x, y);
  auto mix = [a](int old, int col) { return uint8_t((int64_t(old) * (65536 - a) + 32768 + int64_t(col) * a) >> 16); };
  p[0] = mix(p[0], plat::BlueOf(c));
  p[1] = mix(p[1], plat::GreenOf(c));
  p[2] = mix(p[2], plat::RedOf(c));
}

void CPaint24::SmoothSetPixel(double x, double y, plat::ColorRef c) {
  paintgeom::Splat(x, y, maxX, maxY, [&](int px, int py, int a) { Blend(px, py, a, c); });
}

void CPaint24::SmoothLine(int x1, int y1, int x2, int y2, plat::ColorRef c, int w) {
  if (w >= 2) {
    for (plat::Point e : {plat::Point{x1, y1}, plat::Point{x2, y2}}) {
      plat::Rect r = paintgeom::CapRect(e.x, e.y, w);
      SmoothChord(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, r.left + 1, r.top + 1, r.left + 1, r.top + 1, c, 1);
    }
    CPoly2D body = paintgeom::LineBody(x1, y1, x2, y2, w);
    FillPoly(body, c);
    SmoothLinePoly(body, c, 1);
    return;
  }
  if (x1 == x2 || y1 == y2) {
    Line(x1, y1, x2, y2, c);
    return;
  }
  paintgeom::AALine(x1, y1, x2, y2, [&](int x, int y, double d) { IntensifyPixel(x, y, d, c); });
}

void CPaint24::SmoothLinePoly(CPoly2D& p, plat::ColorRef c, int w) {
  int n = p.GetSize();
  if (n == 0) return;
  for (int i = 0; i + 1 < n; ++i) SmoothLine(p[i].x, p[i].y, p[i + 1].x, p[i + 1].y, c, w);
  if (!(p[n - 1] == p[0])) SmoothLine(p[n - 1].x, p[n - 1].y, p[0].x, p[0].y, c, w);
}

int CPaint24::SmoothArc(int l, int t, int r, int b, int x3, int y3, int x4, int y4, plat::ColorRef c, int w) {
  paintgeom::Arc arc;
  if (!arc.Set(l, t, r, b, x3, y3, x4, y4)) return 0;
  auto trace = [&](double rx, double ry) {
    double x, y;
    for (double a = arc.a1; a <= arc.a2; a += arc.s) {
      paintgeom::EllipsePoint(arc.cx, arc.cy, rx, ry, a, x, y);
      if (x >= 0 && x <= maxX) SmoothSetPixel(x, y, c);
    }
  };
  if (w < 2) {
    trace(arc.rx, arc.ry);
    return 1;
  }
  CPoly2D ring = paintgeom::RingPolygon(arc, w);
  FillPoly(ring, c);
  trace((arc.w - w) / 2.0, (arc.h - w) / 2.0);
  trace((arc.w + w) / 2.0, (arc.h + w) / 2.0);
  return 1;
}

int CPaint24::SmoothChord(int l, int t, int r, int b, int x3, int y3, int x4, int y4, plat::ColorRef c, int w) {
  paintgeom::Arc arc;
  if (!arc.Set(l, t, r, b, x3, y3, x4, y4)) return 0;
  double grow = w > 1 ? w / 2.0 : 0;
  CPoly2D chord = paintgeom::ChordPolygon(arc, arc.rx + grow, arc.ry + grow);
  FillPoly(chord, c);
  SmoothArc(l, t, r, b, x3, y3, x4, y4, c, w);
  int n = chord.GetSize();
  if (n > 0) SmoothLine(chord[0].x, chord[0].y, chord[n - 1].x, chord[n - 1].y, c, 1);
  return 1;
}

void CPaint24::FillPoly(CPoly2D& p, plat::ColorRef c) {
  fillColor = c;
  Scan(&p);
}

void CPaint24::SmoothFillPoly(CPoly2D& p, plat::ColorRef c, int w) {
  FillPoly(p, c);
  SmoothLinePoly(p, c, w);
}

void CPaint24::HLine(int x1, int x2, int y) {
  if (y < 0 || y > maxY) return;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, width);
  if (x2 > x1) FillRow(Adr(x1, y), x2 - x1, fillColor);
}

int CPaint24::IsGrayLevel() const {
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const unsigned char* p = Adr(x, y);
      if (p[0] != p[1] || p[1] != p[2]) return 0;
    }
  }
  return 1;
}

std::unique_ptr<uint32_t[]> CPaint24::V_Histogramm(const plat::Rect* rect) const {
  std::unique_ptr<uint32_t[]> h(new (std::nothrow) uint32_t[256]());
  if (!h) return h;
  plat::Rect r = rect ? *rect : plat::Rect{0, 0, width, height};
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min(r.right, width);
  r.bottom = std::min(r.bottom, height);
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) {
      const unsigned char* p = Adr(x, y);
      ++h[std::min({p[0], p[1], p[2]})];
    }
  }
  return h;
}
