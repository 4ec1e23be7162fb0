#include <gtest/gtest.h>

#include <cmath>

#include "editor/view/TrackerGeometry.h"
#include "editor/view/ViewGeometry.h"
#include "imagelib/ops/Vect.h"

using namespace trackgeom;

namespace {

ViewGeometry Geometry(int imageW, int imageH, int clientW, int clientH, double zoom) {
  ViewGeometry g;
  g.SetImageSize(imageW, imageH);
  g.SetClientSize(clientW, clientH);
  g.SetWindowSize(clientW, clientH);
  g.m_dZoom = zoom;
  g.Layout();
  return g;
}

}  // namespace

TEST(TrackerGeometry, KeepRatioFixesTheOppositeCornerAndStopsAtTheBounds) {
  const plat::Rect bounds{10, 10, 400, 300};
  struct Case {
    int hit;
    plat::Rect in, out;
  } cases[] = {
      // Top-left dragged: bottom-right stays, height = trunc(width / 1.5).
      {0, {100, 50, 250, 200}, {100, 100, 250, 200}},
      {0, {101, 50, 250, 200}, {101, 101, 250, 200}},  // 149 / 1.5 = 99.33
      // Past the left bound: the left edge stops at 10, the height follows.
      {0, {-20, 50, 250, 200}, {10, 40, 250, 200}},
      // Bottom-right dragged below the bounds: the bottom stops, width follows.
      {2, {100, 100, 400, 400}, {100, 100, 400, 300}},
      {2, {100, 200, 400, 400}, {100, 200, 250, 300}},
      // An inverted rectangle keeps its orientation.
      {2, {250, 50, 100, 200}, {250, 50, 100, 150}},
      // Edge hits leave the rectangle.
      {5, {100, 50, 250, 200}, {100, 50, 250, 200}},
  };
  for (const Case& c : cases) {
    plat::Rect r = c.in;
    KeepRatio(c.hit, r, 1.5, bounds);
    EXPECT_EQ(r, c.out) << "hit " << c.hit << " from " << c.in.left << "," << c.in.top;
  }
  // A ratio below 1: the height drives.
  plat::Rect r{100, 100, 200, 190};
  KeepRatio(2, r, 0.5, bounds);
  EXPECT_EQ(r, (plat::Rect{100, 100, 145, 190}));
}

TEST(TrackerGeometry, NudgeStepsInScreenPixelsAndDropsWhatLeavesTheBounds) {
  const plat::Rect bounds{0, 0, 200, 100};
  struct Case {
    int dx, dy, dw, dh;
    double zoom;
    bool ok;
    plat::Rect out;
  } cases[] = {
      {0, 0, -1, 0, 0.5, true, {20, 20, 59, 60}},  // Shift+Left: one screen pixel
      {0, 0, -1, 0, 4.0, true, {20, 20, 56, 60}},  // four at zoom 4
      {1, 0, 0, 0, 1.0, true, {21, 20, 61, 60}},
      {0, -1, 0, 0, 30.0, false, {20, 20, 60, 60}},  // -30 leaves the bounds
      {0, 0, -33, 0, 1.0, false, {20, 20, 60, 60}},  // below 8 pixels
  };
  for (const Case& c : cases) {
    plat::Rect r{20, 20, 60, 60};
    EXPECT_EQ(Nudge(r, c.dx, c.dy, c.dw, c.dh, c.zoom, bounds, 0), c.ok);
    EXPECT_EQ(r, c.out) << c.dx << c.dy << c.dw << c.dh << " zoom " << c.zoom;
  }
  // With a ratio the size change is held by the ratio.
  plat::Rect r{20, 20, 80, 60};
  EXPECT_TRUE(Nudge(r, 0, 0, 3, 0, 1.0, bounds, 1.5));
  EXPECT_EQ(r, (plat::Rect{20, 20, 83, 62}));
}

TEST(TrackerGeometry, SizeKeysKeepTheRatioOfEitherOrientation) {
  const plat::Rect bounds{0, 0, 400, 400};
  struct Case {
    plat::Rect in;
    double ratio;
    int dw, dh;
    plat::Rect out;
  } cases[] = {
      // Turned upright, 1:2: every Shift+arrow changes both sides.
      {{50, 50, 150, 250}, 0.5, 1, 0, {50, 50, 151, 252}},
      {{50, 50, 150, 250}, 0.5, -1, 0, {50, 50, 149, 248}},
      {{50, 50, 150, 250}, 0.5, 0, 1, {50, 50, 151, 252}},  // not 100 x 201
      {{50, 50, 150, 250}, 0.5, 0, -1, {50, 50, 149, 248}},
      // Landscape 2:1: the height keys work too.
      {{50, 50, 250, 150}, 2.0, 0, 1, {50, 50, 252, 151}},
      {{50, 50, 250, 150}, 2.0, 1, 0, {50, 50, 252, 151}},
      // 2:3 upright: the follower truncated, the leader fitted back to it.
      {{50, 50, 150, 200}, 2.0 / 3, 0, 1, {50, 50, 151, 201}},
      {{50, 50, 150, 200}, 2.0 / 3, 1, 0, {50, 50, 151, 201}},
  };
  for (const Case& c : cases) {
    plat::Rect r = c.in;
    EXPECT_TRUE(Nudge(r, 0, 0, c.dw, c.dh, 1.0, bounds, c.ratio));
    EXPECT_EQ(r, c.out) << "ratio " << c.ratio << " dw " << c.dw << " dh " << c.dh;
  }
  // A step that would leave the bounds is dropped.
  plat::Rect r{50, 50, 150, 400};
  EXPECT_FALSE(Nudge(r, 0, 0, 1, 0, 1.0, bounds, 0.25));
  EXPECT_EQ(r, (plat::Rect{50, 50, 150, 400}));
}

