/*
 * Exercises the functions that combine, crop, scale and draw on 24-bit pictures, using small
 * generated ones. Results are compared pixel by pixel with what the geometry predicts, or with a
 * direct HQScale of the same input. Most functions under test return a new picture and leave the
 * source alone, and give null for input they refuse; ClipLineToRect and DrawChord change what they
 * are given and return 0 instead. The screen size is shared by the whole process, so the test that
 * sets it also resets it.
 */
#include "editor/browse/ImageCompose.h"

#include <gtest/gtest.h>

#include "editor/shell/RasterHelpers.h"
#include "imagelib/ops/Dib24Work.h"
#include "tests/editor/shell/ImageFixtures.h"
#include "tests/support/TestEnv.h"

using fixtures::At;
using fixtures::Busy;
using fixtures::Plain;
using fixtures::SamePixels;

namespace {

// Right and bottom are exclusive, like the rectangles passed to the functions under test.
bool Inside(int x, int y, const RECT& r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// A text raster that measures every character 10 pixels wide per 10 pixels
// of height and draws nothing: enough to drive the watermark's search.
class FakeRaster : public ITextRaster {
 public:
  int measured = 0;
  int LogicalDpiY() override { return 96; }
  plat::Size Measure(const std::string& text, const TextFont& f) override {
    ++measured;
    // Width grows with both length and height, so a search for the largest fitting size comes to
    // an end at the picture's width.
    return {int(text.size()) * f.pixelHeight, f.pixelHeight};
  }
  bool Draw(CDib&, int, int, bool, const std::string&, const TextFont&, plat::ColorRef, bool,
            plat::ColorRef) override {
    return true;
  }
};

}  // namespace

TEST(ImageCompose, WatermarkOfNothingIsAPlainCopy) {
  auto img = Busy(60, 40);
  FakeRaster raster;
  for (const char* text : {"", static_cast<const char*>(nullptr)}) {
    auto out = ApplyTextWatermark(*img, text, 80, nullptr, raster);
    ASSERT_TRUE(out);
    EXPECT_TRUE(SamePixels(*out, *img));
  }
  // An empty or null text is sorted out before any measuring.
  EXPECT_EQ(raster.measured, 0);
  // A text that never outgrows the width stops at the image height.
  class Narrow : public FakeRaster {
    plat::Size Measure(const std::string&, const TextFont& f) override { return {1, f.pixelHeight}; }
  } narrow;
  EXPECT_TRUE(ApplyTextWatermark(*img, "x", 80, nullptr, narrow));
}

TEST(ImageCompose, OverlayAlphaAndKey) {
  auto img = Busy(30, 20);
  auto logo = fixtures::Picture(8, 6, [](int x, int y) { return (x + y) % 3 == 0 ? 0x00FF00u : 0x3366CCu; });
  const RECT t{4, 3, 20, 15};
  // Strength runs from 0, which leaves the picture as it was, to 256, which replaces it fully. A
  // key of -1 means that no colour is transparent.
  auto none = BlendOverlay(*img, *logo, &t, 0, -1, 0);
  ASSERT_TRUE(none);
  EXPECT_TRUE(SamePixels(*none, *img));

  auto full = BlendOverlay(*img, *logo, &t, 256, -1, 0);
  // The 8x6 logo is stretched to the target's 16x12, so the same scaling done directly gives the
  // pixels to expect.
  auto scaled = CDib24Work().HQScale(*logo, 16, 12, 0);
  ASSERT_TRUE(full && scaled);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x)
      EXPECT_EQ(At(*full, x, y), Inside(x, y, t) ? At(*scaled, x - 4, y - 3) : At(*img, x, y)) << x << "," << y;

  auto keyed = BlendOverlay(*img, *logo, &t, 256, 0x00FF00, 0);
  ASSERT_TRUE(keyed);
  for (int y = t.top; y < t.bottom; ++y)
    for (int x = t.left; x < t.right; ++x) {
      const uint32_t q = At(*scaled, x - 4, y - 3);
      // The key is compared with the logo after scaling: a scaled pixel of exactly the key colour
      // lets the picture through.
      EXPECT_EQ(At(*keyed, x, y), q == 0x00FF00u ? At(*img, x, y) : q);
    }
  EXPECT_TRUE(BlendOverlay(*img, *logo, &t, 128, 0x00FF00, 1));
  CDib grey;
  grey.CreateGray(8, 6);
  // An 8-bit grey overlay is refused, not converted.
  EXPECT_FALSE(BlendOverlay(*img, grey, &t, 128, -1, 0));
}

