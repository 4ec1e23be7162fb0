#pragma once
// Small pictures and comparisons for the step, macro and batch tests.
#include <cstring>
#include <memory>

#include "imagelib/core/Dib.h"

namespace steptest {
// A w x h 24-bit picture with a fixed pattern (no two neighbours alike).
inline CDib Pattern(int w, int h) {
  CDib d(w, h, 24);
  const int stride = ((w * 3 + 3) / 4) * 4;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w * 3; ++x) d.Adr()[y * stride + x] = uint8_t((x * 37 + y * 91 + (x * y) % 23) & 0xFF);
  return d;
}
// Same size and every pixel byte equal.
inline bool SamePixels(const CDib& a, const CDib& b) {
  if (!a.Adr() || !b.Adr() || a.Width() != b.Width() || a.Height() != b.Height() || a.Bits() != b.Bits())
    return false;
  const int stride = ((a.Width() * a.Bits() / 8 + 3) / 4) * 4;
  return std::memcmp(a.Adr(), b.Adr(), size_t(stride) * size_t(a.Lines())) == 0;
}
}  // namespace steptest
