#pragma once
// Small pixel grids for the undo and document tests: a plain model of an
// image that CDib pictures are compared with.
#include <cstdint>
#include <random>
#include <vector>

#include "imagelib/core/Dib.h"
#include "imagelib/ops/PixelRows.h"

namespace undofix {

struct Grid {
  int w = 0, h = 0;
  std::vector<uint8_t> px;  // rows top first, 3 bytes a pixel
  uint8_t* At(int x, int y) { return &px[(size_t(y) * size_t(w) + size_t(x)) * 3]; }
  bool operator==(const Grid&) const = default;
};

inline Grid FromDib(const CDib& dib) {
  Grid g;
  rastel::PixelRows r;
  if (!rastel::GetRows(dib, 24, r)) return g;
  g.w = r.width;
  g.h = r.height;
  g.px.resize(size_t(g.w) * size_t(g.h) * 3);
  for (int y = 0; y < g.h; ++y) std::copy_n(r.Row(y), 3 * g.w, g.At(0, y));
  return g;
}

inline void ToDib(const Grid& g, CDib& dib) {
  dib.Create(g.w, g.h, 24);
  rastel::PixelRows r;
  rastel::GetRows(dib, 24, r);
  for (int y = 0; y < g.h; ++y) std::copy_n(&g.px[size_t(y) * size_t(g.w) * 3], 3 * g.w, r.Row(y));
}

inline Grid Noise(int w, int h, uint32_t seed) {
  Grid g{w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 3)};
  std::mt19937 rng(seed);
  for (uint8_t& b : g.px) b = uint8_t(rng());
  return g;
}

// Fills x0..x1-1, y0..y1-1 of both the grid and the image with one colour.
inline void Paint(Grid& g, CDib& dib, int x0, int y0, int x1, int y1, uint8_t v) {
  rastel::PixelRows r;
  rastel::GetRows(dib, 24, r);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      uint8_t* p = g.At(x, y);
      p[0] = p[1] = p[2] = v;
      uint8_t* q = r.Row(y) + 3 * x;
      q[0] = q[1] = q[2] = v;
    }
}

inline Grid Crop(Grid& g, int x0, int y0, int x1, int y1) {
  Grid c{x1 - x0, y1 - y0, {}};
  c.px.resize(size_t(c.w) * size_t(c.h) * 3);
  for (int y = 0; y < c.h; ++y) std::copy_n(g.At(x0, y0 + y), 3 * c.w, c.At(0, y));
  return c;
}

}  // namespace undofix
