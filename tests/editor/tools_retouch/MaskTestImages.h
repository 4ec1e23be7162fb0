#pragma once
// Small images and figure builders for the mask tests.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "editor/view/MaskFigureList.h"
#include "imagelib/core/Dib.h"
#include "imagelib/ops/PixelRows.h"

namespace masktest {

inline CMaskFigure Figure(uint32_t type, std::initializer_list<float> xy) {
  CMaskFigure f;
  f.type = type;
  const float* v = xy.begin();
  for (size_t i = 0; i + 1 < xy.size(); i += 2) f.points->AddPoint(v[i], v[i + 1]);
  return f;
}

inline void Add(CMaskFigureList& list, uint32_t type, std::initializer_list<float> xy) {
  list.m_figures.Append(Figure(type, xy));
}

// Bytes of an 8-bit image, picture row 0 first.
inline std::vector<uint8_t> Bytes8(const CDib& dib) {
  rastel::PixelRows r;
  std::vector<uint8_t> out;
  if (!rastel::GetRows(dib, 8, r)) return out;
  for (int y = 0; y < r.height; ++y) out.insert(out.end(), r.Row(y), r.Row(y) + r.width);
  return out;
}

// A 24-bit image whose pixel (x, y) is colour(x, y) as blue, green, red bytes.
template <typename F>
void Paint24(CDib& dib, F colour) {
  rastel::PixelRows r;
  if (!rastel::GetRows(dib, 24, r)) return;
  for (int y = 0; y < r.height; ++y)
    for (int x = 0; x < r.width; ++x) {
      const uint32_t c = colour(x, y);
      uint8_t* p = r.Row(y) + 3 * x;
      p[0] = uint8_t(c >> 16);
      p[1] = uint8_t(c >> 8);
      p[2] = uint8_t(c);
    }
}

}  // namespace masktest
