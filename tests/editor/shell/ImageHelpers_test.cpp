/*
 * Checks the image helpers on small pictures whose right result can be worked out by hand or made
 * by a second route. Helpers that build a new picture return a pointer that is empty on refusal,
 * so the tests check it before they read pixels. InvertDib and MultiplyMask8 change their argument
 * in place instead. Colours are written 0x00BBGGRR, with red in the lowest byte, and At reads them
 * back in the same form. The last test runs a set of helpers with one thread and again without
 * that limit and expects equal bytes.
 */
#include "editor/shell/ImageHelpers.h"

#include <gtest/gtest.h>

#include <cstring>

#include "editor/automation/OptimizerEngine.h"
#include "imagelib/ops/PaintHSV.h"
#include "imagelib/ops/RowParallel.h"
#include "tests/editor/shell/ImageFixtures.h"

using fixtures::At;
using fixtures::Plain;
using fixtures::SamePixels;

TEST(ImageHelpers, HistogramsCountTheirChannel) {
  auto px = Plain(1, 1, 0x000AC8);  // red 200, green 10, blue 0
  const auto r = GetHistogramRed(*px), g = GetHistogramGreen(*px), b = GetHistogramBlue(*px);
  ASSERT_TRUE(r && g && b);
  // One pixel gives a single count in each table, and the other 255 entries must be zero, not left
  // unset.
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(r[i], i == 200 ? 1 : 0);
    EXPECT_EQ(g[i], i == 10 ? 1 : 0);
    EXPECT_EQ(b[i], i == 0 ? 1 : 0);
  }
  auto bw = fixtures::Picture(2, 1, [](int x, int) { return x ? 0xFFFFFFu : 0u; });
  const auto l = GetHistogramLuminance(*bw);
  ASSERT_TRUE(l);
  EXPECT_EQ(l[0], 1);
  EXPECT_EQ(l[255], 1);
  CDib grey;
  grey.CreateGray(4, 4);
  // An 8-bit picture has no separate colour channels, so these tables are refused.
  EXPECT_FALSE(GetHistogramRed(grey));
  EXPECT_FALSE(GetHistogramLuminance(grey));
}

TEST(ImageHelpers, MeanSaturation) {
  EXPECT_DOUBLE_EQ(GetMeanSaturation(*Plain(5, 3, 0x808080)), 0.0);
  EXPECT_DOUBLE_EQ(GetMeanSaturation(*Plain(1, 1, 0x0000FF)), 255.0);
  CDib empty;
  // An image without pixels gives 0 and must not divide by its pixel count.
  EXPECT_DOUBLE_EQ(GetMeanSaturation(empty), 0.0);
}

TEST(ImageHelpers, SaturateHueRangeKeepsOutsideAndWraps) {
  auto img = fixtures::Busy(40, 30);
  // Factor 1.0 gives the HSV round trip of the source.
  CDib trip(*img);
  CPaintHSV hsv;
  ASSERT_TRUE(hsv.Init(trip, nullptr));
  ASSERT_TRUE(hsv.Convert(nullptr));
  auto same = SaturateHueRange(*img, 0, 360, 1.0);
  ASSERT_TRUE(same);
  EXPECT_TRUE(SamePixels(*same, trip));

  // 300..60 degrees wraps through red: red turns grey, green and blue stay.
  auto colours = fixtures::Picture(3, 1, [](int x, int) { return x == 0 ? 0x0000FFu : x == 1 ? 0x00FF00u : 0xFF0000u; });
  // The start is larger than the end, so the range runs 300..360 and on to 0..60. Red has hue 0
  // and lies inside; green at 120 and blue at 240 lie outside. Without saturation red keeps its
  // full value of 255, so its grey is white.
  auto out = SaturateHueRange(*colours, 300, 60, 0.0);
  ASSERT_TRUE(out);
  EXPECT_EQ(At(*out, 0, 0), 0xFFFFFFu);
  EXPECT_EQ(At(*out, 1, 0), 0x00FF00u);
  EXPECT_EQ(At(*out, 2, 0), 0xFF0000u);
}

