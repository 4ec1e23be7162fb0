/*
 * Drives the CPaint8 painter on small grey images and reads pixels back to compare them with
 * values worked out by hand. Tests build their own Mask, so no pixels carry over from one test to
 * the next; inside a test, Clear separates the drawings where a count depends on it. Most checks
 * are pixel counts plus single pixels just inside and just outside a shape's border, which pins
 * down which edges a call includes. The last test passes coordinates up to the limits of int and
 * checks that the calls cope with them.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "imagelib/ops/Paint8.h"

namespace {

// The painter writes into the memory of dib, so dib is declared first: members are destroyed in
// reverse order and the image outlives its painter.
struct Mask {
  explicit Mask(int w, int h) {
    dib.CreateGray(w, h);
    EXPECT_EQ(p.Init(dib), 1);
  }
  CDib dib;
  CPaint8 p;
};

unsigned long Count(const CPaint8& p, int v) {
  unsigned long n = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) n += p.GetPixel(x, y) == v;
  return n;
}

TEST(Paint8, InitAndPalette) {
  CDib rgb(4, 4, 24);
  CPaint8 p;
  EXPECT_EQ(p.Init(rgb), 0);
  Mask m(5, 3);
  EXPECT_EQ(m.p.palette[200], plat::Rgb(200, 200, 200));
  // Five one-byte pixels are padded to a multiple of four, giving 8. With three rows stored
  // bottom-up, the top row starts at 2 * 8 = 16.
  EXPECT_EQ(m.p.stride, 8);
  EXPECT_EQ(m.p.rowOffset[0], 2 * 8);
  m.p.SetPixel(0, 0, 9);
  EXPECT_EQ(m.dib.Adr()[16], 9);  // bottom-up: top row last
}

TEST(Paint8, MaskQueries) {
  Mask m(20, 12);
  plat::Rect r{-1, -1, -1, -1};
  EXPECT_EQ(m.p.GetRect(&r), 0);
  // An empty mask makes GetRect and GetLR return 0 and leave the caller's variables as they were.
  EXPECT_EQ(r.left, -1);
  int l = -1, rr = -1;
  EXPECT_EQ(m.p.GetLR(4, l, rr), 0);
  EXPECT_EQ(l, -1);
  m.p.SetPixel(3, 4, 1);
  EXPECT_EQ(m.p.GetRect(&r), 1);
  // Right and bottom lie one past the pixel, while GetLR below returns the last set column itself,
  // 7.
  EXPECT_EQ(r, (plat::Rect{3, 4, 4, 5}));
  m.p.SetPixel(2, 6, 5);
  m.p.SetPixel(7, 6, 5);
  EXPECT_EQ(m.p.GetLR(6, l, rr), 1);
  EXPECT_EQ(l, 2);
  EXPECT_EQ(rr, 7);
  EXPECT_EQ(m.p.CountPixel(), 3u);

  Mask sq(30, 30);
  plat::Rect box{5, 5, 15, 15};
  sq.p.FillRect(&box, 255, 1);
  EXPECT_EQ(sq.p.CountPixel(), 100u);
  auto rgn = sq.p.ToRegion(nullptr);
  ASSERT_TRUE(rgn);
  EXPECT_EQ(rgn->Box(), box);
  EXPECT_TRUE(rgn->Contains(14, 14));
  EXPECT_FALSE(rgn->Contains(15, 14));
  plat::Rect part{10, 0, 100, 12};
  auto cut = sq.p.ToRegion(&part);
  ASSERT_TRUE(cut);
  // The part is intersected with the box: left max(5, 10) = 10, right min(15, 100) = 15, bottom
  // min(15, 12) = 12.
  EXPECT_EQ(cut->Box(), (plat::Rect{10, 5, 15, 12}));
  EXPECT_TRUE(Mask(4, 4).p.ToRegion(nullptr)->IsEmpty());
}

TEST(Paint8, RectsLinesAndOutlines) {
  Mask m(24, 16);
  plat::Rect backwards{10, 2, 4, 8};
  m.p.FillRect(&backwards, 7, 3);
  EXPECT_EQ(m.p.CountPixel(), 0u);
  plat::Rect r{4, 4, 14, 12};
  m.p.FillRect(&r, 7, 1);
  EXPECT_EQ(m.p.CountPixel(), 80u);
  m.p.Clear(0);
  m.p.FillRect(&r, 7, 3);
  EXPECT_GT(m.p.CountPixel(), 80u);  // the 3-pixel outline reaches out
  EXPECT_EQ(m.p.GetPixel(14, 8), 7);
  EXPECT_EQ(m.p.GetPixel(15, 8), 7);

  // FillPoly always draws its outline: the right column and bottom row too.
  m.p.Clear(0);
  CPoly2D sq;
  plat::Rect s{2, 2, 6, 5};
  sq.Create(&s);
  m.p.FillPoly(sq, 9, 1);
  EXPECT_EQ(Count(m.p, 9), 5u * 4u);
  m.p.Clear(0);
  m.p.Line(0, 0, 10, 5, 3, 1);
  // One pixel per column over a distance of ten; counting both ends would give 11.
  EXPECT_EQ(m.p.CountPixel(), 10u);
  m.p.Line(2, 12, 20, 12, 4, 5);  // thick: caps and body
  // Thickness 5 around row 12 covers rows 10 to 14, so row 7 stays empty.
  EXPECT_EQ(m.p.GetPixel(11, 10), 4);
  EXPECT_EQ(m.p.GetPixel(11, 14), 4);
  EXPECT_EQ(m.p.GetPixel(0, 12), 4);  // round cap around the start point
  EXPECT_EQ(m.p.GetPixel(11, 7), 0);

  // Arc of width 1 sets points on the bottom row too.
  m.p.Clear(0);
  ASSERT_EQ(m.p.Arc(2, 0, 22, 16, 0, 0, 0, 0, 1, 1), 1);
  int bottom = 0;
  for (int x = 0; x < 24; ++x) bottom += m.p.GetPixel(x, 15) != 0;
  EXPECT_GT(bottom, 0);
  EXPECT_EQ(m.p.Arc(2, 0, 2, 16, 0, 0, 0, 0, 1, 1), 0);
  EXPECT_EQ(m.p.Chord(2, 0, 22, 0, 0, 0, 0, 0, 1, 1), 0);

  // Clear also overwrites the row padding.
  m.p.Clear(0xAB);
  EXPECT_EQ(m.dib.Adr()[m.p.stride - 1], 0xAB);
}

TEST(Paint8, IntensifyTable) {
  Mask m(3, 3);
  struct Case {
    double d;
    // The old value is weighted by d and the new one by 1 - d: 0.25 * 255 = 63.75 rounds to 64,
    // and 0.75 * 255 = 191.25 to 191. From d = 1 on the old value stays.
    int old, v, want;
  } cases[] = {{0, 10, 200, 200}, {1.5, 10, 200, 10}, {0.75, 0, 255, 64}, {0.75, 255, 0, 191}};
  for (const auto& c : cases) {
    m.p.SetPixel(1, 1, c.old);
    m.p.IntensifyPixel(1, 1, c.d, c.v);
    EXPECT_EQ(m.p.GetPixel(1, 1), c.want) << c.d;
  }
}

TEST(Paint8, RunsAndSmoothRunFill) {
  Mask m(20, 10);
  CPoly2D runs;
  for (auto p : {plat::Point{3, 2}, plat::Point{9, 2}, plat::Point{9, 3}, plat::Point{3, 3},
                 plat::Point{12, 1}, plat::Point{12, 6}, plat::Point{-5, 8}, plat::Point{30, 8},
                 plat::Point{7, 7}})  // the last point has no partner
    runs.AddVec(p);
  m.p.FillRgn(runs, 50);
  // Points pair up into runs with one end left out: 9 - 3 = 6 in either direction, 6 - 1 = 5
  // downwards, and the run from -5 to 30 is cut to the 20 columns.
  EXPECT_EQ(m.p.CountPixel(), 6u + 6u + 5u + 20u);
  EXPECT_EQ(m.p.GetPixel(7, 7), 0);

  // v = 255 uses the sentinel 254; pixels beside the runs end between the
  // old value and v.
  Mask s(20, 10);
  s.p.Clear(0);
  CPoly2D row;
  row.AddVec(5, 4);
  row.AddVec(15, 4);
  s.p.SmoothFillRgn(row, 255);
  for (int x = 5; x < 15; ++x) EXPECT_EQ(s.p.GetPixel(x, 4), 255) << x;
  EXPECT_EQ(s.p.matrixSum, 9);
  int beside = s.p.GetPixel(8, 3);
  EXPECT_GT(beside, 0);
  EXPECT_LT(beside, 255);
  EXPECT_EQ(s.p.GetPixel(8, 1), 0);
  EXPECT_EQ(Count(s.p, 254), 0u);
}

TEST(Paint8, SmoothRegionFill) {
  Mask m(30, 30);
  plat::Region rgn(plat::Rect{8, 8, 20, 18});
  m.p.SmoothFillRgn(rgn, 200);
  EXPECT_EQ(m.p.GetPixel(14, 13), 200);  // deep inside untouched
  // The left edge is at column 8, so column 9 is just inside and column 7 just outside.
  int edgeIn = m.p.GetPixel(9, 13), edgeOut = m.p.GetPixel(7, 13);
  EXPECT_GT(edgeOut, 0);
  EXPECT_LT(edgeOut, 200);
  EXPECT_LE(edgeIn, 200);
  EXPECT_EQ(m.p.GetPixel(3, 3), 0);
  Mask z(10, 10);
  z.p.SmoothFillRgn(plat::Region(), 200);
  EXPECT_EQ(z.p.CountPixel(), 0u);
}

TEST(Paint8, FarOutsideStaysInside) {
  Mask m(6, 4);
  // 4 is a valid column but no value here is a valid row, so every pair misses the 6 x 4 image.
  const int far[] = {INT_MIN, -100000, -1, 6, 4, 100000, INT_MAX};
  for (int x : far) {
    for (int y : far) {
      EXPECT_EQ(m.p.SetClipPixel(x, y, 1), 0);
      (void)m.p.GetClipPixel(x, y);
      (void)m.p.GetMatrixClipPixel(x, y);
      m.p.VLine(x, y, 2, 1);
      m.p.VLine(0, 4, x, 1);
      m.p.IntensifyPixel(x, y, 0, 1);
      m.p.SmoothSetPixel(double(x), double(y), 1);
      int l, r;
      (void)m.p.GetLR(y, l, r);
      // INT_MIN has no positive counterpart in int, so it is replaced by INT_MAX instead of being
      // negated.
      plat::Rect rc{x, y, x == INT_MIN ? INT_MAX : -x, y == INT_MIN ? INT_MAX : -y};
      m.p.FillRect(&rc, 1, 1);
      m.p.ClipRect(&rc);
      // ClipRect limits right and bottom to the last column and row, 5 and 3, not one past them.
      EXPECT_TRUE(rc.left >= 0 && rc.right <= 5 && rc.top >= 0 && rc.bottom <= 3);
      auto rg = m.p.ToRegion(&rc);
    }
  }
  CPoly2D runs;
  runs.AddVec(-100000, 2);
  runs.AddVec(100000, 2);
  runs.AddVec(3, -100000);
  runs.AddVec(3, 100000);
  m.p.FillRgn(runs, 9);
  m.p.SmoothFillRgn(runs, 9);
  m.p.Line(-100000, -5, 100000, 9, 3, 7);
  m.p.SmoothLine(-1000, -5, 1000, 9, 3, 1);
  // The result is 1 although the circle of radius 300 passes far outside the image; only a box
  // without extent gave 0 above.
  EXPECT_EQ(m.p.Arc(-300, -300, 300, 300, 0, 0, 0, 0, 1, 1), 1);
}

}  // namespace
