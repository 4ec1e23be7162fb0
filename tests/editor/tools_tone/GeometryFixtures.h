#pragma once
// Pictures for the geometry tool tests: a smooth picture without pure white
// and the round trip through PPM files for the ImageMagick oracle.
#include <cmath>
#include <string>

#include "tests/editor/view/UndoFixtures.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestPictures.h"

namespace geofix {

inline undofix::Grid Smooth(int w, int h) {
  undofix::Grid g{w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 3)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = g.At(x, y);
      p[0] = uint8_t(20 + 200 * x / w);
      p[1] = uint8_t(20 + 200 * y / h);
      p[2] = uint8_t(120 + 100 * std::sin(x * 0.05) * std::cos(y * 0.07));
    }
  return g;
}

inline std::string WritePpm(const std::string& name, const undofix::Grid& g) {
  std::string head = "P6\n" + std::to_string(g.w) + " " + std::to_string(g.h) + "\n255\n";
  std::vector<uint8_t> bytes(head.begin(), head.end());
  bytes.insert(bytes.end(), g.px.begin(), g.px.end());
  return testenv::WriteTemp(name, bytes);
}

inline testenv::Picture ToPicture(const undofix::Grid& g) { return {g.w, g.h, 3, g.px}; }

}  // namespace geofix
