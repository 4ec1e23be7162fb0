/*
 * Checks the two calculations behind the tone tools' dialogs: the pixel size of a print format,
 * and a spline through knots sampled at even steps.
 */
#include <gtest/gtest.h>

#include "editor/tools_tone/Formatter.h"
#include "editor/tools_tone/TensionSpline.h"

TEST(Formatter, PixelRectOfAPrintSize) {
  struct Case {
    double w, h;
    int dpi, border;
    plat::Rect expected;
  };
  // A side is cm * dpi / 2.54, rounded; the border adds 0.4 cm, so 10.4 * 300 / 2.54 = 1228.35.
  const Case cases[] = {
      {10, 15, 300, 0, {0, 0, 1181, 1772}},  // 1181.10, 1771.65
      {10, 15, 300, 1, {0, 0, 1228, 1819}},  // 1228.35, 1818.90
      {2.54, 5.08, 100, 0, {0, 0, 100, 200}},
      {0, 0, 300, 1, {0, 0, 47, 47}},        // 47.24
      {13, 18, 0, 1, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    // Filled with nines so that the zero rectangle for 0 dpi proves that r was written.
    plat::Rect r{9, 9, 9, 9};
    CFormatter::GetPixelRect(c.w, c.h, c.dpi, &r, c.border);
    EXPECT_EQ(r, c.expected) << c.w << "x" << c.h << " @" << c.dpi << " border " << c.border;
  }
}

TEST(TensionSpline, StraightLinesThroughTheKnots) {
  const double knots[] = {0, 0, 10, 100, 20, 50};
  double s[10];
  ASSERT_EQ(CTensionSpline().Evaluate(knots, 3, s, 10), 1);
  // Ten doubles hold five x, y pairs, so x advances by 20 / 4 = 5.
  const double expected[] = {0, 0, 5, 50, 10, 100, 15, 75, 20, 50};
  for (int i = 0; i < 10; ++i) EXPECT_DOUBLE_EQ(s[i], expected[i]) << i;

  double one[2];
  ASSERT_EQ(CTensionSpline().Evaluate(knots, 3, one, 3), 1);  // n / 2 = 1 point: the last knot
  EXPECT_EQ(one[0], 20);
  EXPECT_EQ(one[1], 50);
  EXPECT_EQ(CTensionSpline().Evaluate(nullptr, 3, s, 10), 0);
}
