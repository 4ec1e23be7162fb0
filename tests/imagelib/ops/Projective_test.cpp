#include <gtest/gtest.h>

#include "imagelib/ops/Projective.h"

namespace {

CPoly2D Poly(std::initializer_list<plat::Point> pts) {
  CPoly2D p;
  for (auto q : pts) p.AddVec(q);
  return p;
}

// The exact image of a point under the map (no rounding).
void Image(const CProjective& m, plat::Point p, double& x, double& y) {
  double in[3] = {double(p.x), double(p.y), 1}, out[3];
  m.Transform(in, out);
  x = out[0] / out[2];
  y = out[1] / out[2];
}

void ExpectCorners(const CProjective& m, const CPoly2D& from, const CPoly2D& to, const char* what) {
  for (int i = 0; i < 4; ++i) {
    double x, y;
    Image(m, from[i], x, y);
    EXPECT_NEAR(x, to[i].x, 1e-9) << what << " corner " << i;
    EXPECT_NEAR(y, to[i].y, 1e-9) << what << " corner " << i;
  }
}

TEST(Projective, IdentityByDefault) {
  CProjective m;
  for (plat::Point p : {plat::Point{0, 0}, plat::Point{7, 13}, plat::Point{1000, 3}}) {
    plat::Point q;
    m.Transform(&p, &q);
    EXPECT_EQ(q, p);
  }
  // + 0.5 truncated toward zero: -7 becomes -6.5, then -6.
  int x, y;
  m.Transform(-7, 2, x, y);
  EXPECT_EQ(x, -6);
}

TEST(Projective, CornersMapAndInverseMapsBack) {
  struct Case {
    const char* what;
    CPoly2D src, dst;
  } cases[] = {
      {"same rectangle", Poly({{0, 0}, {100, 0}, {100, 50}, {0, 50}}), Poly({{0, 0}, {100, 0}, {100, 50}, {0, 50}})},
      {"square to square", Poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), Poly({{0, 0}, {20, 0}, {20, 20}, {0, 20}})},
      {"trapezoid to rectangle", Poly({{10, 0}, {90, 0}, {100, 100}, {0, 100}}),
       Poly({{0, 0}, {100, 0}, {100, 100}, {0, 100}})},
      {"rectangle down its first edge", Poly({{3, 4}, {5, 60}, {97, 48}, {110, 2}}),
       Poly({{0, 0}, {0, 50}, {100, 50}, {100, 0}})},
      {"down its first edge, same", Poly({{0, 0}, {0, 50}, {100, 50}, {100, 0}}),
       Poly({{0, 0}, {0, 50}, {100, 50}, {100, 0}})},
      {"rectangle from another corner", Poly({{5, 5}, {80, 10}, {90, 70}, {0, 60}}),
       Poly({{100, 50}, {0, 50}, {0, 0}, {100, 0}})},
      {"parallelogram to quad", Poly({{0, 0}, {40, 10}, {50, 50}, {10, 40}}),
       Poly({{7, 3}, {61, 12}, {55, 70}, {-4, 49}})},
      {"quad to quad", Poly({{12, 7}, {95, 20}, {80, 90}, {5, 66}}), Poly({{-30, 2}, {140, -8}, {120, 150}, {10, 99}})},
  };
  for (auto& c : cases) {
    CProjective m;
    ASSERT_EQ(m.Init(c.src, c.dst), 1) << c.what;
    ExpectCorners(m, c.src, c.dst, c.what);
    for (int i = 0; i < 4; ++i) {
      plat::Point q;
      m.Transform(&c.src[i], &q);
      // + 0.5 truncated toward zero: a negative whole number comes out one up.
      plat::Point want{int(c.dst[i].x + 0.5), int(c.dst[i].y + 0.5)};
      EXPECT_EQ(q, want) << c.what << " rounded corner " << i;
    }
    CProjective inv(m);
    inv.InvertMat();
    ExpectCorners(inv, c.dst, c.src, c.what);
  }
}

TEST(Projective, PointsInside) {
  CProjective m;
  CPoly2D sq = Poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  CPoly2D big = Poly({{0, 0}, {20, 0}, {20, 20}, {0, 20}});
  ASSERT_EQ(m.Init(sq, big), 1);
  int x, y;
  m.Transform(5, 5, x, y);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 10);
  CPoly2D trap = Poly({{10, 0}, {90, 0}, {100, 100}, {0, 100}});
  CPoly2D rect = Poly({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
  ASSERT_EQ(m.Init(trap, rect), 1);
  m.Transform(50, 0, x, y);
  EXPECT_EQ(x, 50);
  EXPECT_EQ(y, 0);
  plat::Point p{50, 0};
  m.Transform(&p, &p);  // in place
  EXPECT_EQ(p, (plat::Point{50, 0}));
}

TEST(Projective, DegenerateCornersFail) {
  struct Case {
    const char* what;
    CPoly2D src, dst;
  } cases[] = {
      {"three collinear source corners", Poly({{0, 0}, {5, 0}, {10, 0}, {0, 10}}),
       Poly({{0, 0}, {20, 3}, {25, 30}, {2, 20}})},
      {"rectangle of no width", Poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}}),
       Poly({{5, 0}, {5, 0}, {5, 10}, {5, 10}})},
      {"source collapsed onto a point", Poly({{4, 4}, {4, 4}, {4, 4}, {4, 4}}),
       Poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}})},
      {"too few points", Poly({{0, 0}, {10, 0}, {10, 10}}), Poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}})},
  };
  for (auto& c : cases) {
    CProjective m;
    EXPECT_EQ(m.Init(c.src, c.dst), 0) << c.what;
    // The map keeps its previous value: still the identity.
    int x, y;
    m.Transform(7, 9, x, y);
    EXPECT_EQ(x, 7) << c.what;
    EXPECT_EQ(y, 9) << c.what;
  }
}

}  // namespace
