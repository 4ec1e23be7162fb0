#include "imagelib/ops/HSV.h"

#include <array>

namespace {

// n / d as (n * m[d]) >> 32 with m[d] = floor(2^32 / d) + 1: exact for every
// d in 1..255 and n below 2^21 (checked over all such pairs), which covers
// both divisions of the conversion.
constexpr std::array<uint64_t, 256> kReciprocal = [] {
  std::array<uint64_t, 256> m{};
  for (uint64_t d = 1; d < 256; ++d) m[d] = (uint64_t(1) << 32) / d + 1;
  return m;
}();

inline int Div(int n, int d) { return int((uint64_t(n) * kReciprocal[d]) >> 32); }

inline _HSV ToHSV(int r, int g, int b) {
  const int mx = r > g ? (r > b ? r : b) : (g > b ? g : b);
  const int mn = r < g ? (r < b ? r : b) : (g < b ? g : b);
  if (mx == mn) return _HSV{0, 0, uint8_t(mx)};
  int base, f;
  if (r == mn) {
    base = 24576;
    f = g - b;
  } else if (g == mn) {
    base = 40960;
    f = b - r;
  } else {
    base = 8192;
    f = r - g;
  }
  const int d = mx - mn;
  // Truncation toward zero: a negative f gives the negated quotient of |f|.
  const int q = f >= 0 ? Div(f * 8192 + d / 2, d) : -Div(-f * 8192 + d / 2, d);
  return _HSV{uint16_t(base - q), uint8_t(Div(d * 255 + mx / 2, mx)), uint8_t(mx)};
}

// Writes red, green, blue; false for the unused sextant 7.
inline bool ToRGB(_HSV v, int& r, int& g, int& b) {
  const int V = v.value, S = v.saturation, H = v.hue;
  if (S == 0) {
    r = g = b = V;
    return true;
  }
  const int k = H >> 13;
  const int f = H & 8191;
  const int t = (k & 1) ? f : 8192 - f;
  const int p = ((255 - S) * V + 127) / 255;
  const int x = ((8192 - (t * S + 127) / 255) * V + 4096) >> 13;
  switch (k) {
    case 0:
    case 6: r = V; g = x; b = p; return true;
    case 1: r = x; g = V; b = p; return true;
    case 2: r = p; g = V; b = x; return true;
    case 3: r = p; g = x; b = V; return true;
    case 4: r = x; g = p; b = V; return true;
    case 5: r = V; g = p; b = x; return true;
    default: r = g = b = 0; return false;
  }
}

}  // namespace

_HSV RGB2HSV(plat::ColorRef c) { return ToHSV(plat::RedOf(c), plat::GreenOf(c), plat::BlueOf(c)); }

plat::ColorRef HSV2RGB(_HSV v) {
  int r, g, b;
  ToRGB(v, r, g, b);
  return plat::Rgb(uint8_t(r), uint8_t(g), uint8_t(b));
}

void RGB2HSVLine(const unsigned char* bgr, _HSV* out, int count) {
  for (int i = 0; i < count; ++i, bgr += 3) out[i] = ToHSV(bgr[2], bgr[1], bgr[0]);
}

void HSV2RGBLine(const _HSV* in, unsigned char* bgr, int count) {
  for (int i = 0; i < count; ++i, bgr += 3) {
    int r, g, b;
    ToRGB(in[i], r, g, b);
    bgr[0] = uint8_t(b);
    bgr[1] = uint8_t(g);
    bgr[2] = uint8_t(r);
  }
}
