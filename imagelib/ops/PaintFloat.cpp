/*
 * Keeps a float copy of a 24-bit image, three floats per pixel, as RGB, XYZ or Lab. Init attaches
 * the byte surface, allocates the floats and fills them from the image; callers then change the
 * floats, and Convert writes them back as bytes. The conversions in both directions pass through
 * Matches, which checks the stored format and clips the rectangle. Float edits do not reach the
 * image until a conversion back is called.
 */
#include "imagelib/ops/PaintFloat.h"
#include "imagelib/ops/OpGuard.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "imagelib/core/Dib.h"

namespace {

// Rows of the vector kit: bytes to floats, clamping, floats to bytes with
// rounding to nearest, halves to even (the default rounding mode).
void BytesToFloats(const uint8_t* in, float* out, int n) {
  for (int i = 0; i < n; ++i) out[i] = float(in[i]);
}
void ClampAbove(float* v, int n, float t) {
  for (int i = 0; i < n; ++i)
    if (v[i] > t) v[i] = t;
}
void ClampBelow(float* v, int n, float t) {
  for (int i = 0; i < n; ++i)
    if (v[i] < t) v[i] = t;
}
// Saturating; NaN becomes 0.
uint8_t ToByte(double v) { return v >= 255 ? 255 : v > 0 ? uint8_t(v) : 0; }

void FloatsToBytes(const float* in, uint8_t* out, int n) {
  for (int i = 0; i < n; ++i) out[i] = ToByte(std::nearbyint(in[i]));
}

// The linearised channel of every byte value.
struct LinearTable {
  // The sRGB curve scaled to 0..100, so byte 255 gives about 100. Tabulating it spares each pixel
  // three calls of pow.
  double v[256];
  LinearTable() {
    for (int i = 0; i < 256; ++i) {
      const double u = double(float(i) * 0.003921569f);
      v[i] = u > 0.03928 ? std::pow((u + 0.055) * 0.9478672985781991, 2.4) * 100 : u * 7.7399383;
    }
  }
};
const LinearTable kLinear;

// X, Y, Z of a blue, green, red byte triple.
void BgrToXyz(const uint8_t* bgr, double& X, double& Y, double& Z) {
  // The Y weights add up to 1, so white has Y of about 100.
  const double R = kLinear.v[bgr[2]], G = kLinear.v[bgr[1]], B = kLinear.v[bgr[0]];
  X = 0.412453 * R + 0.35758 * G + 0.180423 * B;
  Y = 0.212671 * R + 0.71516 * G + 0.072169 * B;
  Z = 0.019334 * R + 0.119193 * G + 0.950227 * B;
}

// Applies the sRGB curve to a value in 0..1 and rounds: 0.002 gives 0.02584, times 255 plus 0.5 is
// 7.09, so 7. Negative input takes the linear branch, which keeps it away from pow, and ends as 0.
uint8_t GammaByte(double v, double inverseGamma) {
  v = v > 0.00304 ? 1.055 * std::pow(v, inverseGamma) - 0.055 : 12.92 * v;
  return ToByte(std::trunc(v * 255 + 0.5));
}

// Blue, green, red bytes of X, Y, Z already scaled by 0.01.
void ScaledXyzToBgr(double X, double Y, double Z, double inverseGamma, uint8_t* bgr) {
  // Colours outside the RGB range give channels below 0 or above 1 here; GammaByte saturates them.
  const double R = 3.240479 * X - 1.53715 * Y - 0.498535 * Z;
  const double G = -0.969256 * X + 1.875992 * Y + 0.041556 * Z;
  const double B = 0.055648 * X - 0.204043 * Y + 1.057311 * Z;
  bgr[0] = GammaByte(B, inverseGamma);
  bgr[1] = GammaByte(G, inverseGamma);
  bgr[2] = GammaByte(R, inverseGamma);
}

}  // namespace

CPaintFloat::CPaintFloat() = default;

CPaintFloat::CPaintFloat(const CPaintFloat& other) { *this = other; }

