/*
 * Checks the pixel rectangle worked out from a print size in centimetres and a resolution, with
 * and without a border; 2.54 at 100 dpi gives 100 pixels.
 */
#include <gtest/gtest.h>

#include "editor/browse/Formatter.h"

TEST(Formatter, PixelRectOfAPrintSize) {
  struct Case {
    double w, h;
    int dpi, border;
    plat::Rect expected;
  };
  const Case cases[] = {
      {15, 10, 300, 0, {0, 0, 1772, 1181}},
      {15, 10, 300, 1, {0, 0, 1819, 1228}},
      {10, 15, 300, 0, {0, 0, 1181, 1772}},  // 1181.10, 1771.65
      {10, 15, 300, 1, {0, 0, 1228, 1819}},  // 1228.35, 1818.90
      {2.54, 5.08, 100, 0, {0, 0, 100, 200}},
      {0, 0, 300, 1, {0, 0, 47, 47}},        // 47.24
      {13, 18, 0, 1, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    // Filled with nines so that a field left unwritten shows up, also at 0 dpi, where zeros are
    // expected.
    plat::Rect r{9, 9, 9, 9};
    GetPixelRect(c.w, c.h, c.dpi, &r, c.border);
    EXPECT_EQ(r, c.expected) << c.w << "x" << c.h << " @" << c.dpi << " border " << c.border;
  }
}
