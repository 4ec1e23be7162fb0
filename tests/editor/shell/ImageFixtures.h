#pragma once
// Small images for the image helper tests: 24-bit pictures filled from a
// function of the position, pixel reads with row 0 at the top, and whole
// picture comparisons.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "imagelib/core/Dib.h"
#include "imagelib/ops/PixelRows.h"

namespace fixtures {

using ColourAt = std::function<uint32_t(int x, int y)>;  // 0x00BBGGRR

inline std::unique_ptr<CDib> Picture(int w, int h, const ColourAt& f) {
  auto d = std::make_unique<CDib>(w, h, 24);
  rastel::PixelRows r;
  if (!rastel::GetRows(*d, 24, r)) return nullptr;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t c = f(x, y);
      uint8_t* p = r.Row(y) + 3 * x;
      p[0] = uint8_t(c >> 16);
      p[1] = uint8_t(c >> 8);
      p[2] = uint8_t(c);
    }
  return d;
}

inline std::unique_ptr<CDib> Plain(int w, int h, uint32_t c) {
  return Picture(w, h, [c](int, int) { return c; });
}

// A busy picture: every channel a different function of the position.
inline std::unique_ptr<CDib> Busy(int w, int h) {
  return Picture(w, h, [](int x, int y) {
    return uint32_t(((x * 7 + y * 3) & 255) | (((x * y + 11) & 255) << 8) | (((x ^ y) * 5 & 255) << 16));
  });
}

inline uint32_t At(const CDib& d, int x, int y) {
  rastel::PixelRows r;
  if (!rastel::GetRows(d, d.Bits(), r)) return 0xFFFFFFFF;
  const uint8_t* p = r.Row(y) + (d.Bits() / 8) * x;
  if (d.Bits() == 8) return p[0];
  return uint32_t(p[2]) | (uint32_t(p[1]) << 8) | (uint32_t(p[0]) << 16);
}

// Same size, depth and picture bytes (row padding ignored).
inline ::testing::AssertionResult SamePixels(const CDib& a, const CDib& b) {
  rastel::PixelRows ra, rb;
  if (a.Bits() != b.Bits() || !rastel::GetRows(a, a.Bits(), ra) || !rastel::GetRows(b, b.Bits(), rb))
    return ::testing::AssertionFailure() << "not comparable";
  if (ra.width != rb.width || ra.height != rb.height)
    return ::testing::AssertionFailure() << ra.width << "x" << ra.height << " vs " << rb.width << "x" << rb.height;
  const size_t n = size_t(ra.width) * size_t(a.Bits() / 8);
  for (int y = 0; y < ra.height; ++y)
    for (size_t i = 0; i < n; ++i)
      if (ra.Row(y)[i] != rb.Row(y)[i])
        return ::testing::AssertionFailure() << "row " << y << " byte " << i << ": " << int(ra.Row(y)[i])
                                             << " vs " << int(rb.Row(y)[i]);
  return ::testing::AssertionSuccess();
}

}  // namespace fixtures