TEST(ImageCompose, MaskPicturePaintsWhereDark) {
  auto img = Busy(24, 16);
  const RECT r{2, 3, 20, 12};
  auto black = Plain(5, 7, 0);
  // White in the mask means no paint, so the picture must come back unchanged at any of the
  // strengths tried, even at 256.
  auto white = Plain(5, 7, 0xFFFFFF);
  auto none = BlendMaskImage(*img, *black, 0x123456, 1, &r, 0);
  ASSERT_TRUE(none);
  EXPECT_TRUE(SamePixels(*none, *img));
  for (int strength : {0, 100, 256}) {
    auto out = BlendMaskImage(*img, *white, 0x123456, 8 | 16, nullptr, strength);
    ASSERT_TRUE(out);
    EXPECT_TRUE(SamePixels(*out, *img)) << strength;
  }
  // A black mask at full strength gives the plain colour inside the rectangle. The mask is 5x7 and
  // the rectangle 18x9, so it is stretched to fill it without keeping its shape.
  auto paint = BlendMaskImage(*img, *black, 0x123456, 2, &r, 256);
  ASSERT_TRUE(paint);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 24; ++x) EXPECT_EQ(At(*paint, x, y), Inside(x, y, r) ? 0x123456u : At(*img, x, y));
}

TEST(ImageCompose, BorderAndRectangles) {
  auto img = Busy(9, 5);
  auto same = AddBorder(*img, 0, 0, 0, 0, 0xFF);
  ASSERT_TRUE(same);
  EXPECT_TRUE(SamePixels(*same, *img));
  // The order is left, right, top, bottom: 9 + 2 + 3 = 14 wide and 5 + 1 + 4 = 10 high, with the
  // picture starting at 2,1.
  auto framed = AddBorder(*img, 2, 3, 1, 4, 0x0000FF);
  ASSERT_TRUE(framed);
  ASSERT_EQ(framed->Width(), 14);
  ASSERT_EQ(framed->Lines(), 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 14; ++x)
      EXPECT_EQ(At(*framed, x, y), (x >= 2 && x < 11 && y >= 1 && y < 6) ? At(*img, x - 2, y - 1) : 0x0000FFu);

  // The right edge of 9 equals the picture's width and is still valid, as it is exclusive.
  const RECT good{1, 1, 9, 4};
  auto part = CopyImageRect(*img, &good);
  ASSERT_TRUE(part);
  ASSERT_EQ(part->Width(), 8);
  EXPECT_EQ(At(*part, 7, 2), At(*img, 8, 3));
  // In order: no width, a negative left, a right edge past 9, a bottom past 5, and both past the
  // end. They are refused, not clipped to the picture.
  const RECT bad[] = {{2, 1, 2, 4}, {-1, 0, 3, 3}, {3, 2, 10, 4}, {0, 3, 4, 6}, {0, 0, 10, 6}};
  for (const RECT& r : bad) EXPECT_FALSE(CopyImageRect(*img, &r)) << r.left << "," << r.top << "," << r.right;
}

TEST(ImageCompose, CropRotatedAtZeroDegrees) {
  auto img = Busy(20, 14);
  auto out = CropRotated(*img, *img, 0);
  ASSERT_TRUE(out);
  // Even without any turning one pixel is cut from each side, so 20x14 becomes 18x12.
  const RECT inner{1, 1, 19, 13};
  EXPECT_TRUE(SamePixels(*out, *CopyImageRect(*img, &inner)));
  // A long thin picture turned near 45 degrees leaves nothing.
  auto thin = Busy(200, 4);
  auto turned = CDib24Work().Rotate(*thin, 44, 0);
  ASSERT_TRUE(turned);
  EXPECT_FALSE(CropRotated(*thin, *turned, 44));
}

TEST(ImageCompose, ClipLineToRect) {
  // The last column is 19 and the last row 9, so clipped ends stop there and not at 20 or 10.
  const RECT r{0, 0, 20, 10};
  struct Case {
    plat::Point a, b;
    int inside;
    plat::Point wantA, wantB;
  } cases[] = {
      {{2, 3}, {15, 8}, 1, {2, 3}, {15, 8}},       // wholly inside: unchanged
      {{-9, 3}, {-2, 8}, 0, {}, {}},               // wholly left
      {{-10, 5}, {10, 5}, 1, {0, 5}, {10, 5}},     // crosses the left edge
      {{10, 5}, {-10, 5}, 1, {10, 5}, {0, 5}},     // the same, points in the other order
      {{5, -5}, {5, 30}, 1, {5, 0}, {5, 9}},       // through top and bottom
      {{-4, -4}, {30, 30}, 1, {0, 0}, {9, 9}},     // through a corner
      {{-10, -5}, {0, 5}, 1, {0, 5}, {0, 5}},      // the first step leaves nothing to divide by
      {{-2000000000, 3}, {2000000000, 7}, 1, {0, 5}, {19, 6}},  // products beyond 32 bits
  };
  for (const Case& c : cases) {
    CPoly2D line;
    line.Add(c.a);
    line.Add(c.b);
    EXPECT_EQ(ClipLineToRect(line, r), c.inside) << c.a.x << "," << c.a.y;
    // For a line that lies outside only the result counts; its points are not looked at.
    if (!c.inside) continue;
    EXPECT_EQ(line[0], c.wantA) << line[0].x << "," << line[0].y;
    EXPECT_EQ(line[1], c.wantB) << line[1].x << "," << line[1].y;
  }
  // One point makes no line, which gives 0 just like a line outside.
  CPoly2D one;
  one.Add({1, 1});
  EXPECT_EQ(ClipLineToRect(one, r), 0);
}