TEST(TrackerGeometry, KeyXTurnsAboutTheCentreAndInvertsTheRatio) {
  const ViewGeometry g = Geometry(400, 400, 400, 400, 1.0);
  const plat::Rect bounds{0, 0, 400, 400};
  double ratio = 1.5;
  const plat::Rect r = TurnRect({100, 150, 250, 250}, ratio, g, bounds);
  EXPECT_DOUBLE_EQ(ratio, 1 / 1.5);
  EXPECT_EQ(r, (plat::Rect{125, 125, 225, 275}));
  EXPECT_EQ((r.left + r.right) / 2, 175);
  EXPECT_EQ((r.top + r.bottom) / 2, 200);
}

TEST(TrackerGeometry, GridSnapsToSixteenWithinTheImage) {
  struct Case {
    plat::Rect in;
    int w;
    plat::Rect out;
  } cases[] = {
      {{7, 7, 40, 40}, 100, {0, 0, 48, 48}},
      {{7, 7, 40, 40}, 45, {0, 0, 45, 45}},
      {{8, 23, 24, 25}, 100, {16, 16, 32, 32}},
  };
  for (const Case& c : cases) EXPECT_EQ(SnapToGrid(c.in, c.w, c.w), c.out);
  // On the screen at zoom 2 from offset 0.
  const ViewGeometry g = Geometry(45, 45, 100, 100, 2.0);
  plat::Rect screen{7, 7, 40, 40};
  g.ImageToScreen(screen);
  EXPECT_EQ(screen, (plat::Rect{19, 19, 85, 85}));
  EXPECT_EQ(SnapToGridOnScreen(screen, g), (plat::Rect{5, 5, 95, 95}));
}

TEST(TrackerGeometry, MarginCentringAndChordPoints) {
  EXPECT_EQ(MarginInset(300), 24);  // 2 mm at 300 dpi = 23.6
  EXPECT_EQ(MarginInset(72), 6);
  EXPECT_EQ(MarginInset(0), 0);
  EXPECT_EQ(CentreRect({0, 0, 40, 20}, {10, 5, 110, 105}, {10, 5}), (plat::Rect{40, 45, 80, 65}));

  // A resize carries the chord points by the halves, then 4 inside.
  plat::Point a{50, 20}, b{30, 90};
  CarryChordPoints({0, 0, 100, 100}, {0, 0, 200, 50}, a, b);
  EXPECT_EQ(a, (plat::Point{100, 10}));
  EXPECT_EQ(b, (plat::Point{60, 45}));
  plat::Point c{99, 1}, d{0, 0};
  CarryChordPoints({0, 0, 0, 0}, {0, 0, 100, 100}, c, d);  // old empty: in place
  EXPECT_EQ(c, (plat::Point{96, 4}));
  EXPECT_EQ(d, (plat::Point{4, 4}));

  CPoly2D q;
  for (plat::Point p : {plat::Point{0, 0}, {100, 10}, {90, 100}, {10, 80}}) q.Add(p);
  EXPECT_EQ(QuadCentreRect(q), (plat::Rect{5, 5, 95, 90}));
}

TEST(TrackerGeometry, VertexMovesKeepTheQuadrilateralConvex) {
  CPoly2D q;
  const plat::Rect r{0, 0, 100, 100};
  q.Create(&r);  // left-top, right-top, right-bottom, left-bottom
  EXPECT_DOUBLE_EQ(GetVertexAngle(q, 0, 0, 0), 270.0);
  struct Case {
    int i, x, y;
    bool ok;
  } cases[] = {
      {0, 10, 10, true},    // still convex
      {0, 60, 60, false},   // the corner pushed inside: concave
      {1, 100, 0, true},    // unchanged
      {0, 50, 50, true},    // on the diagonal: 180 degrees is accepted
      {0, -50, 150, false},  // convex at the vertex, concave at its predecessor
  };
  for (const Case& c : cases) EXPECT_EQ(IsVertexMoveValid(q, c.i, c.x, c.y), c.ok) << c.i << " " << c.x << "," << c.y;
  // Opposite vectors are 180 degrees apart, also when rounding pushes the
  // dot product past -1.
  EXPECT_DOUBLE_EQ(CVect(1, 0).Angle(CVect(-1, 0)), M_PI);
  EXPECT_DOUBLE_EQ(CVect(3, 7).Angle(CVect(-3, -7)), M_PI);
  EXPECT_DOUBLE_EQ(CVect(0.1, 0.7).Angle(CVect(-0.1, -0.7)), M_PI);
}

TEST(TrackerGeometry, HitTestAndDimming) {
  const plat::Rect r{10, 10, 110, 60};
  struct Case {
    plat::Point p;
    int hit;
  } cases[] = {{{10, 10}, 0}, {{109, 10}, 1}, {{109, 59}, 2}, {{10, 59}, 3}, {{60, 10}, 4}, {{109, 35}, 5},
               {{60, 59}, 6}, {{10, 35}, 7}, {{40, 30}, 8}, {{110, 30}, -1}, {{5, 5}, -1}};
  for (const Case& c : cases) EXPECT_EQ(HitTest(r, c.p), c.hit) << c.p.x << "," << c.p.y;
  // A side of 28 or less has no edge handle.
  EXPECT_EQ(HitTest({0, 0, 100, 28}, {50, 14}), 8);
  EXPECT_EQ(HitTest({0, 0, 100, 29}, {0, 14}), 7);
  for (int v : {0, 1, 2, 3, 128, 254, 255}) EXPECT_EQ(Dim(uint8_t(v)), v * 2 / 3) << v;
}
