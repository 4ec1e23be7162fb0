#pragma once
// Small image helpers for the operation tests: picture coordinates, row 0 at
// the top, colours as ColorRef.
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "imagelib/core/Dib.h"
#include "imagelib/ops/PixelRows.h"
#include "imagelib/ops/RowParallel.h"
#include "tests/support/TestPictures.h"

namespace opstest {

inline uint8_t* Px(const CDib& d, int x, int y) {
  rastel::PixelRows r;
  rastel::GetRows(d, d.Bits(), r);
  return r.Row(y) + x * (d.Bits() / 8);
}

inline plat::ColorRef Get(const CDib& d, int x, int y) {
  const uint8_t* p = Px(d, x, y);
  return plat::Rgb(p[2], p[1], p[0]);
}

inline void Set(CDib& d, int x, int y, plat::ColorRef c) {
  uint8_t* p = Px(d, x, y);
  p[0] = plat::BlueOf(c);
  p[1] = plat::GreenOf(c);
  p[2] = plat::RedOf(c);
}

inline std::unique_ptr<CDib> Solid(int w, int h, plat::ColorRef c, int height_sign = 1) {
  auto d = std::make_unique<CDib>(w, h * height_sign, 24);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) Set(*d, x, y, c);
  return d;
}

// Random 24-bit pixels from a fixed seed.
inline std::unique_ptr<CDib> Noise(int w, int h, unsigned seed, int height_sign = 1) {
  auto d = std::make_unique<CDib>(w, h * height_sign, 24);
  std::mt19937 rng(seed);
  for (int y = 0; y < h; ++y) {
    uint8_t* p = Px(*d, 0, y);
    for (int x = 0; x < 3 * w; ++x) p[x] = uint8_t(rng());
  }
  return d;
}

// Smooth gradients with some noise: closer to a photograph than pure noise.
inline std::unique_ptr<CDib> Photo(int w, int h, unsigned seed) {
  auto d = std::make_unique<CDib>(w, h, 24);
  std::mt19937 rng(seed);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      Set(*d, x, y,
          plat::Rgb(uint8_t((x * 255 / w + rng() % 16) & 255), uint8_t((y * 255 / h + rng() % 16) & 255),
                    uint8_t(((x + y) * 127 / (w + h) + rng() % 32) & 255)));
  return d;
}

// True when the picture pixels (not the padding) of a and b are equal.
inline bool SamePixels(const CDib& a, const CDib& b) {
  if (a.Width() != b.Width() || a.Lines() != b.Lines() || a.Bits() != b.Bits()) return false;
  const size_t n = size_t(a.Width()) * size_t(a.Bits() / 8);
  for (int y = 0; y < a.Lines(); ++y)
    if (std::memcmp(Px(a, 0, y), Px(b, 0, y), n) != 0) return false;
  return true;
}

using testenv::MaxDiff;

// True when a and b agree on every pixel outside r.
inline bool SameOutside(const CDib& a, const CDib& b, const plat::Rect& r) {
  for (int y = 0; y < a.Lines(); ++y)
    for (int x = 0; x < a.Width(); ++x) {
      const bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
      if (!inside && Get(a, x, y) != Get(b, x, y)) return false;
    }
  return true;
}

// Runs op on one thread, on all threads, and on all threads in 7 bands (a
// prime, so band edges fall inside whatever the row count); true when all
// succeed with the same pixels.
inline bool SerialEqualsParallel(const std::function<std::unique_ptr<CDib>()>& op) {
  rastel::SetRowThreads(1);
  auto serial = op();
  rastel::SetRowThreads(0);
  auto parallel = op();
  rastel::SetRowBands(7);
  auto banded = op();
  rastel::SetRowBands(0);
  return serial && parallel && banded && SamePixels(*serial, *parallel) && SamePixels(*serial, *banded);
}

}  // namespace opstest
