#include <gtest/gtest.h>

#include "editor/view/ViewGeometry.h"

namespace {

ViewGeometry Geometry(int w, int h, int cw, int ch) {
  ViewGeometry g;
  g.SetImageSize(w, h);
  g.SetClientSize(cw, ch);
  g.SetWindowSize(cw, ch);
  g.Layout();
  return g;
}

}  // namespace

TEST(ViewGeometry, FitAndFill) {
  struct Case {
    int w, h, cw, ch;
    double fit, fill;
  };
  const Case cases[] = {
      {4000, 3000, 800, 600, 600.0 / 3001, 800.0 / 4001},  // the height decides the fit
      {3000, 4000, 800, 600, 600.0 / 4001, 800.0 / 3001},
      {100, 100, 400, 300, 1.0, 1.0},                      // never magnified
      {1000, 100, 400, 300, 400.0 / 1001, 1.0},
  };
  for (const Case& c : cases) {
    ViewGeometry g = Geometry(c.w, c.h, c.cw, c.ch);
    g.FitZoom();
    EXPECT_DOUBLE_EQ(g.m_dZoom, c.fit) << c.w << "x" << c.h;
    EXPECT_EQ(g.m_bFits, 1) << c.w << "x" << c.h;
    g.FillZoom();
    EXPECT_DOUBLE_EQ(g.m_dZoom, c.fill) << c.w << "x" << c.h;
  }
  ViewGeometry none = Geometry(0, 0, 400, 300);
  none.m_dZoom = 0.5;
  none.FitZoom();
  EXPECT_FALSE(none.SetZoom(2, {0, 0}, true));
  EXPECT_EQ(none.m_dZoom, 0.5);
}

TEST(ViewGeometry, ZoomIsClampedAndKeepsThePointUnderTheCursor) {
  ViewGeometry g = Geometry(400, 300, 200, 100);
  EXPECT_TRUE(g.SetZoom(50, {0, 0}, false));
  EXPECT_EQ(g.m_dZoom, 10.0);
  EXPECT_TRUE(g.SetZoom(0.01, {0, 0}, false));
  EXPECT_DOUBLE_EQ(g.m_dZoom, 100.0 / 301);  // the fit factor
  EXPECT_FALSE(g.SetZoom(0.001, {0, 0}, false));

  g.SetZoom(1.0, {0, 0}, false);
  ASSERT_EQ(g.m_nScrollX, 0);
  EXPECT_TRUE(g.SetZoom(2.0, {50, 40}, true));
  EXPECT_EQ(g.m_nScrollX, 50);  // trunc(50 x 2 - 50)
  EXPECT_EQ(g.m_nScrollY, 40);
  plat::Point p{50, 40};
  g.ScreenToImage(p);
  EXPECT_EQ(p, (plat::Point{50, 40}));

  // Half a notch changes nothing; two notches take 20 % off; toward the
  // user 10 % more.
  EXPECT_FALSE(g.Wheel(60, {50, 40}, true));
  EXPECT_EQ(g.m_nScrollX, 50);
  EXPECT_TRUE(g.Wheel(240, {50, 40}, true));
  EXPECT_DOUBLE_EQ(g.m_dZoom, 2.0 - 2 * 2.0 * 0.1);
  p = {50, 40};
  g.ScreenToImage(p);
  EXPECT_EQ(p, (plat::Point{50, 40}));
  EXPECT_TRUE(g.Wheel(-120, {0, 0}, false));
  EXPECT_DOUBLE_EQ(g.m_dZoom, 1.6 + 1.6 * 0.1);

  // Zooming out at the right edge: the clamp moves the point. At 4 the
  // point under x = 10 is 353; at 2, m = rnd(200 / 2) = 100 and the scroll
  // position is at most trunc(2 x (400 - 100)) = 600, not 2 x 353 - 10.
  g.SetZoom(4.0, {0, 0}, false);
  g.m_nScrollX = 5000;
  g.Layout();
  ASSERT_EQ(g.m_nScrollX, 1400);
  EXPECT_TRUE(g.SetZoom(2.0, {10, 0}, true));
  EXPECT_EQ(g.m_nScrollX, 600);
  // Wheeling at the clamped factor changes nothing and does not scroll.
  g.SetZoom(10, {0, 0}, false);
  const int sx = g.m_nScrollX;
  EXPECT_FALSE(g.Wheel(-120, {100, 50}, true));
  EXPECT_EQ(g.m_nScrollX, sx);
}

