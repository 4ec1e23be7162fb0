/*
 * Builds 4 x 4 colour matrices and runs 24-bit images through them. The CColorMatrixWork functions
 * start from a fresh matrix, let CColorMatrix compose the effect, and hand it to Apply, which
 * copies the source and sends the rows of the area through TransformRow. As pixels are row
 * vectors, the left factor of a product acts first. The luminance weights are read while a matrix
 * is being composed, so they must be set before Saturate or HueRotate.
 */
#include "editor/view/ColorMatrix.h"

#include <cmath>
#include <cstring>

#include "imagelib/ops/PixelRows.h"
#include "imagelib/ops/RowParallel.h"

namespace {

void Identity(CColorMatrix::Matrix& m) {
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) m[y][x] = y == x ? 1.0f : 0.0f;
}

// Rounds to nearest and clamps: 130.86 gives 131, -3 gives 0, 300 gives 255. The range is tested
// before the cast because converting an out-of-range value to int is undefined.
uint8_t ToByte(long double v) {
  const long double t = v + 0.5L;
  if (!(t >= 0.0L)) return 0;  // also NaN
  if (t >= 256.0L) return 255;
  return uint8_t(int(t));
}

}  // namespace

CColorMatrix::CColorMatrix() : m_fDegree(float(M_PI / 180.0)) { Identity(m_Matrix); }

void CColorMatrix::Multiply(const Matrix& a, const Matrix& b) {
  // The product is collected in t because MultiplyRight, Saturate and HueRotate pass m_Matrix
  // itself as a factor; writing it directly would spoil values still to be read.
  Matrix t;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      float s = 0.0f;
      for (int k = 0; k < 4; ++k) s += a[y][k] * b[k][x];
      t[y][x] = s;
    }
  std::memcpy(m_Matrix, t, sizeof t);
}

// Takes sine and cosine instead of an angle, so HueRotate can pass its constants directly. The two
// must belong to the same angle, or the matrix also scales.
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

// Adds dx times the first and dy times the second component to the third; the first two stay as
// they are.
void CColorMatrix::ZShear(float dx, float dy) {
  const Matrix r = {{1, 0, dx, 0}, {0, 1, dy, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  MultiplyRight(r);
}

// Blends each channel with the weighted grey. With s = 0.5 a pixel of R 200, G 0, B 0 gets R' =
// 200 x 0.6543, about 131, and G' = 200 x 0.1543, about 31. Greys stay unchanged only while the
// three weights add up to 1.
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
  // These two rotations turn the grey diagonal onto the z axis: (1, 1, 1) becomes (1, 0, 1.414)
  // and then (0, 0, 1.732). A turn about z then changes hue and leaves grey alone.
  m.XRotate(r2, r2);
  m.YRotate(-r3, r23);
  // Where the weight vector lands: the shear that makes equal luminance flat.
  const Matrix& a = m.m_Matrix;
  float l[3];
  for (int x = 0; x < 3; ++x)
    l[x] = m_fRedWeight * a[0][x] + m_fGreenWeight * a[1][x] + m_fBlueWeight * a[2][x] + a[3][x];
  // In the rotated space luminance is l0 x + l1 y + l2 z. After the shear the new z is that sum
  // divided by l2, so the z rotation, which keeps z, also keeps the luminance.
  const float zsx = l[0] / l[2], zsy = l[1] / l[2];
  m.ZShear(zsx, zsy);
  const float theta = degrees * m_fDegree;
  m.ZRotate(float(std::sin(double(theta))), float(std::cos(double(theta))));
  // Shear and rotations are undone in reverse order, which brings the axes back to R, G, B.
  m.ZShear(-zsx, -zsy);
  m.YRotate(r3, r23);
  m.XRotate(-r2, r2);
  Multiply(m.m_Matrix, m_Matrix);
}

// Bytes run blue, green, red while matrix rows and columns run red, green, blue, hence in[2] for
// red and out[2 - c]. The rows must not overlap: the long double branch reads in again after parts
// of out are written.
void CColorMatrix::TransformRow(const unsigned char* in, unsigned char* out, int count) const {
  // Products of a float and a byte are exact in double, so a double sum is
  // within tol of the extended one; only a result that close to a whole
  // number (where truncation could tell them apart) is summed again in
  // long double.
  double m[4][3];
  double tol[3];
  for (int x = 0; x < 3; ++x) {
    double size = 0.5;
    for (int y = 0; y < 4; ++y) {
      m[y][x] = m_Matrix[y][x];
      size += std::fabs(m[y][x]) * (y < 3 ? 255.0 : 1.0);
    }
    // Scales with the largest possible sum: for the identity size is 255.5 and tol about 7e-12, so
    // the slow branch is rare for ordinary values.
    tol[x] = size * 0x1p-45;
  }
  for (int i = 0; i < count; ++i, in += 3, out += 3) {
    const double b = in[0], g = in[1], r = in[2];
    for (int c = 0; c < 3; ++c) {
      const double t = r * m[0][c] + g * m[1][c] + b * m[2][c] + m[3][c] + 0.5;
      uint8_t v;
      // Only a t inside the byte range is cast; NaN and values beyond it become 0, since their
      // conversion to int would be undefined.
      const int k = int(t > tol[c] && t < 256.0 - tol[c] ? t : 0.0);
      const double frac = t - k;
      // k = 0 also stands for values that weren't cast, so there t itself must lie between 0 and
      // 1. An identity pixel of 200 gives t = 200.5, frac 0.5 and the byte 200.
      if (k > 0 ? frac > tol[c] && frac < 1.0 - tol[c] : t > tol[c] && t < 1.0 - tol[c]) {
        v = uint8_t(k);
      } else if (t <= -tol[c]) {
        v = 0;
      } else if (t >= 256.0 + tol[c]) {
        v = 255;
      } else {  // near a whole number, or NaN
        const long double lr = in[2], lg = in[1], lb = in[0];
        // The 0.5 is left out of this sum because ToByte adds it.
        v = ToByte(lr * m_Matrix[0][c] + lg * m_Matrix[1][c] + lb * m_Matrix[2][c] + m_Matrix[3][c]);
      }
      out[2 - c] = v;
    }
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
  // An empty area leaves the plain copy as the result, which is not a failure.
  if (w <= 0) return out;
  try {
    // Bands count from 0, so r.top is added back. Each row is written from its own source row
    // alone, so the bands don't depend on each other.
    rastel::ForRows(r.bottom - r.top, int64_t(w) * 4, [&](int first, int last) {
      for (int y = r.top + first; y < r.top + last; ++y)
        matrix.TransformRow(s.Row(y) + 3 * r.left, d.Row(y) + 3 * r.left, w);
    });
  } catch (...) {  // a cancelled row loop
    return nullptr;
  }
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
  // Saturation 0 leaves just the weighted sum in every channel. The weights aren't normalised:
  // three times 0.5 turns grey 200 into 300, clamped to 255.
  m.Saturate(0.0f);
  return Apply(source, m, area);
}
