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

void CPaint24::Exit() { paintgeom::DetachTables(*this); }

int CPaint24::Init(CDib& d) { return paintgeom::AttachTables(*this, d, 24); }

// The kernel over the 3x3 neighbourhood; with clamp, the point and every
// neighbour are clamped into the image.
static void Kernel(const CPaint24& p, int x, int y, bool clamp, IRGB& out) {
  if (clamp) {
    x = Clamp(x, 0, p.maxX);
    y = Clamp(y, 0, p.maxY);
  }
  int r = 0, g = 0, b = 0;
  for (int k = 0; k < 9; ++k) {
    int nx = x - 1 + k % 3, ny = y - 1 + k / 3;
    const unsigned char* q = clamp ? p.Adr(Clamp(nx, 0, p.maxX), Clamp(ny, 0, p.maxY)) : p.Adr(nx, ny);
    b += p.matrix.m[k] * q[0];
    g += p.matrix.m[k] * q[1];
    r += p.matrix.m[k] * q[2];
  }
  if (p.matrixSum) {
    r /= p.matrixSum;
    g /= p.matrixSum;
    b /= p.matrixSum;
  }
  out = {r, g, b};
}

void CPaint24::GetMatrixPixel(int x, int y, IRGB& out) const { Kernel(*this, x, y, false, out); }

int CPaint24::SetClipPixel(int x, int y, plat::ColorRef c) {
  if (x < 0 || x > maxX || y < 0 || y > maxY) return 0;
  SetPixel(x, y, c);
  return 1;
}

plat::ColorRef CPaint24::GetClipPixel(int x, int y) const {
  return GetPixel(Clamp(x, 0, maxX), Clamp(y, 0, maxY));
}

void CPaint24::GetMatrixClipPixel(int x, int y, IRGB& out) const { Kernel(*this, x, y, true, out); }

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
    // A position in -1..0 extrapolates; keep the result a byte.
    return uint8_t(std::clamp(int(v + 0.5), 0, 255));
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
  matrixSum = 0;
  for (int32_t w : m.m) matrixSum += w;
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
  paintgeom::SmoothLine(
      *this, x1, y1, x2, y2, c, w, [&](CPoly2D& p) { FillPoly(p, c); }, [&] { Line(x1, y1, x2, y2, c); });
}

void CPaint24::SmoothLinePoly(CPoly2D& p, plat::ColorRef c, int w) {
  paintgeom::ForEachEdge(p, true, [&](plat::Point a, plat::Point b) { SmoothLine(a.x, a.y, b.x, b.y, c, w); });
}

int CPaint24::SmoothArc(int l, int t, int r, int b, int x3, int y3, int x4, int y4, plat::ColorRef c, int w) {
  return paintgeom::SmoothArc(*this, l, t, r, b, x3, y3, x4, y4, c, w, [&](CPoly2D& p) { FillPoly(p, c); });
}

int CPaint24::SmoothChord(int l, int t, int r, int b, int x3, int y3, int x4, int y4, plat::ColorRef c, int w) {
  return paintgeom::SmoothChord(*this, l, t, r, b, x3, y3, x4, y4, c, w, [&](CPoly2D& p) { FillPoly(p, c); });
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
