#include "editor/tools_tone/ColorMatrix.h"

#include <cmath>
#include <cstring>

#include "imagelib/ops/PixelRows.h"
#include "imagelib/ops/RowParallel.h"

namespace {

void Identity(CColorMatrix::Matrix& m) {
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) m[y][x] = y == x ? 1.0f : 0.0f;
}

uint8_t ToByte(long double v) {
  const long double t = v + 0.5L;
  if (!(t >= 0.0L)) return 0;  // also NaN
  if (t >= 256.0L) return 255;
  return uint8_t(int(t));
}

}  // namespace

CColorMatrix::CColorMatrix() : m_fDegree(float(M_PI / 180.0)) { Identity(m_Matrix); }

void CColorMatrix::Multiply(const Matrix& a, const Matrix& b) {
  Matrix t;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      float s = 0.0f;
      for (int k = 0; k < 4; ++k) s += a[y][k] * b[k][x];
      t[y][x] = s;
    }
  std::memcpy(m_Matrix, t, sizeof t);
}

void CColorMatrix::XRotate(float s, float c) {
  const Matrix r = {{1, 0, 0, 0}, {0, c, s, 0}, {0, -s, c, 0}, {0, 0, 0, 1}};
  MultiplyRight(r);
}

void CColorMatrix::YRotate(float s, float c) {
  const Matrix r = {{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {0, 0, 0, 1}};
  MultiplyRight(r);
}

void CColorMatrix::ZRotate(float s, float c) {
  const Matrix r = {{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  MultiplyRight(r);
}

void CColorMatrix::ZShear(float dx, float dy) {
  const Matrix r = {{1, 0, dx, 0}, {0, 1, dy, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  MultiplyRight(r);
}

void CColorMatrix::Saturate(float s) {
  const float t = 1.0f - s;
  const float r = t * m_fRedWeight, g = t * m_fGreenWeight, b = t * m_fBlueWeight;
  const Matrix m = {{r + s, r, r, 0}, {g, g + s, g, 0}, {b, b, b + s, 0}, {0, 0, 0, 1}};
  Multiply(m, m_Matrix);
}

void CColorMatrix::HueRotate(float degrees) {
  CColorMatrix m;
  const float r2 = float(1.0 / std::sqrt(2.0));
  const float r3 = float(1.0 / std::sqrt(3.0));
  const float r23 = float(std::sqrt(2.0 / 3.0));
  m.XRotate(r2, r2);
  m.YRotate(-r3, r23);
  // Where the weight vector lands: the shear that makes equal luminance flat.
  const Matrix& a = m.m_Matrix;
  float l[3];
  for (int x = 0; x < 3; ++x)
    l[x] = m_fRedWeight * a[0][x] + m_fGreenWeight * a[1][x] + m_fBlueWeight * a[2][x] + a[3][x];
  const float zsx = l[0] / l[2], zsy = l[1] / l[2];
  m.ZShear(zsx, zsy);
  const float theta = degrees * m_fDegree;
  m.ZRotate(float(std::sin(double(theta))), float(std::cos(double(theta))));
  m.ZShear(-zsx, -zsy);
  m.YRotate(r3, r23);
  m.XRotate(-r2, r2);
  Multiply(m.m_Matrix, m_Matrix);
}

void CColorMatrix::TransformRow(const unsigned char* in, unsigned char* out, int count) const {
  long double m[4][3];
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 3; ++x) m[y][x] = m_Matrix[y][x];
  for (int i = 0; i < count; ++i, in += 3, out += 3) {
    const long double b = in[0], g = in[1], r = in[2];
    const long double nr = r * m[0][0] + g * m[1][0] + b * m[2][0] + m[3][0];
    const long double ng = r * m[0][1] + g * m[1][1] + b * m[2][1] + m[3][1];
    const long double nb = r * m[0][2] + g * m[1][2] + b * m[2][2] + m[3][2];
    out[0] = ToByte(nb);
    out[1] = ToByte(ng);
    out[2] = ToByte(nr);
  }
}

std::unique_ptr<CDib> CColorMatrixWork::Apply(const CDib& source, const CColorMatrix& matrix,
                                              const plat::Rect* area) const {
  rastel::PixelRows s, d;
  if (!rastel::GetRows(source, 24, s)) return nullptr;
  const plat::Rect r = rastel::WorkRect(area, s.width, s.height);
  std::unique_ptr<CDib> out = rastel::CopyOutside(source, 24, r, s, d);
  if (!out) return nullptr;
  const int w = r.right - r.left;
  if (w <= 0) return out;
  rastel::ForRows(r.bottom - r.top, int64_t(w) * 4, [&](int first, int last) {
    for (int y = r.top + first; y < r.top + last; ++y)
      matrix.TransformRow(s.Row(y) + 3 * r.left, d.Row(y) + 3 * r.left, w);
  });
  return out;
}

std::unique_ptr<CDib> CColorMatrixWork::Saturation(const CDib& source, float s, const plat::Rect* area) const {
  CColorMatrix m;
  m.Saturate(s);
  return Apply(source, m, area);
}

std::unique_ptr<CDib> CColorMatrixWork::HueRotate(const CDib& source, float degrees, const plat::Rect* area) const {
  CColorMatrix m;
  m.HueRotate(degrees);
  return Apply(source, m, area);
}

std::unique_ptr<CDib> CColorMatrixWork::GrayWeighted(const CDib& source, float wr, float wg, float wb,
                                                     const plat::Rect* area) const {
  CColorMatrix m;
  m.m_fRedWeight = wr;
  m.m_fGreenWeight = wg;
  m.m_fBlueWeight = wb;
  m.Saturate(0.0f);
  return Apply(source, m, area);
}
