#include <gtest/gtest.h>

#include <cmath>

#include "imagelib/ops/FRect.h"
#include "imagelib/ops/Vect.h"

namespace {

constexpr double kPi = 3.141592653589793;

TEST(Vect, DefaultUnitAndConversions) {
  CVect v;
  EXPECT_EQ(v.x, 1);
  EXPECT_EQ(v.y, 1);
  v.Unit();
  EXPECT_NEAR(v.x, std::sqrt(0.5), 1e-15);
  EXPECT_NEAR(v.y, std::sqrt(0.5), 1e-15);
  CVect zero(0, 0);
  zero.Unit();
  EXPECT_EQ(zero.x, 0);
  EXPECT_EQ(zero.y, 0);
  EXPECT_DOUBLE_EQ(CVect::Rad(180), kPi);
  EXPECT_DOUBLE_EQ(CVect::Arc(kPi), 180);
}

TEST(Vect, AngleTable) {
  struct Case {
    CVect a, b;
    double angle;
  } cases[] = {
      {{1, 0}, {0, 1}, kPi / 2},
      {{0, 1}, {1, 0}, 3 * kPi / 2},
      {{0, 0}, {1, 0}, kPi / 2},  // zero vector: dot 0
      {{1, 0}, {1, 0}, 0},
      {{1, 0}, {-1, 0}, kPi},
      {{1, 5}, {-1, -5}, kPi},  // the unit vectors' dot product rounds below -1
      {{2, 0}, {1, -1}, 2 * kPi - kPi / 4},
  };
  for (const auto& c : cases) {
    CVect a(c.a), b(c.b);
    EXPECT_NEAR(a.Angle(b), c.angle, 1e-9) << c.a.x << "," << c.a.y << " -> " << c.b.x << "," << c.b.y;
    EXPECT_EQ(a.x, c.a.x);  // operands unchanged
    EXPECT_EQ(b.y, c.b.y);
  }
}

TEST(Vect, ArithmeticAndRotate) {
  CVect v(3, 4);
  EXPECT_DOUBLE_EQ(v.Dist(CVect(0, 0)), 5);
  EXPECT_DOUBLE_EQ(v.Dot(CVect(2, 1)), 10);
  EXPECT_DOUBLE_EQ(v.Cross(CVect(2, 1)), 3 * 1 - 4 * 2);
  v += plat::Point{1, 1};
  v *= 2;
  v /= 4;
  EXPECT_DOUBLE_EQ(v.x, 2);
  EXPECT_DOUBLE_EQ(v.y, 2.5);
  CVect r(10, 0);
  r.Rotate(kPi / 2);
  EXPECT_NEAR(r.x, 0, 1e-12);
  EXPECT_NEAR(r.y, 10, 1e-12);
}

TEST(FRect, RoundingRules) {
  CFRect r(0.2f, 0.2f, 10.4f, 5.6f);
  EXPECT_EQ(r.Width(), 10);
  EXPECT_EQ(r.Height(), 5);
  plat::Rect c;
  r.Convert(&c);
  EXPECT_EQ(c, (plat::Rect{0, 0, 10, 6}));
  CFRect n(-1.7f, -0.4f, 2.5f, 3.0f);
  n.Convert(&c);
  EXPECT_EQ(c, (plat::Rect{-1, 0, 3, 3}));  // -1.7 + 0.5 truncates to -1
  EXPECT_EQ(r.CenterPoint(), (plat::Point{5, 3}));
  EXPECT_EQ(r.TopLeft(), (plat::Point{0, 0}));
  EXPECT_EQ(r.BottomRight(), (plat::Point{10, 6}));
}

TEST(FRect, EmptinessAndPointTest) {
  CFRect r(0, 0, -1, 5);
  EXPECT_EQ(r.IsRectEmpty(), 0);  // exact equality only
  EXPECT_EQ(r.PtInRect({-1, 0}), 1);
  EXPECT_EQ(r.PtInRect({0, 0}), 0);
  EXPECT_EQ(r.PtInRect({-1, 5}), 0);
  EXPECT_EQ(CFRect(3, 1, 3, 9).IsRectEmpty(), 1);
  CFRect z;
  z.SetRectEmpty();
  EXPECT_EQ(z.IsRectNull(), 1);
  EXPECT_TRUE(CFRect(1, 2, 3, 4) == (plat::Rect{1, 2, 3, 4}));
  EXPECT_TRUE(CFRect(1.5f, 2.f, 3.f, 4.f) != (plat::Rect{1, 2, 3, 4}));
  // Same layout as the plain structure.
  CFRect s(1, 2, 3, 4);
  tagFRECT* p = s;
  EXPECT_EQ(static_cast<void*>(p), static_cast<void*>(&s));
  EXPECT_EQ(p->bottom, 4.f);
}

TEST(FRect, FloatIntersectAndUnion) {
  CFRect a(0, 0, 10, 10), b(20, 30, 25, 35), r;
  EXPECT_EQ(r.IntersectRect(a, b), 0);
  EXPECT_EQ(r.left, 20.f);  // reversed corners are kept
  EXPECT_EQ(r.right, 10.f);
  EXPECT_EQ(r.top, 30.f);
  EXPECT_EQ(r.bottom, 10.f);
  CFRect flipped(10, 10, 0, 0), c(5, 5, 15, 15);
  EXPECT_EQ(r.IntersectRect(flipped, c), 1);
  EXPECT_TRUE(r == (plat::Rect{5, 5, 10, 10}));
  EXPECT_EQ(r.UnionRect(flipped, c), 1);
  EXPECT_TRUE(r == (plat::Rect{0, 0, 15, 15}));
  // Integer forms follow the integer rectangle rules.
  plat::Rect ia{0, 0, 4, 4}, ib{6, 6, 8, 8};
  EXPECT_EQ(r.IntersectRect(&ia, &ib), 0);
  EXPECT_EQ(r.IsRectNull(), 1);
  EXPECT_EQ(r.UnionRect(&ia, &ib), 1);
  EXPECT_TRUE(r == (plat::Rect{0, 0, 8, 8}));
}

TEST(FRect, MovesAndInflation) {
  CFRect r(1, 2, 5, 8);
  r.MoveToXY(10, 20);
  EXPECT_TRUE(r == (plat::Rect{10, 20, 14, 26}));
  r.InflateRect(1, 2);
  EXPECT_TRUE(r == (plat::Rect{9, 18, 15, 28}));
  r.DeflateRect(1, 2, 3, 4);
  EXPECT_TRUE(r == (plat::Rect{10, 20, 12, 24}));
  r.OffsetRect(plat::Size{-10, -20});
  EXPECT_TRUE(r == (plat::Rect{0, 0, 2, 4}));
  r.SwapLeftRight();
  EXPECT_TRUE(r == (plat::Rect{2, 0, 0, 4}));
  r.NormalizeRect();
  EXPECT_TRUE(r == (plat::Rect{0, 0, 2, 4}));
}

}  // namespace