// Both objects then refer to the same image but have their own floats. If the surface cannot be
// attached, the floats are still copied, but m_Dib is null and the rectangle conversions return 0.
CPaintFloat& CPaintFloat::operator=(const CPaintFloat& other) {
  if (this == &other) return *this;
  m_Dib = other.m_Dib;
  if (!m_Dib || !m_Surface.Init(*m_Dib)) m_Dib = nullptr;
  m_Pixels = other.m_Pixels;
  m_Offsets = other.m_Offsets;
  m_Width = other.m_Width;
  m_Height = other.m_Height;
  m_MaxX = other.m_MaxX;
  m_MaxY = other.m_MaxY;
  m_Format = other.m_Format;
  m_Matrix = other.m_Matrix;
  m_MatrixSum = other.m_MatrixSum;
  // The table pointers must point into this object's own m_Offsets; copied from other, they would
  // dangle once it is gone.
  m_ColOffset = m_Offsets.empty() ? nullptr : m_Offsets.data();
  m_RowOffset = m_Offsets.empty() ? nullptr : m_Offsets.data() + m_Width;
  return *this;
}

CPaintFloat::~CPaintFloat() { Cleanup(); }

void CPaintFloat::Cleanup() {
  m_Pixels = {};
  m_Offsets = {};
  m_ColOffset = m_RowOffset = nullptr;
}

int CPaintFloat::Init(CDib& dib, ColorFormat format, const plat::Rect* rect) {
  Cleanup();
  m_Dib = nullptr;
  m_Width = m_Height = 0;
  m_MaxX = m_MaxY = -1;
  return rastel::Guarded([&]() -> int {
    if (!dib.m_hBitmap || dib.Bits() != 24 || format < RGB || format > Lab || !m_Surface.Init(dib)) throw 1;
    const int w = dib.Width(), h = dib.Lines();
    m_Pixels.assign(size_t(w) * size_t(h) * 3, 0.0f);
    // One array holds both tables, w column entries and then h row entries. With w = 4, pixel (2,
    // 1) lies at 6 + 12 = 18, which is 3 * (1 * 4 + 2).
    m_Offsets.resize(size_t(w) + size_t(h));
    for (int x = 0; x < w; ++x) m_Offsets[x] = 3 * x;
    for (int y = 0; y < h; ++y) m_Offsets[size_t(w) + y] = 3 * w * y;
    m_ColOffset = m_Offsets.data();
    m_RowOffset = m_Offsets.data() + w;
    m_Width = w;
    m_Height = h;
    m_MaxX = w - 1;
    m_MaxY = h - 1;
    // Image and format must be set before the conversion below, because Matches checks both.
    m_Dib = &dib;
    m_Format = format;
    // One pixel more on each side is converted, so that a 3x3 kernel at the edge of rect finds
    // real values: columns 10 to 19 become 9 to 20. Clip trims what leaves the image; floats
    // outside the grown rectangle stay 0.
    plat::Rect grown = rect ? plat::Rect{rect->left - 1, rect->top - 1, rect->right + 1, rect->bottom + 1}
                      : plat::Rect{0, 0, w, h};
    switch (format) {
      case RGB: RGB2Float(&grown); break;
      case XYZ: RGB2XYZ(&grown); break;
      case Lab: RGB2Lab(&grown); break;
    }
    return 1;
  }, [&] {
    Cleanup();
    m_Dib = nullptr;
    m_Width = m_Height = 0;
    m_MaxX = m_MaxY = -1;
  });
}

// The rectangle is not grown here as it is in Init, so the extra border pixels are not written
// back.
int CPaintFloat::Convert(const plat::Rect* rect) {
  switch (m_Format) {
    case RGB: return Float2RGB(rect);
    case XYZ: return XYZ2RGB(rect);
    case Lab: return Lab2RGB(rect);
  }
  return 0;
}

// out is filled in even when the result is false, and may then be inside out.
bool CPaintFloat::Clip(const plat::Rect* rect, plat::Rect& out) const {
  out = rect ? *rect : plat::Rect{0, 0, m_Width, m_Height};
  out.left = std::max(out.left, 0);
  out.top = std::max(out.top, 0);
  out.right = std::min(out.right, m_Width);
  out.bottom = std::min(out.bottom, m_Height);
  return out.left < out.right && out.top < out.bottom;
}

// -1: wrong state; 0: nothing to convert; 1: convert r.
int CPaintFloat::Matches(ColorFormat f, const plat::Rect* rect, plat::Rect& r) const {
  if (!m_Dib || !m_Dib->m_hBitmap || m_Format != f) return -1;
  return Clip(rect, r) ? 1 : 0;
}