TEST(ImageHelpers, ShiftRGBClampsInsideTheRectangleOnly) {
  auto img = fixtures::Busy(20, 10);
  const RECT r{5, 2, 12, 7};
  // A shift of 300 is more than a byte can hold, so each red inside becomes 255 and each blue 0,
  // while green gets no shift. Without the clamp the values would wrap around.
  auto out = ShiftRGB(*img, 300, 0, -300, &r);
  ASSERT_TRUE(out);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) {
      const uint32_t src = At(*img, x, y), got = At(*out, x, y);
      // The right and bottom edges don't belong to the rectangle: columns 5..11 and rows 2..6
      // change.
      if (x >= 5 && x < 12 && y >= 2 && y < 7)
        EXPECT_EQ(got, (src & 0x00FF00u) | 0xFFu) << x << "," << y;
      else
        EXPECT_EQ(got, src) << x << "," << y;
    }
  CDib grey;
  grey.CreateGray(2, 2);
  EXPECT_FALSE(ShiftRGB(grey, 1, 1, 1, nullptr));
}

TEST(ImageHelpers, GreyCopies) {
  // The numbers fit weights of 30, 59 and 11 percent with the fraction dropped: red gives 255 *
  // 0.30 = 76.5, so 76. The three single greys add up to 254 while white is 255, so the fraction
  // may be dropped only after the sum.
  struct Case {
    uint32_t colour;
    int grey;
  } cases[] = {{0xFFFFFF, 255}, {0x00FF00, 150}, {0x0000FF, 76}, {0xFF0000, 28}, {0, 0}};
  for (const Case& c : cases) {
    auto img = Plain(3, 2, c.colour);
    auto g24 = MakeGray24(*img);
    auto g8 = MakeGray8(*img);
    ASSERT_TRUE(g24 && g8);
    // The factor puts the same grey into all three channels.
    EXPECT_EQ(At(*g24, 2, 1), uint32_t(c.grey) * 0x010101u);
    EXPECT_EQ(g8->Bits(), 8);
    EXPECT_EQ(At(*g8, 2, 1), uint32_t(c.grey));
  }
  plat::RgbQuad pal[256];
  auto g8 = MakeGray8(*Plain(1, 1, 0));
  // At returns the palette index of an 8-bit picture. The index is the brightness only because
  // entry i of the palette is the grey i.
  ASSERT_EQ(g8->ReadPalette(pal), 256);
  EXPECT_EQ(pal[77].red, 77);
  EXPECT_EQ(pal[77].blue, 77);
}

TEST(ImageHelpers, InvertDibInvertsRowPaddingToo) {
  auto img = fixtures::Busy(3, 4);  // 9 bytes of pixels, 3 of padding per row
  const int n = img->BPL() * img->Lines();
  // The copy is needed because InvertDib overwrites the picture it is given.
  std::vector<uint8_t> before(img->Adr(), img->Adr() + n);
  InvertDib(*img);
  for (int i = 0; i < n; ++i) ASSERT_EQ(img->Adr()[i], uint8_t(~before[size_t(i)])) << i;
  CDib empty;
  InvertDib(empty);
}

TEST(ImageHelpers, MasksMultiply) {
  auto img = Plain(4, 3, 0x6496C8);  // 200, 150, 100
  CDib mask;
  // The mask is one column wider than the picture, which is allowed. The one below is 3 wide for a
  // picture of 4 and is refused.
  ASSERT_TRUE(mask.CreateGray(5, 3));
  std::memset(mask.Adr(), 128, size_t(mask.BPL()) * 3);
  auto out = ApplyMask8(*img, mask);
  ASSERT_TRUE(out);
  // The fraction is dropped: 200 * 128 / 255 = 100.4 gives 100, 150 gives 75 and 100 gives 50.
  EXPECT_EQ(At(*out, 3, 2), uint32_t(100 | 75 << 8 | 50 << 16));  // v * 128 / 255
  CDib small;
  small.CreateGray(3, 3);
  EXPECT_FALSE(ApplyMask8(*img, small));

  CDib m1, m2;
  m1.CreateGray(2, 2);
  m2.CreateGray(2, 2);
  std::memset(m1.Adr(), 200, size_t(m1.BPL()) * 2);
  std::memset(m2.Adr(), 128, size_t(m2.BPL()) * 2);
  // The product goes into the first mask, 200 * 128 / 255 = 100, and 1 reports success. A 24-bit
  // picture in either place gives 0.
  EXPECT_EQ(MultiplyMask8(m1, m2), 1);
  EXPECT_EQ(At(m1, 1, 1), 100u);
  EXPECT_EQ(MultiplyMask8(m1, *img), 0);
  EXPECT_EQ(MultiplyMask8(*img, m1), 0);
}

