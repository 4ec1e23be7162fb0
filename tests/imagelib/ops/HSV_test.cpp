/*
 * Checks the conversion between RGB and a packed fixed-point HSV form, then the image operations
 * built on it. The conversion tests compare RGB2HSV and HSV2RGB with literal values and with
 * PlainRGB2HSV, a reference that uses plain divisions. The CPaintHSV test samples a 3 by 3 image
 * whose hues lie on both sides of red, where the scale wraps. The CHSVWork tests pass in a source
 * image, get a new one back and compare pixels inside and outside a rectangle whose right and
 * bottom edges are exclusive.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "imagelib/ops/HSVWork.h"
#include "imagelib/ops/PaintHSV.h"
#include "imagelib/ops/RowParallel.h"
#include "tests/imagelib/ops/OpsTestImages.h"

using namespace opstest;

namespace {

// The casts keep only the low eight bits, so an expected value has to be within 0 to 255 before it
// is passed in.
plat::ColorRef Grey(int v) { return plat::Rgb(uint8_t(v), uint8_t(v), uint8_t(v)); }

// The source after RGB -> HSV -> RGB, pixel by pixel.
std::unique_ptr<CDib> RoundTrip(const CDib& src) {
  // Starting from a copy gives the result the same size and row order as src; the loop then
  // replaces each pixel.
  auto out = std::make_unique<CDib>(src);
  for (int y = 0; y < out->Lines(); ++y)
    for (int x = 0; x < out->Width(); ++x) Set(*out, x, y, HSV2RGB(RGB2HSV(Get(src, x, y))));
  return out;
}

// The conversion written out with plain divisions.
_HSV PlainRGB2HSV(int r, int g, int b) {
  // The smallest channel picks the branch, and base is the hue of the full colour that lacks it:
  // yellow 8192, cyan 24576, magenta 40960. For (200, 100, 50) blue is smallest: f = 100, d = 150,
  // q = 819275 / 150 = 5461, hue 8192 - 5461 = 2731, saturation 38350 / 200 = 191.
  const int mx = std::max({r, g, b}), mn = std::min({r, g, b});
  // Greys must leave here: d would be 0 below, and for black mx as well, and both are divisors.
  if (mx == mn) return _HSV{0, 0, uint8_t(mx)};
  // The order of the tests decides ties. Pure red has green and blue both at 0; green is tested
  // first, so q = -8192 and the hue is 49152 rather than 0.
  const int base = r == mn ? 24576 : g == mn ? 40960 : 8192;
  const int f = r == mn ? g - b : g == mn ? b - r : r - g;
  const int d = mx - mn;
  // Integer division truncates toward zero, so half of d is added with the sign of f to round to
  // the nearest step on both sides.
  const int q = f >= 0 ? (f * 8192 + d / 2) / d : (f * 8192 - d / 2) / d;
  return _HSV{uint16_t(base - q), uint8_t((d * 255 + mx / 2) / mx), uint8_t(mx)};
}

}  // namespace

TEST(HSV, PackingOfPrimariesAndGreys) {
  const struct {
    plat::ColorRef rgb;
    int hue, sat, val;
  } cases[] = {
      {plat::Rgb(255, 0, 0), 49152, 255, 255},  {plat::Rgb(255, 1, 0), 32, 255, 255},
      {plat::Rgb(255, 255, 0), 8192, 255, 255}, {plat::Rgb(0, 255, 0), 16384, 255, 255},
      {plat::Rgb(0, 255, 255), 24576, 255, 255}, {plat::Rgb(0, 0, 255), 32768, 255, 255},
      {plat::Rgb(255, 0, 255), 40960, 255, 255}, {Grey(128), 0, 0, 128},
      {Grey(0), 0, 0, 0},                         {Grey(255), 0, 0, 255},
      {plat::Rgb(200, 100, 50), 2731, 191, 200},
  };
  for (const auto& c : cases) {
    const _HSV h = RGB2HSV(c.rgb);
    EXPECT_EQ(h.hue, c.hue) << std::hex << c.rgb;
    EXPECT_EQ(h.saturation, c.sat) << std::hex << c.rgb;
    EXPECT_EQ(h.value, c.val) << std::hex << c.rgb;
    uint32_t packed;
    std::memcpy(&packed, &h, 4);
    // Hue fills the low 16 bits, saturation the next 8 and value the top 8, as seen when the four
    // bytes are read on a little-endian machine.
    EXPECT_EQ(packed, uint32_t(c.hue) | uint32_t(c.sat) << 16 | uint32_t(c.val) << 24);
    EXPECT_EQ(HSV2RGB(h), c.rgb) << std::hex << c.rgb;
  }
  // Red at both ends of the hue scale; grey ignores the hue; sextant 7 is black.
  EXPECT_EQ(HSV2RGB(_HSV{49152, 255, 255}), plat::Rgb(255, 0, 0));
  EXPECT_EQ(HSV2RGB(_HSV{0, 255, 255}), plat::Rgb(255, 0, 0));
  EXPECT_EQ(HSV2RGB(_HSV{12345, 0, 77}), Grey(77));
  EXPECT_EQ(HSV2RGB(_HSV{60000, 255, 255}), 0u);
  // The line forms are the same conversions on blue-green-red bytes.
  const uint8_t bgr[6] = {0, 1, 255, 50, 100, 200};
  _HSV line[2];
  RGB2HSVLine(bgr, line, 2);
  EXPECT_EQ(line[0].hue, 32);
  EXPECT_EQ(line[1].hue, RGB2HSV(plat::Rgb(200, 100, 50)).hue);
  uint8_t back[6];
  HSV2RGBLine(line, back, 2);
  EXPECT_EQ(plat::Rgb(back[2], back[1], back[0]), HSV2RGB(line[0]));
  EXPECT_EQ(plat::Rgb(back[5], back[4], back[3]), HSV2RGB(line[1]));
}

TEST(HSV, RoundTripErrorOverTheColourCube) {
  // Every 3rd level per channel (86^3 colours): the fixed-point round trip
  // is off by at most 1 in any channel (as over the whole cube), and the
  // largest channel comes back exactly.
  int worst = 0;
  for (int r = 0; r < 256; r += 3)
    for (int g = 0; g < 256; g += 3)
      for (int b = 0; b < 256; b += 3) {
        const plat::ColorRef c = plat::Rgb(uint8_t(r), uint8_t(g), uint8_t(b));
        const _HSV h = RGB2HSV(c), plain = PlainRGB2HSV(r, g, b);
        // The match with the reference is exact, without tolerance. ASSERT stops at the first bad
        // colour instead of reporting up to 636056 of them.
        ASSERT_TRUE(h.hue == plain.hue && h.saturation == plain.saturation && h.value == plain.value) << std::hex << c;
        const plat::ColorRef d = HSV2RGB(h);
        worst = std::max({worst, std::abs(plat::RedOf(c) - plat::RedOf(d)),
                          std::abs(plat::GreenOf(c) - plat::GreenOf(d)), std::abs(plat::BlueOf(c) - plat::BlueOf(d))});
        ASSERT_EQ(std::max({r, g, b}), std::max({plat::RedOf(d), plat::GreenOf(d), plat::BlueOf(d)}));
      }
  // Equality pins the error from both sides: a larger error fails, and so would a round trip that
  // lost nothing.
  EXPECT_EQ(worst, 1);
}

TEST(PaintHSV, KernelSamplingUnwrapsHueAroundRed) {
  auto img = Solid(3, 3, plat::Rgb(255, 0, 0));           // hue 49152
  Set(*img, 1, 1, plat::Rgb(255, 1, 0));                  // hue 32
  Set(*img, 2, 2, plat::Rgb(255, 2, 0));                  // hue 64
  CPaintHSV p;
  ASSERT_EQ(p.Init(*img, nullptr), 1);
  EXPECT_EQ(p.width, 3);
  EXPECT_EQ(p.rowStart[2], 6);
  p.InitMatrix(IMat3{{1, 1, 1, 1, 1, 1, 1, 1, 1}});
  EXPECT_EQ(p.matrixSum, 9);
  _VHSV s;
  p.GetMatrixPixel(1, 1, s);
  // The two small hues are raised by a full circle before averaging, which gives 49162, just past
  // red. A plain mean would be 344160 / 9 = 38240, between blue and magenta.
  EXPECT_EQ(s.hue, (7 * 49152 + (32 + 49152) + (64 + 49152)) / 9);  // above 49152: the caller wraps
  EXPECT_EQ(s.value, 255);
  p.GetMatrixClipPixel(0, 0, s);  // upper-left neighbours repeat the corner
  // Clamped coordinates are 0, 0, 1 on each axis, so (1, 1) is counted once and the red pixels
  // eight times; (2, 2) is out of reach.
  EXPECT_EQ(s.hue, (8 * 49152 + 32 + 49152) / 9);
  EXPECT_EQ(p.GetClipPixel(7, 7).hue, 64);
  EXPECT_EQ(p.GetClipPixel(-5, 1).hue, 49152);
  _HSVrange range;
  ASSERT_EQ(p.GetRange(range, nullptr), 1);
  // The range uses the stored hues without unwrapping, so reds on both sides of the wrap span
  // nearly the whole scale.
  EXPECT_EQ(range.minimum.hue, 32);
  EXPECT_EQ(range.maximum.hue, 49152);
  auto hist = p.V_Histogramm(nullptr);
  EXPECT_EQ(hist[255], 9u);
  CPaintHSV copy(p);
  EXPECT_EQ(copy.GetPixel(2, 2).hue, 64);
  // The copy owns a separate pixel buffer, so the two objects don't share converted data.
  EXPECT_NE(copy.hsvPixels, p.hsvPixels);
  CDib gray;
  gray.CreateGray(4, 4);
  // The object was set up before, yet after a refused image Prepare and Convert have nothing to
  // work on and return 0 too.
  EXPECT_EQ(p.Init(gray, nullptr), 0);
  EXPECT_EQ(p.Prepare(nullptr), 0);
  EXPECT_EQ(p.Convert(nullptr), 0);
}

TEST(HSVWork, VFilterClampsAndKeepsTheBorder) {
  auto img = Solid(5, 5, Grey(200));
  Set(*img, 2, 2, Grey(255));
  // Sharpening kernel: centre 70, edge neighbours -10 (sum 30).
  const IMat3 sharp{{0, -10, 0, -10, 70, -10, 0, -10, 0}};
  CHSVWork w;
  auto out = w.V_Filter(*img, sharp, nullptr);
  ASSERT_TRUE(out);
  EXPECT_EQ(Get(*out, 2, 2), Grey(255));  // (70 * 255 - 40 * 200) / 30 = 328, not 328 mod 256
  // One of the four edge neighbours is the bright pixel: 5450 / 30 truncates to 181.
  EXPECT_EQ(Get(*out, 2, 1), Grey((70 * 200 - 30 * 200 - 10 * 255) / 30));
  EXPECT_EQ(Get(*out, 0, 2), Grey(200));  // outermost column not filtered
  // The rectangle has its own unfiltered border. Pixel (2, 1) changed in the full run, but here it
  // lies on the top row of r and must stay.
  const plat::Rect r{1, 1, 4, 4};
  auto part = w.V_Filter(*img, sharp, &r);
  EXPECT_TRUE(SameOutside(*part, *img, plat::Rect{2, 2, 3, 3}));  // only the inner pixel of r changes
  EXPECT_EQ(Get(*part, 2, 2), Grey(255));
}

TEST(HSVWork, UnsharpMaskAndAutoContrast) {
  CHSVWork w;
  auto src = Noise(30, 20, 4);
  const plat::Rect r{4, 3, 25, 17};
  // Strength 64 is neutral, so the only change inside r is the rounding of the trip through HSV.
  // That is why the comparison is with RoundTrip and not with src.
  auto same = w.UnsharpMask(*src, 64, &r);
  ASSERT_TRUE(same);
  auto trip = RoundTrip(*src);
  EXPECT_TRUE(SameOutside(*same, *src, r));
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) ASSERT_EQ(Get(*same, x, y), Get(*trip, x, y));

  // Below 1000 pixels the automatic levels clip nothing: a plain copy.
  int black = -1, white = -1;
  // Both levels are passed by reference: -1 asks for automatic levels, and the chosen ones are
  // written back.
  auto plain = w.AutoContrast(*src, black, white, nullptr);
  EXPECT_EQ(black, 0);
  EXPECT_EQ(white, 255);
  EXPECT_TRUE(SamePixels(*plain, *src));
  // Given levels: F = trunc(256 / 150 * 256) = 436; 125 -> (75 * 436) >> 8.
  auto grey = Solid(4, 4, Grey(125));
  Set(*grey, 0, 0, Grey(40));
  Set(*grey, 1, 0, Grey(210));
  black = 50;
  white = 200;
  auto stretched = w.AutoContrast(*grey, black, white, nullptr);
  // 32700 >> 8 is 127. The two odd pixels, 40 and 210, lie beyond the levels and have to saturate
  // instead of wrapping.
  EXPECT_EQ(Get(*stretched, 3, 3), Grey((75 * 436) >> 8));
  EXPECT_EQ(Get(*stretched, 0, 0), Grey(0));
  EXPECT_EQ(Get(*stretched, 1, 0), Grey(255));
  // Equal levels: nothing to stretch, no division by zero.
  black = white = 125;
  auto flat = w.AutoContrast(*grey, black, white, nullptr);
  ASSERT_TRUE(flat);
  EXPECT_TRUE(SamePixels(*flat, *grey));
}

TEST(HSVWork, MediumAndWrongImages) {
  CHSVWork w;
  auto img = Solid(6, 4, Grey(10));
  Set(*img, 5, 3, plat::Rgb(255, 1, 0));
  _HSV m{};
  const plat::Rect one{5, 3, 6, 4};
  ASSERT_EQ(w.GetHSVMedium(*img, m, &one), 1);
  EXPECT_EQ(m.hue, 32);
  EXPECT_EQ(m.saturation, 255);
  EXPECT_EQ(m.value, 255);
  ASSERT_EQ(w.GetHSVMedium(*img, m, nullptr), 1);
  // Greys count as hue 0 in a plain mean over all 24 pixels, so 32 / 24 truncates to 1.
  EXPECT_EQ(m.hue, 32 / 24);
  EXPECT_EQ(m.value, (23 * 10 + 255) / 24);
  const plat::Rect empty{2, 2, 2, 3};
  // A rectangle of zero width holds no pixel to average, which is reported as failure.
  EXPECT_EQ(w.GetHSVMedium(*img, m, &empty), 0);

  CDib gray;
  gray.CreateGray(8, 8);
  int b = -1, wh = -1;
  EXPECT_FALSE(w.V_Filter(gray, IMat3{{0, 0, 0, 0, 1, 0, 0, 0, 0}}, nullptr));
  EXPECT_FALSE(w.UnsharpMask(gray, 100, nullptr));
  EXPECT_FALSE(w.AutoContrast(gray, b, wh, nullptr));
  EXPECT_EQ(w.GetHSVMedium(gray, m, nullptr), 0);
}

TEST(HSVWork, ParallelEqualsSerial) {
  auto src = Photo(256, 400, 21);
  const plat::Rect r{3, 9, 250, 390};
  CHSVWork w;
  for (int pass = 0; pass < 3; ++pass) {
    auto run = [&] {
      // The levels are declared inside the lambda because AutoContrast takes them by reference;
      // each of the three runs has to start from the same values.
      int b = 20, wh = 230;
      if (pass == 0) return w.UnsharpMask(*src, 150, &r);
      if (pass == 1) return w.AutoContrast(*src, b, wh, &r);
      return w.V_Filter(*src, IMat3{{1, 2, 1, 2, 4, 2, 1, 2, 1}}, &r);
    };
    EXPECT_TRUE(SerialEqualsParallel(run)) << pass;
  }
}

TEST(HSVWork, AutoContrastChangesOnlyTheRectangle) {
  CHSVWork w;
  auto src = Photo(40, 30, 5);
  const plat::Rect r{5, 4, 30, 20};
  int black = 60, white = 180;
  auto out = w.AutoContrast(*src, black, white, &r);
  ASSERT_TRUE(out);
  EXPECT_TRUE(SameOutside(*out, *src, r));
  // Without this check an operation that did nothing would pass.
  EXPECT_FALSE(SamePixels(*out, *src));
}
