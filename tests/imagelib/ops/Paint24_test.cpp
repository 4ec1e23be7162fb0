/*
 * Checks CPaint24, which draws into and samples from the memory of a 24-bit CDib given to Init.
 * The tests share one pattern: create an image, call Init, clear, draw, then read pixels back or
 * count them. They cover row order, clipping, kernel sampling, anti-aliased lines and arcs, and
 * polygon fills. Where exact pixels are hard to state, the tests compare mirrored or rotated
 * drawings, and the last test feeds in extreme coordinates.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>

#include "imagelib/ops/Paint24.h"

namespace {

constexpr plat::ColorRef kRed = plat::Rgb(255, 0, 0);
constexpr plat::ColorRef kWhite = plat::Rgb(255, 255, 255);

int Count(const CPaint24& p, plat::ColorRef c) {
  int n = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) n += p.GetPixel(x, y) == c;
  return n;
}

// Red alone is enough here, because the callers draw white on black and the three channels are
// equal.
long long ChannelSum(const CPaint24& p) {
  long long s = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) s += plat::RedOf(p.GetPixel(x, y));
  return s;
}

TEST(Paint24, InitDepthsAndRowOrder) {
  for (int bits : {1, 4, 8, 16, 32}) {
    CDib d(8, 8, bits);
    CPaint24 p;
    EXPECT_EQ(p.Init(d), 0) << bits;
    // A refused depth leaves no image attached.
    EXPECT_EQ(p.dib, nullptr);
  }
  CDib empty;
  CPaint24 p;
  EXPECT_EQ(p.Init(empty), 0);

  CDib up(5, 3, 24), down(5, -3, 24);
  CPaint24 pu, pd;
  ASSERT_EQ(pu.Init(up), 1);
  ASSERT_EQ(pd.Init(down), 1);
  EXPECT_EQ(pu.rowOffset[0], 2 * pu.stride);  // top row last in memory
  EXPECT_EQ(pd.rowOffset[0], 0);
  EXPECT_EQ(pu.rowOffset, pu.colOffset + 5);  // one allocation
  // Five pixels take 15 bytes, and rows are padded to a multiple of four.
  EXPECT_EQ(pu.stride, 16);
  EXPECT_EQ(pu.maxX, 4);
  EXPECT_EQ(pu.maxY, 2);
  // The top-left pixel in memory: last row of a bottom-up image.
  up.Adr()[2 * 16 + 2] = 200;
  // Offset 2 is the red byte of a blue-green-red pixel. The write goes to the image and is read
  // through the paint object, so Init must refer to the image's memory and not to a copy.
  down.Adr()[2] = 200;
  EXPECT_EQ(pu.GetPixel(0, 0), plat::Rgb(200, 0, 0));
  EXPECT_EQ(pd.GetPixel(0, 0), plat::Rgb(200, 0, 0));
}

TEST(Paint24, LinesAndSpans) {
  CDib d(20, 12, 24);
  CPaint24 p;
  ASSERT_EQ(p.Init(d), 1);
  p.Line(0, 0, 10, 0, kRed);
  for (int x = 0; x < 12; ++x) EXPECT_EQ(p.GetPixel(x, 0) == kRed, x < 10) << x;
  p.Clear(0);
  // The end point is left out: ten steps in x give ten pixels, the last at x = 9, where y = 4.5 is
  // rounded up to 5.
  p.Line(0, 0, 10, 5, kRed);
  EXPECT_EQ(Count(p, kRed), 10);
  EXPECT_EQ(p.GetPixel(9, 5), kRed);
  EXPECT_EQ(p.GetPixel(10, 5), 0u);
  p.Clear(0);
  p.Line(-10, 3, 40, 3, kRed);  // clipped first
  EXPECT_EQ(Count(p, kRed), 19);  // the clipped end point (19, 3) is not drawn
  p.Clear(0);
  // The arguments are two x values and then the row. Reversed ends are swapped, and the larger one
  // is excluded, so columns 2, 3 and 4 are set.
  p.HLine(5, 2, 1, kRed);
  EXPECT_EQ(Count(p, kRed), 3);
  EXPECT_EQ(p.GetPixel(2, 1), kRed);
  EXPECT_EQ(p.GetPixel(4, 1), kRed);
  // Rows -1 and 12 and column 20 are just outside the 20 by 12 image, so the count must stay at 3.
  p.HLine(0, 20, -1, kRed);
  p.HLine(0, 20, 12, kRed);
  p.VLine(0, 12, 20, kRed);
  EXPECT_EQ(Count(p, kRed), 3);
  // Rows -4 to 8 in column 7 are clipped to 0 to 8, which adds nine pixels to the three already
  // there.
  p.VLine(9, -4, 7, kRed);
  EXPECT_EQ(Count(p, kRed), 12);

  // The line lies wholly left of the image, so 0 tells the caller to draw nothing. In the next
  // case the end points are moved to the edges in place.
  int x1 = -5, y1 = -5, x2 = -1, y2 = 30;
  EXPECT_EQ(p.PreClipLine(x1, y1, x2, y2), 0);
  x1 = -10, y1 = 6, x2 = 30, y2 = 6;
  EXPECT_EQ(p.PreClipLine(x1, y1, x2, y2), 1);
  EXPECT_EQ(x1, 0);
  EXPECT_EQ(x2, 19);
}

TEST(Paint24, ClippedAccessorsAndSamples) {
  CDib d(6, 9, 24);
  CPaint24 p;
  ASSERT_EQ(p.Init(d), 1);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 6; ++x) p.SetPixel(x, y, plat::Rgb(uint8_t(x * 10), uint8_t(y * 10), 7));
  EXPECT_EQ(p.SetClipPixel(-1, 0, kRed), 0);
  EXPECT_EQ(p.SetClipPixel(5, 8, kRed), 1);
  EXPECT_EQ(p.GetClipPixel(-5, 7), p.GetPixel(0, 7));
  // Coordinates are clamped to the last pixel, (5, 8), which was painted red two lines earlier.
  EXPECT_EQ(p.GetClipPixel(99, 99), kRed);

  IMat3 edge{{-1, -1, -1, -1, 8, -1, -1, -1, -1}};
  // InitMatrix returns the kernel sum. A sum of 0 can't be a divisor, so such a kernel gives the
  // raw weighted sum.
  EXPECT_EQ(p.InitMatrix(edge), 0);
  IRGB o;
  p.GetMatrixPixel(2, 3, o);  // a linear ramp: undivided Laplacian is 0
  EXPECT_EQ(o.red, 0);
  EXPECT_EQ(o.green, 0);
  IMat3 box{{1, 1, 1, 1, 1, 1, 1, 1, 1}};
  EXPECT_EQ(p.InitMatrix(box), 9);
  p.GetMatrixClipPixel(0, 0, o);  // borders repeat: x 0,0,10 and y 0,0,10
  EXPECT_EQ(o.red, (0 + 0 + 10) * 3 / 9);
  EXPECT_EQ(o.blue, 7);
  // The centre is first moved to (0, 0) and only then are its neighbours clamped, which gives
  // columns 0, 0, 0, 1, 2. Clamping each neighbour of -3 directly would give red 0. The result is
  // the undivided sum of 25 pixels.
  p.GetSoftClipPixel(-3, -3, o);
  EXPECT_EQ(o.blue, 25 * 7);
  EXPECT_EQ(o.red, 5 * (0 + 0 + 0 + 10 + 20));

  EXPECT_EQ(p.SmoothGetPixel(1.5, 2.0), plat::Rgb(15, 20, 7));
  EXPECT_EQ(p.SmoothGetPixel(2.25, 3.75), plat::Rgb(23, 38, 7));  // 22.5 + 0.5, 37.5 + 0.5
  EXPECT_EQ(p.SmoothGetPixel(100, 0), p.GetPixel(5, 0));
  auto h = p.V_Histogramm(nullptr);
  ASSERT_TRUE(h);
  unsigned long total = 0;
  for (int i = 0; i < 256; ++i) total += h[i];
  // Each pixel falls into exactly one bin.
  EXPECT_EQ(total, 6u * 9u);
  EXPECT_EQ(p.IsGrayLevel(), 0);
  p.Clear(plat::Rgb(9, 9, 9));
  EXPECT_EQ(p.IsGrayLevel(), 1);
  EXPECT_EQ(p.GetContrast(2, 2, 1), 0);
}

TEST(Paint24, IntensifyAndSplatWeights) {
  CDib d(4, 4, 24);
  CPaint24 p;
  ASSERT_EQ(p.Init(d), 1);
  struct Case {
    double d;
    int red;  // white blended onto black
  } cases[] = {{0, 255}, {1.5, 0}, {-1.5, 0}, {0.75, 64}, {0.3, 163}};
  for (const auto& c : cases) {
    p.SetPixel(1, 1, 0);
    p.IntensifyPixel(1, 1, c.d, kWhite);
    EXPECT_EQ(plat::RedOf(p.GetPixel(1, 1)), c.red) << c.d;
  }
  p.IntensifyPixel(-1, 0, 0, kWhite);  // ignored outside
  p.IntensifyPixel(4, 0, 0, kWhite);
  p.Clear(0);
  // A point on a pixel corner splits evenly over four pixels.
  p.SmoothSetPixel(2.0, 2.0, kWhite);
  // Whole coordinates mean a pixel corner here, whereas SmoothGetPixel above returned row 2
  // unmixed for y = 2.0.
  EXPECT_EQ(p.GetPixel(1, 1), p.GetPixel(2, 2));
  EXPECT_EQ(p.GetPixel(1, 2), p.GetPixel(2, 1));
  EXPECT_GT(plat::RedOf(p.GetPixel(1, 1)), 100);
}

TEST(Paint24, PolygonFills) {
  CDib d(16, 10, 24);
  CPaint24 p;
  ASSERT_EQ(p.Init(d), 1);
  CPoly2D all;
  plat::Rect r{-5, -5, 40, 40};
  all.Create(&r);
  p.FillPoly(all, kRed);
  EXPECT_EQ(Count(p, kRed), 160);  // reaches the last column and row
  EXPECT_EQ(p.fillColor, kRed);
  p.Clear(0);
  CPoly2D out;
  plat::Rect o{20, 0, 30, 10};
  out.Create(&o);
  p.FillPoly(out, kRed);
  EXPECT_EQ(Count(p, kRed), 0);
  CPoly2D sq;
  plat::Rect s{2, 2, 6, 5};
  sq.Create(&s);
  p.FillPoly(sq, kRed);
  EXPECT_EQ(Count(p, kRed), 12);  // no outline: right and bottom stay out
}

TEST(Paint24, ArcsAndChords) {
  CDib d(40, 40, 24);
  CPaint24 p;
  ASSERT_EQ(p.Init(d), 1);
  // A box without width, and below one whose bottom is above its top, are refused with 0.
  EXPECT_EQ(p.SmoothArc(10, 10, 10, 30, 0, 0, 0, 0, kWhite, 1), 0);
  EXPECT_EQ(p.SmoothChord(10, 30, 30, 10, 0, 0, 0, 0, kWhite, 1), 0);
  // Both radial points in the same direction: the whole ellipse.
  ASSERT_EQ(p.SmoothArc(5, 5, 35, 35, 40, 20, 39, 20, kWhite, 1), 1);
  for (auto [x, y] : {std::pair{34, 20}, std::pair{5, 20}, std::pair{20, 5}, std::pair{20, 34}})
    EXPECT_GT(plat::RedOf(p.GetPixel(x, y)), 40) << x << "," << y;
  // An arc draws only the outline, so the centre stays black.
  EXPECT_EQ(p.GetPixel(20, 20), 0u);
  p.Clear(0);
  // From the right to the top, counter-clockwise: the upper right quarter.
  ASSERT_EQ(p.SmoothArc(5, 5, 35, 35, 40, 20, 20, 0, kWhite, 1), 1);
  long long ur = 0, other = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) (x >= 19 && y <= 21 ? ur : other) += plat::RedOf(p.GetPixel(x, y));
  EXPECT_GT(ur, 0);
  EXPECT_EQ(other, 0);
  p.Clear(0);
  ASSERT_EQ(p.SmoothChord(5, 5, 35, 35, 40, 20, 0, 20, kWhite, 1), 1);  // upper half disc
  // A chord is filled, so a point well inside the upper half has the full colour.
  EXPECT_EQ(p.GetPixel(20, 12), kWhite);
  EXPECT_EQ(p.GetPixel(20, 28), 0u);
}

// Mirror images: a line and its mirror give mirrored pixels; an arc and its
// rotation by 90 degrees give the same pixel sums.
TEST(Paint24, AntiAliasedSymmetry) {
  constexpr int W = 48;
  CDib a(W, W, 24), b(W, W, 24);
  CPaint24 pa, pb;
  ASSERT_EQ(pa.Init(a), 1);
  ASSERT_EQ(pb.Init(b), 1);
  struct L {
    int x1, y1, x2, y2, w;
  } lines[] = {{4, 6, 40, 19, 1}, {7, 3, 15, 44, 1}, {5, 40, 30, 2, 1}, {6, 10, 38, 30, 4}, {10, 8, 12, 40, 3}};
  for (const auto& l : lines) {
    pa.Clear(0);
    pb.Clear(0);
    pa.SmoothLine(l.x1, l.y1, l.x2, l.y2, kWhite, l.w);
    pb.SmoothLine(W - 1 - l.x1, l.y1, W - 1 - l.x2, l.y2, kWhite, l.w);
    long long diff = 0, sum = 0;
    for (int y = 0; y < W; ++y) {
      for (int x = 0; x < W; ++x) {
        // Column x in one image corresponds to W - 1 - x in the other, matching the mirrored end
        // points passed above.
        int va = plat::RedOf(pa.GetPixel(x, y)), vb = plat::RedOf(pb.GetPixel(W - 1 - x, y));
        diff += std::abs(va - vb);
        sum += va;
      }
    }
    EXPECT_GT(sum, 0);
    if (l.w == 1)
      EXPECT_EQ(diff, 0) << l.x1 << "," << l.y1;
    else
      EXPECT_LT(double(diff), 0.08 * double(sum)) << "thick " << l.x1;  // rounded body corners differ
  }
  // An arc of a circle centred on a pixel corner and the same arc turned by
  // 90 degrees about the centre.
  pa.Clear(0);
  pb.Clear(0);
  ASSERT_EQ(pa.SmoothArc(8, 8, 40, 40, 47, 24, 24, 0, kWhite, 1), 1);   // right to top
  ASSERT_EQ(pb.SmoothArc(8, 8, 40, 40, 24, 0, 0, 24, kWhite, 1), 1);    // top to left
  long long sa = ChannelSum(pa), sb = ChannelSum(pb);
  // Guards the comparison below, which two empty images would also pass.
  EXPECT_GT(sa, 1000);
  EXPECT_NEAR(double(sa), double(sb), 0.02 * double(sa));
  pa.Clear(0);
  pb.Clear(0);
  ASSERT_EQ(pa.SmoothArc(8, 8, 40, 40, 47, 24, 24, 0, kWhite, 5), 1);
  ASSERT_EQ(pb.SmoothArc(8, 8, 40, 40, 24, 0, 0, 24, kWhite, 5), 1);
  sa = ChannelSum(pa);
  sb = ChannelSum(pb);
  EXPECT_NEAR(double(sa), double(sb), 0.03 * double(sa));
}

TEST(Paint24, FarOutsideStaysInside) {
  CDib d(7, 5, 24);
  CPaint24 p;
  ASSERT_EQ(p.Init(d), 1);
  // The image is 7 by 5. The value 5 is a valid column, but no value in the list is a valid row,
  // so every pair lies outside.
  const int far[] = {INT_MIN, -1000000000, -8, -1, 7, 5, 1000000000, INT_MAX};
  for (int x : far) {
    for (int y : far) {
      EXPECT_EQ(p.SetClipPixel(x, y, kRed), 0);
      (void)p.GetClipPixel(x, y);
      IRGB o;
      p.GetMatrixClipPixel(x, y, o);
      p.GetSoftClipPixel(x, y, o);
      p.IntensifyPixel(x, y, 0, kRed);
      p.HLine(x, y, 2, kRed);
      p.VLine(x, y, 3, kRed);
      p.HLine(0, 7, y, kRed);
      p.VLine(0, 5, x, kRed);
      // Negating INT_MIN overflows int, so that case uses INT_MAX instead.
      p.Line(x, y, x == INT_MIN ? INT_MAX : -x, 2, kRed);
      // The factor takes the coordinate beyond the range of int. The read that follows uses 1e300,
      // which turns 1000000000 into infinity.
      p.SmoothSetPixel(double(x) * 1e3, double(y), kRed);
      (void)p.SmoothGetPixel(double(x) * 1e300, double(y));
      (void)p.GetContrast(x, y, 3);
    }
  }
  (void)p.SmoothGetPixel(std::nan(""), -1e308);
  // All three corners are far outside while the triangle's edges span a huge range of rows, so the
  // fill has to clip instead of relying on its vertices.
  CPoly2D big;
  big.AddVec(-100000, -100000);
  big.AddVec(100000, 3);
  big.AddVec(-5, 100000);
  p.FillPoly(big, kRed);
  p.SmoothLine(-3000, -200, 5000, 300, kWhite, 1);
  p.SmoothLine(-3000, -200, 5000, 300, kWhite, 6);
  EXPECT_EQ(p.SmoothArc(-2000000, 0, 2000000, 5, 0, 0, 0, 0, kRed, 1), 0);  // too large to trace
  // Both radial points sit on the centre (0, 0) and give no direction, yet the call must succeed.
  EXPECT_EQ(p.SmoothArc(-300, -300, 300, 300, 0, 0, 0, 0, kRed, 9), 1);
  plat::Rect r{-100, -100, 100, 100};
  auto h = p.V_Histogramm(&r);
  ASSERT_TRUE(h);
}

}  // namespace