TEST(ImageHelpers, NeutralSettingsReturnTheInput) {
  auto img = fixtures::Busy(33, 21);
  // With both amounts at 0 the picture comes back unchanged. A first argument of 0 is refused even
  // when the amounts are not 0.
  auto lc = AdjustLocalContrast(*img, 3, 0, 0);
  ASSERT_TRUE(lc);
  EXPECT_TRUE(SamePixels(*lc, *img));
  EXPECT_FALSE(AdjustLocalContrast(*img, 0, 100, 100));

  auto flat = Plain(16, 16, 0x405060);
  // The strength is high, but a picture of one colour has no edges to sharpen.
  auto sharp = SmartSharpen(*flat, 200, 2);
  ASSERT_TRUE(sharp);
  EXPECT_TRUE(SamePixels(*sharp, *flat));

  auto grad = ApplyBrightnessGradient(*img, 30, 0, 0);
  ASSERT_TRUE(grad);
  EXPECT_TRUE(SamePixels(*grad, *img));
}

TEST(ImageHelpers, SmartSharpenKeepsPixelsWhereTheMaskIsZero) {
  // A bright square in the middle: the edge mask is zero far from it.
  auto img = fixtures::Picture(40, 40, [](int x, int y) {
    return (x >= 15 && x < 25 && y >= 15 && y < 25) ? 0xE0E0E0u : 0x202020u;
  });
  auto out = SmartSharpen(*img, 128, 0);
  ASSERT_TRUE(out);
  // The square covers 15..24 in both directions. Three pixels on each side of it are left out of
  // the check, as sharpening may reach them.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x)
      if (x < 12 || x >= 28 || y < 12 || y >= 28) {
        EXPECT_EQ(At(*out, x, y), At(*img, x, y)) << x << "," << y;
      }
}

TEST(ImageHelpers, BrightnessGradientRampsAndTinyImages) {
  auto img = Plain(50, 50, 0x808080);
  auto up = ApplyBrightnessGradient(*img, 0, 200, 0);
  ASSERT_TRUE(up);
  // The ramp is 70 x 70 (diagonal 70.7), read from row 10 on: row y has
  // trunc((70 - 10 - y) * 100 / 70 + 128), brighter towards the top.
  EXPECT_EQ(At(*up, 25, 0), 213u * 0x010101u);
  EXPECT_EQ(At(*up, 3, 49), 143u * 0x010101u);
  // Images one or two pixels wide or high read inside their ramp.
  for (const auto& size : {std::pair{1, 1}, {2, 1}, {1, 2}, {2, 2}, {1, 40}, {40, 2}}) {
    // Only success is checked here; the brightness of such small pictures is not.
    auto tiny = fixtures::Busy(size.first, size.second);
    for (double angle : {0.0, 45.0, 90.0, 200.0}) {
      EXPECT_TRUE(ApplyBrightnessGradient(*tiny, angle, 120, -80)) << size.first << "x" << size.second;
    }
  }
}

TEST(ImageHelpers, GradientMaskRunsBetweenThePoints) {
  CDib size;
  ASSERT_TRUE(size.Create(64, 16, 24));
  // The value runs from 0 at column 8 to 255 at column 56 and stays level outside them. Halfway,
  // at column 32, it is 24 * 255 / 48 = 127.5.
  auto m = CreateGradientMask(size, 8, 4, 0, 56, 4, 255);
  ASSERT_TRUE(m);
  ASSERT_EQ(m->Bits(), 8);
  for (int x = 0; x < 64; ++x) {
    double sum = 0;
    for (int y = 0; y < 16; ++y) sum += At(*m, x, y);
    // The mean of a column is compared, so single pixels may stray from the ideal ramp.
    const double mean = sum / 16;
    const double want = x <= 8 ? 0 : x >= 56 ? 255 : (x - 8) * 255.0 / 48;
    EXPECT_NEAR(mean, want, 1.0) << x;
  }
  // Two equal points give no direction for the ramp, so there is no mask.
  EXPECT_FALSE(CreateGradientMask(size, 5, 5, 0, 5, 5, 255));
}