TEST(ViewGeometry, LayoutCentresAndClampsWithScrollBars) {
  // Small image: centred, no scrolling.
  ViewGeometry small = Geometry(100, 50, 200, 100);
  EXPECT_EQ(small.m_nOffsetX, 50);
  EXPECT_EQ(small.m_nOffsetY, 25);
  EXPECT_EQ(small.m_bFits, 1);
  plat::Point p{0, 0};
  small.ScreenToImage(p);
  EXPECT_EQ(p, (plat::Point{-49, -24}));  // trunc(-50 + 0.5)
  small.ImageToScreen(p = {0, 0});
  EXPECT_EQ(p, (plat::Point{50, 25}));
  EXPECT_EQ(small.GetImageRectOnScreen(), (plat::Rect{50, 25, 150, 75}));
  small.PanStart({10, 10});
  EXPECT_FALSE(small.PanMove({0, 0}));

  // Large image with 17-pixel bars: the window shows both bars.
  ViewGeometry g;
  g.SetImageSize(400, 300);
  g.SetScrollBarExtents(17, 17);
  g.SetClientSize(183, 83);
  g.SetWindowSize(204, 104);
  EXPECT_EQ(g.GetClientRectNoScroll(), (plat::Rect{0, 0, 200, 100}));
  g.m_nScrollX = 1000;
  g.m_nScrollY = -5;
  g.Layout();
  EXPECT_EQ(g.m_bFits, 0);
  EXPECT_EQ(g.m_nPageX, 183);
  EXPECT_EQ(g.m_nPageY, 83);
  EXPECT_EQ(g.m_nRangeX, 400);
  EXPECT_EQ(g.m_nScrollX, 400 - 183);
  EXPECT_EQ(g.m_nScrollY, 0);
  EXPECT_EQ(g.m_nOffsetX, 0);
  EXPECT_EQ(g.GetImageRectOnScreen(), (plat::Rect{0, 0, 183, 83}));
  g.SetWindowSize(187, 87);  // the bars are not shown
  EXPECT_EQ(g.GetClientRectNoScroll(), (plat::Rect{0, 0, 183, 83}));
}

TEST(ViewGeometry, ConversionsAndPanning) {
  ViewGeometry g = Geometry(400, 300, 200, 100);
  g.SetZoom(2.0, {0, 0}, false);
  g.m_nScrollX = 30;
  g.m_nScrollY = 10;
  g.Layout();
  plat::Rect r{10, 20, 15, 26};
  g.ImageToScreen(r);
  EXPECT_EQ(r, (plat::Rect{-10, 30, 0, 42}));
  g.ScreenToImage(r);
  EXPECT_EQ(r, (plat::Rect{10, 20, 15, 26}));
  CPoly2D poly;
  poly.Add({1, 1});
  poly.Add({7, 3});
  g.ImageToScreen(poly);
  EXPECT_EQ(poly[1], (plat::Point{-16, -4}));
  g.ScreenToImage(poly);
  EXPECT_EQ(poly[0], (plat::Point{1, 1}));
  EXPECT_EQ(poly[1], (plat::Point{7, 3}));
  plat::Rect c{-3, -1, 500, 299};
  g.ClampToImage(c);
  EXPECT_EQ(c, (plat::Rect{0, 0, 400, 299}));

  g.PanStart({100, 50});
  EXPECT_TRUE(g.PanMove({60, 30}));
  EXPECT_EQ(g.m_nScrollX, 70);
  EXPECT_EQ(g.m_nScrollY, 30);
  EXPECT_TRUE(g.PanMove({-1000, -1000}));
  EXPECT_EQ(g.m_nScrollX, 800 - 200);  // trunc(W x zoom) - client width
  EXPECT_EQ(g.m_nScrollY, 600 - 100);
  EXPECT_FALSE(g.PanMove({-1000, -1000}));
  g.PanEnd();
  EXPECT_FALSE(g.PanMove({0, 0}));
}
