#include <gtest/gtest.h>

#include <cmath>

#include "editor/tools_tone/RotationGauge.h"

TEST(RotationGauge, AngleStepsWrapAtThreeSixty) {
  double a = 0;
  for (int i = 0; i < 361; ++i) a = gauge::Wrap(a + 1);
  EXPECT_DOUBLE_EQ(a, 1.0);
  EXPECT_NEAR(gauge::Wrap(0 - 0.1), 359.9, 1e-9);
  EXPECT_DOUBLE_EQ(gauge::Wrap(360), 360);
  EXPECT_DOUBLE_EQ(gauge::Wrap(-725), 355);
}

TEST(RotationGauge, LineBecomesVerticalOrHorizontal) {
  // tan(3 deg) * 172 = 9.01, tan(2 deg) * 286 = 9.99.
  struct Case {
    plat::Point p0, p1;
    double angle;
  } cases[] = {
      {{150, 186}, {159, 14}, 357.0},  // 3 degrees clockwise from vertical, upwards
      {{159, 14}, {150, 186}, 357.0},  // the same line downwards
      {{7, 95}, {293, 105}, 358.0},    // to the right, 2 degrees below horizontal
      {{7, 105}, {293, 95}, 2.0},      // 2 degrees above
      {{293, 105}, {7, 95}, 358.0},    // the same line to the left
  };
  for (const Case& c : cases) EXPECT_NEAR(gauge::AngleFromLine(c.p0, c.p1), c.angle, 0.01);
  // No line gives an angle between 45 and 315.
  for (int deg = 0; deg < 360; deg += 5) {
    const double r = deg * M_PI / 180;
    const double a = gauge::AngleFromLine({0, 0}, {int(std::lround(1000 * std::sin(r))), int(std::lround(-1000 * std::cos(r)))});
    EXPECT_TRUE(a < 45 || a >= 315) << deg << " -> " << a;
  }
}

TEST(RotationGauge, SegmentsOffsetAndDrag) {
  // 300 x 200: centre (150, 100), h = 16 * (300 / 24) = 192, q = -192..192 by 32.
  const plat::Rect client{0, 0, 300, 200};
  const auto s = gauge::Segments(client, 0, {0, 0});
  ASSERT_EQ(s.size(), 26u);
  // Whole pixels by truncation: the turn's rounding may cost one pixel.
  auto near = [](plat::Point p, int x, int y) { return std::abs(p.x - x) <= 1 && std::abs(p.y - y) <= 1; };
  EXPECT_TRUE(near(s[0].a, -42, -92) && near(s[0].b, -42, 292));
  EXPECT_TRUE(near(s[1].a, -42, -92) && near(s[1].b, 342, -92));
  EXPECT_TRUE(near(s[25].a, -42, 292) && near(s[25].b, 342, 292));
  // The offset moves every point.
  const auto moved = gauge::Segments(client, 0, {5, -3});
  EXPECT_EQ(moved[3].a.x, s[3].a.x + 5);
  EXPECT_EQ(moved[3].b.y, s[3].b.y - 3);
  const auto turned = gauge::Segments(client, 90, {0, 0});
  EXPECT_NE(turned[0], s[0]);

  EXPECT_EQ(gauge::MoveOffset({0, 0}, {0, 0}, {500, -500}), (plat::Point{32, -32}));
  EXPECT_EQ(gauge::MoveOffset({30, -30}, {10, 10}, {12, 5}), (plat::Point{32, -32}));
  EXPECT_EQ(gauge::MoveOffset({0, 0}, {10, 10}, {3, 4}), (plat::Point{-7, -6}));

  // Right of the centre moving down turns back, left of it forward.
  EXPECT_NEAR(gauge::DragAngle(10, {300, 50}, {300, 60}, client), 10 - 150.0 / 300 * 10, 1e-12);
  EXPECT_NEAR(gauge::DragAngle(10, {0, 50}, {0, 60}, client), 15, 1e-12);
  EXPECT_NEAR(gauge::DragAngle(1, {300, 50}, {300, 60}, client), 356, 1e-12);
}