TEST(ImageCompose, ChordFillsTheEllipse) {
  auto img = Plain(40, 30, 0xFFFFFF);
  plat::DrawContext* dc = img->SelectCompatibleDC(nullptr);
  ASSERT_TRUE(dc);
  plat::PenBrush pb;
  pb.brush = 0x0000FF;
  pb.pen = 0x0000FF;
  // A box from 5 to 5 has no width, so nothing is drawn and the result is 0.
  EXPECT_EQ(DrawChord(dc, pb, 5, 5, 5, 25, 0, 0, 1, 1), 0);
  // Equal radial points: the whole ellipse.
  EXPECT_EQ(DrawChord(dc, pb, 0, 0, 40, 30, 40, 15, 40, 15), 1);
  EXPECT_EQ(At(*img, 20, 15), 0x0000FFu);
  // The corner of the box lies outside the ellipse and must keep the white background.
  EXPECT_EQ(At(*img, 1, 1), 0xFFFFFFu);
  // From the right to the left radial, counter-clockwise: the upper half.
  auto half = Plain(40, 30, 0xFFFFFF);
  dc = half->SelectCompatibleDC(nullptr);
  EXPECT_EQ(DrawChord(dc, pb, 0, 0, 40, 30, 40, 15, 0, 15), 1);
  EXPECT_EQ(At(*half, 20, 5), 0x0000FFu);
  EXPECT_EQ(At(*half, 20, 25), 0xFFFFFFu);
}

TEST(ImageCompose, ScalingSizes) {
  auto wide = Busy(400, 200);
  for (int filter : {0, 4}) {
    auto out = ScaleWithFilter(*wide, 100, 100, filter, 1);
    ASSERT_TRUE(out) << filter;
    EXPECT_EQ(out->Width(), 100);
    // The picture keeps its shape inside the 100x100 box: 400x200 shrinks by 4 to 100x50.
    EXPECT_EQ(out->Lines(), 50);
  }
  auto photo = Busy(100, 150);
  auto print = MakeOutputFormat(*photo, 10, 15, 300, 0, 0, 0, 0, 0);
  ASSERT_TRUE(print);
  // Centimetres become pixels through 2.54 cm to the inch: 10 / 2.54 x 300 = 1181.1 and 15 / 2.54
  // x 300 = 1771.7, each rounded.
  EXPECT_EQ(print->Width(), 1181);
  EXPECT_EQ(print->Lines(), 1772);
  EXPECT_EQ(print->m_DpiX, 300);
  EXPECT_EQ(print->m_DpiY, 300);
  // (10 + 0.4) x (15 + 0.4) cm at 300 dpi is 1228 x 1819; 307 x 100 fits by 4.
  auto fitted = MakeOutputFormat(*Busy(307, 100), 10, 15, 300.4, 1, 1, 0, 0, 0);
  ASSERT_TRUE(fitted);
  EXPECT_EQ(fitted->Width(), 1228);
  EXPECT_EQ(fitted->Lines(), 400);
  EXPECT_EQ(fitted->m_DpiX, 300);
}

TEST(ImageCompose, ScreenFraction) {
  SetDesktopSizeSource([] { return plat::Size{1280, 1024}; });
  const plat::Size desk = DesktopSize();
  if (desk.cx <= 0) KALVERO_SKIP(testenv::SkipKind::kSystem) << "no screen";
  const bool wideDesk = desk.cx > desk.cy;
  // A quarter of the long side and a third of the short one.
  auto out = ScaleToScreenFraction(*Busy(64, 48), 100, 100, 400, 300);
  ASSERT_TRUE(out);
  // On the 1280x1024 desktop this is 1280 x 100 / 400 = 320 by 1024 x 100 / 300 = 341. The 4:3
  // picture fills the width and stays below the height.
  const int bw = desk.cx * 100 / (wideDesk ? 400 : 300), bh = desk.cy * 100 / (wideDesk ? 300 : 400);
  EXPECT_TRUE(out->Width() == bw || out->Lines() == bh) << out->Width() << "x" << out->Lines();
  EXPECT_LE(out->Width(), bw);
  EXPECT_LE(out->Lines(), bh);
  // A divisor of 0 gives null before it is used in a division.
  EXPECT_FALSE(ScaleToScreenFraction(*Busy(64, 48), 100, 100, 0, 300));
  // Takes the test's desktop away again for the tests that follow, and leaves no screen size for
  // the last check, which must then give null.
  SetDesktopSizeSource(nullptr);
  EXPECT_FALSE(ScaleToScreenFraction(*Busy(64, 48), 100, 100, 400, 300));
}

TEST(ImageCompose, SubpixelScaling) {
  auto white = Plain(50, 40, 0xFFFFFF);
  for (int vertical : {0, 1}) {
    auto out = ScaleSubpixel(*white, 17, 11, vertical);
    ASSERT_TRUE(out);
    // Splitting a white area into subpixels must leave no colour fringe, not even at the edges, in
    // either direction.
    EXPECT_TRUE(SamePixels(*out, *Plain(17, 11, 0xFFFFFF))) << vertical;
  }
  EXPECT_FALSE(ScaleSubpixel(*white, 0, 11, 0));
}
