#pragma once
// Straightforward reference computations of the neighbourhood filters, pixel
// by pixel with clamped coordinates, for images of any bytes per pixel; and
// random test images of 8, 24 and 32 bits.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>

#include "imagelib/core/Dib.h"
#include "imagelib/ops/OpTypes.h"
#include "imagelib/ops/OpTypes.h"
#include "imagelib/ops/RowParallel.h"
#include "tests/imagelib/ops/OpsTestImages.h"

namespace opstest {

inline int Bpp(const CDib& d) { return d.Bits() / 8; }

// Byte c of pixel (x, y), coordinates clamped into the image.
inline int At(const CDib& d, int x, int y, int c) {
  x = std::clamp(x, 0, d.Width() - 1);
  y = std::clamp(y, 0, d.Lines() - 1);
  return Px(d, x, y)[c];
}

// Random bytes from a fixed seed; 8-bit images get a grey palette. sign < 0
// makes a top-down image.
inline std::unique_ptr<CDib> RandomImage(int w, int h, int bits, unsigned seed, int sign = 1) {
  auto d = std::make_unique<CDib>();
  if (bits == 8)
    d->CreateGray(w, h * sign);
  else
    d->Create(w, h * sign, bits);
  std::mt19937 rng(seed);
  for (int y = 0; y < h; ++y) {
    uint8_t* p = Px(*d, 0, y);
    for (int i = 0; i < w * bits / 8; ++i) p[i] = uint8_t(rng());
  }
  return d;
}

// Copy of src with every byte inside r replaced by f(x, y, byte index).
inline std::unique_ptr<CDib> MapInside(const CDib& src, const RECT& r, const std::function<int(int, int, int)>& f) {
  auto out = std::make_unique<CDib>(src);
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      for (int c = 0; c < Bpp(src); ++c) Px(*out, x, y)[c] = uint8_t(f(x, y, c));
  return out;
}

inline int64_t Response(const CDib& s, const IMat3& k, int x, int y, int c) {
  int64_t v = 0;
  for (int j = 0; j < 9; ++j) v += int64_t(k.m[j]) * At(s, x - 1 + j % 3, y - 1 + j / 3, c);
  return v;
}

inline std::unique_ptr<CDib> RefFilter(const CDib& s, const IMat3& k, const RECT& r) {
  int64_t sum = 0;
  for (int32_t v : k.m) sum += v;
  return MapInside(s, r, [&](int x, int y, int c) {
    const int64_t v = Response(s, k, x, y, c);
    return int(std::clamp<int64_t>(sum ? v / sum : v, 0, 255));
  });
}

// Compass edges: kernels row by row, output rule by operator (0 Sobel, 1
// Hough, 2 Isotrop); the outermost image rows and columns are left alone.
inline std::unique_ptr<CDib> RefEdge(const CDib& s, int op, RECT r) {
  static const IMat3 k[3][4] = {
      {{{-1, -2, -1, 0, 0, 0, 1, 2, 1}}, {{0, -1, -2, 1, 0, -1, 2, 1, 0}}, {{-1, 0, 1, -2, 0, 2, -1, 0, 1}},
       {{-2, -1, 0, -1, 0, 1, 0, 1, 2}}},
      {{{-1, 0, 1, -1, 0, 1, -1, 0, 1}}, {{-1, -1, 0, -1, 0, 1, 0, 1, 1}}, {{-1, -1, -1, 0, 0, 0, 1, 1, 1}},
       {{0, -1, -1, 1, 0, -1, 1, 1, 0}}},
      {{{-100, 0, 100, -141, 0, 141, -100, 0, 100}}, {{-141, -100, 0, -100, 0, 100, 0, 100, 141}},
       {{-100, -141, -100, 0, 0, 0, 100, 141, 100}}, {{0, -100, -141, 100, 0, -100, 141, 100, 0}}}};
  r.left = std::max(r.left, 1);
  r.top = std::max(r.top, 1);
  r.right = std::min(r.right, s.Width() - 1);
  r.bottom = std::min(r.bottom, s.Lines() - 1);
  return MapInside(s, r, [&](int x, int y, int c) {
    int64_t m = 0;
    for (const IMat3& kk : k[op]) m = std::max(m, std::abs(Response(s, kk, x, y, c)));
    const int64_t v = op == 0 ? m / 2 : op == 1 ? m : m / 141;
    return int(std::min<int64_t>(v, 255));
  });
}

// Box blur: vertical means over rows [max(y - rad, vlo), min(y + rad, vhi)),
// then horizontal means of those over [max(x - rad, hlo), min(x + rad, hhi))
// where columns outside r count 0. mask (8-bit, may be null): a sample whose
// mask byte is 0 takes the centre's value.
inline std::unique_ptr<CDib> RefBlur(const CDib& s, int rad, const RECT& r, int vlo, int vhi, int hlo, int hhi,
                                     const CDib* mask) {
  auto in = [&](int x, int y) { return !mask || Px(*mask, x, y)[0] != 0; };
  auto vmean = [&](int x, int y, int c) {
    if (x < r.left || x >= r.right) return int64_t(0);
    const int lo = std::max(y - rad, vlo), hi = std::min(y + rad, vhi);
    int64_t sum = 0;
    for (int k = lo; k < hi; ++k) sum += in(x, k) ? Px(s, x, k)[c] : Px(s, x, y)[c];
    return hi > lo ? sum / (hi - lo) : 0;
  };
  return MapInside(s, r, [&](int x, int y, int c) {
    const int lo = std::max(x - rad, hlo), hi = std::min(x + rad, hhi);
    int64_t sum = 0;
    for (int k = lo; k < hi; ++k) sum += in(k, y) ? vmean(k, y, c) : vmean(x, y, c);
    return int(hi > lo ? sum / (hi - lo) : 0);
  });
}

// Runs f once on one thread and once on all, and reports whether both gave
// the same pixels.
template <class F>
bool SameSerialAndParallel(F f) {
  return SerialEqualsParallel([&]() -> std::unique_ptr<CDib> { return f(); });
}

}  // namespace opstest

namespace opstest {

// HQBlow's bilinear value of target (x, y) from an image of n bytes per
// pixel: near and far weights in 1/4096, truncated or rounded.
inline int RefHQBlow(const CDib& s, int W, int H, int x, int y, int c, bool round) {
  struct Tap {
    int idx[2];
    int64_t w[2];
  };
  auto tap = [round](int i, int srcN, int N) {
    const double r = double(srcN) / N, e = i * r + r / 2;
    const int p = std::min(int(e), srcN - 1);
    const double d = e - int(e), f = std::abs(d - 0.5), add = round ? 0.5 : 0.0;
    return Tap{{p, d >= 0.5 ? std::min(p + 1, srcN - 1) : std::max(p - 1, 0)},
               {int64_t(4096 * (1 - f) + add), int64_t(4096 * f + add)}};
  };
  const Tap tx = tap(x, s.Width(), W), ty = tap(y, s.Lines(), H);
  int64_t sum = 0;
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) sum += Px(s, tx.idx[i], ty.idx[j])[c] * tx.w[i] * ty.w[j];
  return int(std::min<int64_t>(sum >> 24, 255));
}

}  // namespace opstest