TEST(ImageHelpers, ToneCurveTable) {
  auto img = fixtures::Busy(20, 7);
  // The numbers are pairs of input and output, so this curve maps 0 to 255 and 255 to 0. The three
  // flags invert the channels once more, which cancels it: 40 becomes 215 and then 40 again.
  auto same = ApplyToneCurve(*img, {0, 255, 255, 0}, 1, 1, 1);
  ASSERT_TRUE(same);
  EXPECT_TRUE(SamePixels(*same, *img));
  auto none = ApplyToneCurve(*img, {0, 0, 255, 255}, 0, 0, 0);
  ASSERT_TRUE(none);
  EXPECT_TRUE(SamePixels(*none, *img));
  auto inv = ApplyToneCurve(*img, {0, 0, 255, 255}, 0, 1, 0);
  ASSERT_TRUE(inv);
  // The curve leaves values as they are, so the middle flag alone inverts green, and red and blue
  // stay.
  const uint32_t s = At(*img, 3, 4), got = At(*inv, 3, 4);
  EXPECT_EQ(got, (s & 0xFF00FFu) | ((255 - ((s >> 8) & 255)) << 8));
  EXPECT_FALSE(ApplyToneCurve(*img, {10, 255, 255, 0}, 1, 1, 1));  // does not start at 0
}

TEST(ImageHelpers, OptimiserAtFullStrengthIsUnmixed) {
  auto img = fixtures::Busy(17, 9);
  CDib direct(*img);
  COptimizerEngine e;
  // The reference is made by running the engine's steps by hand on a copy. At 100 nothing of the
  // source may be mixed back in, so the bytes have to agree.
  e.Reset();
  e.Analyse(direct.Adr(), direct.BPL(), direct.Width(), direct.Lines(), kLayoutBGR);
  e.Compute();
  e.Apply(direct.Adr(), direct.BPL(), direct.Width(), direct.Lines(), kLayoutBGR);
  auto out = ApplyZt519(*img, 100);
  ASSERT_TRUE(out);
  EXPECT_TRUE(SamePixels(*out, direct));
  EXPECT_TRUE(ApplyZt519(*img, 40));
}

TEST(ImageHelpers, ParallelRowsGiveTheSerialBytes) {
  // The odd width leaves a padding byte in each row (701 * 3 = 2103, stored as 2104), and the odd
  // height can't be shared out evenly in pairs of rows.
  auto img = fixtures::Busy(701, 403);
  CDib mask;
  ASSERT_TRUE(mask.CreateGray(701, 403));
  for (int i = 0; i < mask.BPL() * 403; ++i) mask.Adr()[i] = uint8_t(i * 13);
  // Both runs use the same arguments and push in the same order, so the index in a failure message
  // tells which helper differed.
  auto runAll = [&] {
    std::vector<std::unique_ptr<CDib>> r;
    const RECT rect{10, 20, 600, 300};
    r.push_back(ShiftRGB(*img, 40, -20, 7, &rect));
    r.push_back(MakeGray8(*img));
    r.push_back(MakeGray24(*img));
    r.push_back(ApplyMask8(*img, mask));
    r.push_back(SaturateHueRange(*img, 90, 200, 1.7));
    r.push_back(AdjustLocalContrast(*img, 5, 120, 200));
    r.push_back(ApplyBrightnessGradient(*img, 33, 90, -60));
    r.push_back(ApplyToneCurve(*img, {0, 200, 128, 100, 255, 0}, 1, 0, 1));
    return r;
  };
  // The thread setting outlives this call. Setting 0 afterwards lifts the limit for the second run
  // and for the tests that follow.
  rastel::SetRowThreads(1);
  const auto serial = runAll();
  rastel::SetRowThreads(0);
  const auto parallel = runAll();
  for (size_t i = 0; i < serial.size(); ++i) {
    ASSERT_TRUE(serial[i] && parallel[i]) << i;
    EXPECT_TRUE(SamePixels(*serial[i], *parallel[i])) << i;
  }
}
