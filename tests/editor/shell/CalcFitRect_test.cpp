#include <gtest/gtest.h>

#include "editor/shell/CalcFitRect.h"

TEST(CalcFitRect, FitsAndCentres) {
  const struct {
    int w, h, bw, bh;
    double f;
    plat::Rect r;
  } cases[] = {
      {400, 300, 100, 100, 0.25, {0, 12, 100, 87}},
      {100, 50, 400, 400, 4.0, {0, 100, 400, 300}},  // enlarged as well
      {3, 7, 10, 10, 10.0 / 7, {3, 0, 7, 10}},       // trunc(3 * 1.428...) = 4
  };
  for (const auto& c : cases) {
    plat::Rect r{};
    EXPECT_DOUBLE_EQ(CalcFitRect(c.w, c.h, c.bw, c.bh, &r), c.f);
    EXPECT_EQ(r, c.r) << c.w << "x" << c.h;
  }
}