int CPaintFloat::RGB2Float(const plat::Rect* rect) {
  plat::Rect r;
  const int m = Matches(RGB, rect, r);
  if (m < 0) return 0;
  // m is 0 when the rectangle misses the image. The test is needed because the rows may still be
  // valid: columns 50 to 60 of a 40 pixel wide image give left 50 and right 40.
  for (int y = r.top; m && y < r.bottom; ++y)
    BytesToFloats(m_Surface.Adr(r.left, y), Adr(r.left, y), 3 * (r.right - r.left));
  return 1;
}

int CPaintFloat::Float2RGB(const plat::Rect* rect) {
  plat::Rect r;
  const int m = Matches(RGB, rect, r);
  if (m < 0) return 0;
  const int n = 3 * (r.right - r.left);
  for (int y = r.top; m && y < r.bottom; ++y) {
    float* f = Adr(r.left, y);
    // The clamping changes the stored floats themselves, so values beyond 0..255 are lost after
    // this call. The XYZ and Lab ways back leave the floats as they are.
    ClampAbove(f, n, 255.0f);
    ClampBelow(f, n, 0.0f);
    FloatsToBytes(f, m_Surface.Adr(r.left, y), n);
  }
  return 1;
}

// Hands body the bytes and the floats of each pixel in the clipped rectangle; body decides which
// side is written. An empty rectangle counts as success, a wrong format or missing image returns
// 0.
template <class F>
int CPaintFloat::EachPixel(ColorFormat f, const plat::Rect* rect, F body) {
  plat::Rect r;
  const int m = Matches(f, rect, r);
  if (m < 0) return 0;
  for (int y = r.top; m && y < r.bottom; ++y) {
    uint8_t* bgr = m_Surface.Adr(0, y);
    for (int x = r.left; x < r.right; ++x) body(bgr + 3 * x, Adr(x, y));
  }
  return 1;
}

int CPaintFloat::RGB2XYZ(const plat::Rect* rect) {
  return EachPixel(XYZ, rect, [](const uint8_t* bgr, float* p) {
    double X, Y, Z;
    BgrToXyz(bgr, X, Y, Z);
    p[0] = float(X), p[1] = float(Y), p[2] = float(Z);
  });
}

int CPaintFloat::XYZ2RGB(const plat::Rect* rect) {
  return EachPixel(XYZ, rect, [&](uint8_t* bgr, const float* p) {
    // The stored values are on a 0..100 scale, and the factor brings them to the 0..1 that
    // GammaByte expects.
    ScaledXyzToBgr(p[0] * 0.01, p[1] * 0.01, p[2] * 0.01, m_InverseGamma, bgr);
  });
}

int CPaintFloat::RGB2Lab(const plat::Rect* rect) {
  return EachPixel(Lab, rect, [&](const uint8_t* bgr, float* p) {
    FRGB lab;
    RGB2Lab(plat::Rgb(bgr[2], bgr[1], bgr[0]), lab);
    p[0] = lab.r, p[1] = lab.g, p[2] = lab.b;
  });
}

int CPaintFloat::Lab2RGB(const plat::Rect* rect) {
  return EachPixel(Lab, rect, [&](uint8_t* bgr, const float* p) {
    const plat::ColorRef c = Lab2RGB(FRGB{p[0], p[1], p[2]});
    bgr[0] = plat::BlueOf(c), bgr[1] = plat::GreenOf(c), bgr[2] = plat::RedOf(c);
  });
}

void CPaintFloat::RGB2XYZ(plat::ColorRef c, FRGB& out) const {
  const uint8_t bgr[3] = {plat::BlueOf(c), plat::GreenOf(c), plat::RedOf(c)};
  double X, Y, Z;
  BgrToXyz(bgr, X, Y, Z);
  out = {float(X), float(Y), float(Z)};
}

void CPaintFloat::RGB2Lab(plat::ColorRef c, FRGB& out) const {
  const uint8_t bgr[3] = {plat::BlueOf(c), plat::GreenOf(c), plat::RedOf(c)};
  double X, Y, Z;
  BgrToXyz(bgr, X, Y, Z);
  // A cube root for larger ratios and a straight line near 0, where the root would be too steep.
  auto f = [this](double t) { return t > 0.008856 ? std::pow(t, m_OneThird) : 7.787 * t + m_LabOffset; };
  // A colour equal to the white point has three ratios of 1, so f is 1 each time and Lab becomes
  // 100, 0, 0.
  const double fx = f(X / m_White[0]), fy = f(Y / m_White[1]), fz = f(Z / m_White[2]);
  out = {float(116 * fy - 16), float(500 * (fx - fy)), float(200 * (fy - fz))};
}

plat::ColorRef CPaintFloat::XYZ2RGB(const FRGB& in) const {
  uint8_t bgr[3];
  ScaledXyzToBgr(in.r * 0.01, in.g * 0.01, in.b * 0.01, m_InverseGamma, bgr);
  return plat::Rgb(bgr[2], bgr[1], bgr[0]);
}

plat::ColorRef CPaintFloat::Lab2RGB(const FRGB& in) const {
  // The factors are 1/116, 1/500 and 1/200, undoing the last step of RGB2Lab.
  const double fy = (in.r + 16) * 0.00862069;
  const double fx = in.g * 0.002 + fy;
  const double fz = fy - in.b * 0.005;
  auto inv = [this](double t) {
    const double t3 = t * t * t;
    // Testing the cube applies the same limit as the forward direction, so each value returns by
    // the branch it came from; 0.12841916 is 1/7.787.
    return t3 > 0.008856 ? t3 : (t - m_LabOffset) * 0.12841916;
  };
  uint8_t bgr[3];
  ScaledXyzToBgr(inv(fx) * m_White[0] * 0.01, inv(fy) * m_White[1] * 0.01, inv(fz) * m_White[2] * 0.01,
                 m_InverseGamma, bgr);
  return plat::Rgb(bgr[2], bgr[1], bgr[0]);
}

void CPaintFloat::SetPixel(int x, int y, const FRGB& v) {
  float* p = Adr(x, y);
  // RGB floats lie blue, green, red like the bytes, so r goes to the third float.
  p[2] = v.r, p[1] = v.g, p[0] = v.b;
}

void CPaintFloat::GetPixel(int x, int y, FRGB& v) const {
  const float* p = Adr(x, y);
  v = {p[2], p[1], p[0]};
}

int CPaintFloat::SetClipPixel(int x, int y, const FRGB& v) {
  if (x < 0 || y < 0 || x > m_MaxX || y > m_MaxY) return 0;
  SetPixel(x, y, v);
  return 1;
}

void CPaintFloat::GetClipPixel(int x, int y, FRGB& v) const {
  // std::clamp needs its lower limit not above the upper one, so the surface must be attached and
  // hold at least one pixel.
  GetPixel(std::clamp(x, 0, m_MaxX), std::clamp(y, 0, m_MaxY), v);
}

float CPaintFloat::InitMatrix(const FMat3& m) {
  m_Matrix = m;
  m_MatrixSum = 0;
  for (float w : m.m) m_MatrixSum += w;
  return m_MatrixSum;
}

// k advances with dx and dy through the nine weights, row by row. The result is neither rounded
// nor limited, so it may leave the range of the format.
void CPaintFloat::MatrixPixel(int x, int y, bool clip, FRGB& out) const {
  float s[3] = {0, 0, 0};
  for (int dy = -1, k = 0; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx, ++k) {
      const int nx = clip ? std::clamp(x + dx, 0, m_MaxX) : x + dx;
      const int ny = clip ? std::clamp(y + dy, 0, m_MaxY) : y + dy;
      const float* p = Adr(nx, ny);
      for (int c = 0; c < 3; ++c) s[c] += m_Matrix.m[k] * p[c];
    }
  if (m_MatrixSum != 0)
    for (float& v : s) v /= m_MatrixSum;
  // The sums are in memory order and are turned round as in GetPixel.
  out = {s[2], s[1], s[0]};
}

void CPaintFloat::GetMatrixPixel(int x, int y, FRGB& out) const { MatrixPixel(x, y, false, out); }

void CPaintFloat::GetMatrixClipPixel(int x, int y, FRGB& out) const {
  // The centre is clamped before its neighbours: x = -5 becomes 0 and reads columns 0, 0 and 1,
  // where clamping the neighbours alone would read column 0 three times.
  MatrixPixel(std::clamp(x, 0, m_MaxX), std::clamp(y, 0, m_MaxY), true, out);
}
