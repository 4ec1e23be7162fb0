/*
 * Tests RangeWindow, a centre and width on a circular scale of hue (0 to 360) or brightness (0 to
 * 255), and the two functions that use it. The window's limits, text entry, picked colours and
 * signal shifts are checked with fixed values. RangeMask is compared pixel by pixel with a numpy
 * script, and PaintRangeScale by reading back single pixels.
 */
#include "editor/tools_tone/RangeWindow.h"

#include <gtest/gtest.h>

#include "imagelib/ops/HSV.h"
#include "tests/editor/tools_tone/PythonOracle.h"

using undofix::Grid;

TEST(RangeWindow, WindowsAsTheyWrap) {
  // The limits are the centre minus and plus half the width, wrapped by the scale: 10 - 20 = -10
  // becomes 350, and 250 + 10 = 260 becomes 260 - 255 = 5. When low is above high the window holds
  // both ends of the scale.
  const struct {
    bool hue;
    int centre, width, low, high;
    std::vector<int> inside, outside;
  } cases[] = {
      {true, 180, 360, 0, 360, {0, 1, 180, 359, 360}, {}},
      {true, 100, 0, 100, 100, {100}, {99, 101}},
      {true, 10, 40, 350, 30, {350, 359, 0, 30}, {31, 349, 180}},
      {false, 250, 20, 240, 5, {240, 255, 0, 5}, {6, 239}},
      {false, 5, 20, 250, 15, {250, 0, 15}, {16, 249}},
  };
  for (const auto& c : cases) {
    const RangeWindow w{c.hue, c.centre, c.width};
    EXPECT_EQ(w.Low(), c.low) << c.centre << "/" << c.width;
    EXPECT_EQ(w.High(), c.high) << c.centre << "/" << c.width;
    for (int v : c.inside) EXPECT_TRUE(w.Contains(v)) << c.centre << "/" << c.width << " " << v;
    for (int v : c.outside) EXPECT_FALSE(w.Contains(v)) << c.centre << "/" << c.width << " " << v;
  }
  // Grey has hue 0: inside windows that hold 0 degrees only.
  const uint8_t grey[3] = {90, 90, 90};
  // This window runs from 350 over 0 to 30 and so holds hue 0; the next one covers 80 to 120 and
  // does not.
  EXPECT_TRUE((RangeWindow{true, 10, 40}).ContainsPixel(grey));
  EXPECT_FALSE((RangeWindow{true, 100, 40}).ContainsPixel(grey));
  // Typed values beyond the scale change nothing.
  RangeWindow hue{true, 180, 10}, light{false, 180, 10};
  // The limit depends on the scale: 360 is accepted for hue, 256 refused for brightness. Refused
  // text, numeric or not, leaves the old value in place.
  EXPECT_FALSE(hue.SetCentreText("361"));
  EXPECT_TRUE(hue.SetCentreText("360"));
  EXPECT_FALSE(light.SetCentreText("256"));
  EXPECT_FALSE(light.SetWidthText("256"));
  EXPECT_FALSE(light.SetWidthText("x"));
  EXPECT_EQ(light.centre, 180);
  EXPECT_EQ(light.width, 10);
  EXPECT_EQ(hue.centre, 360);
  // A pure red pick gives 360 degrees; the brightness pick the luminance.
  hue.CentreFrom(255, 0, 0);
  EXPECT_EQ(hue.centre, 360);
  light.CentreFrom(200, 100, 60);
  // The weights add up to 65536, so the shift by 16 gives a weighted mean: 8231340 / 65536, cut to
  // 125.
  EXPECT_EQ(light.centre, (200 * 19661 + 100 * 38666 + 60 * 7209) >> 16);
}

TEST(RangeWindow, SignalColours) {
  int r, g, b;
  (RangeWindow{false, 127, 10}).SignalShift(r, g, b);
  EXPECT_EQ(r + g + b, 3 * 255);  // white below 128
  (RangeWindow{false, 128, 10}).SignalShift(r, g, b);
  EXPECT_EQ(r + g + b, -3 * 255);
  (RangeWindow{true, 0, 10}).SignalShift(r, g, b);  // red picked: cyan signal
  // The signal is the opposite of the picked hue, so that marked pixels stand out from the colours
  // around them.
  EXPECT_EQ(r, -255);
  EXPECT_EQ(g, 255);
  EXPECT_EQ(b, 255);
  (RangeWindow{true, 240, 10}).SignalShift(r, g, b);  // blue picked: yellow
  EXPECT_EQ(r, 255);
  EXPECT_EQ(g, 255);
  EXPECT_EQ(b, -255);
}

TEST(RangeWindow, MasksEqualNumpy) {
  KALVERO_REQUIRE_NUMPY();
  const Grid g = undofix::Noise(67, 41, 5);
  CDib dib;
  undofix::ToDib(g, dib);
  const char* kOracle = R"(
import sys, numpy as np
a = np.fromfile(sys.argv[1], dtype=np.uint8).reshape(-1, 3).astype(np.int64)
b, g, r = a[:, 0], a[:, 1], a[:, 2]
hue, c, w = sys.argv[2] == 'hue', int(sys.argv[3]), int(sys.argv[4])
S = 360 if hue else 255
low, high = c - w // 2, c + w // 2
if low < 0: low += S
if high > S: high -= S
if hue:
    mx, mn = np.maximum(np.maximum(r, g), b), np.minimum(np.minimum(r, g), b)
    v = np.array(sys.argv[5].split(','), dtype=np.int64)  # the library's hues
    low, high = low * 8192 // 60, high * 8192 // 60
else:
    v = (r * 19661 + g * 38666 + b * 7209) >> 16
inside = ((v >= low) | (v <= high)) if high < low else ((v >= low) & (v <= high))
print(''.join('1' if i else '0' for i in inside))
)";
  const std::string path = oracle::WriteGrid(g, "range.bgr");
  // The hues come from RGB2HSV and are handed to the script, so the test judges the window and not
  // the hue formula. They count 8192 per 60 degrees: a limit of 30 becomes 4096. The grid stores
  // blue first, hence index i + 2 for red.
  std::string hues;
  for (size_t i = 0; i < g.px.size(); i += 3)
    hues += (i ? "," : "") + std::to_string(RGB2HSV(plat::Rgb(g.px[i + 2], g.px[i + 1], g.px[i])).hue);
  const struct {
    bool hue;
    int c, w;
  } windows[] = {{true, 10, 40}, {true, 200, 90}, {false, 250, 20}, {false, 90, 60}};
  for (const auto& win : windows) {
    std::unique_ptr<CDib> mask = RangeMask(dib, RangeWindow{win.hue, win.c, win.w});
    ASSERT_TRUE(mask);
    ASSERT_EQ(mask->Bits(), 8);
    // A mask byte other than 0 or 255 becomes a question mark, which the script never prints, so
    // half values fail the comparison.
    std::string got;
    rastel::PixelRows r;
    ASSERT_TRUE(rastel::GetRows(*mask, 8, r));
    for (int y = 0; y < r.height; ++y)
      for (int x = 0; x < r.width; ++x) got += r.Row(y)[x] == 255 ? '1' : (r.Row(y)[x] == 0 ? '0' : '?');
    // For brightness the last argument is a filler, as the script reads the hues in the hue branch
    // alone.
    std::string want = oracle::Run(kOracle, {path, win.hue ? "hue" : "light", std::to_string(win.c),
                                             std::to_string(win.w), win.hue ? hues : "0"});
    // Python's print ends the line with a newline that the mask text does not have.
    if (!want.empty() && want.back() == '\n') want.pop_back();
    EXPECT_EQ(got, want) << win.c << "/" << win.w;
  }
}

TEST(RangeWindow, PaintedScale) {
  // Brightness: white at the top, the window's lines in red.
  std::unique_ptr<CDib> s = PaintRangeScale(RangeWindow{false, 180, 40}, 20, 255);
  ASSERT_TRUE(s);
  rastel::PixelRows r;
  ASSERT_TRUE(rastel::GetRows(*s, 24, r));
  // Swaps the stored blue, green, red into Rgb, which keeps red in the lowest byte: 0x0000FF is
  // red. It holds r by reference, so it reads whatever rows r was last filled with.
  auto px = [&](int x, int y) {
    const uint8_t* p = r.Row(y) + 3 * x;
    return plat::Rgb(p[2], p[1], p[0]);
  };
  EXPECT_EQ(px(0, 0), 0xFFFFFFu);
  // Row y shows brightness 255 - y, so the last row holds 1 and not 0.
  EXPECT_EQ(px(0, 254), plat::Rgb(1, 1, 1));
  // e = 255 - 180 - 20 = 55, g = 255 - 180 + 20 = 95: lines at rows 55 and 95.
  for (int y : {55, 95}) EXPECT_EQ(px(3, y), 0x0000FFu) << y;
  // Column 10 is the middle of the 20 wide scale. Row 70 lies between the lines at 55 and 95; row
  // 30 lies outside them.
  EXPECT_EQ(px(10, 70), 0x0000FFu);  // the vertical line in the middle
  EXPECT_NE(px(10, 30), 0x0000FFu);
  // Hue: red at the top, wrapping window lines in black.
  s = PaintRangeScale(RangeWindow{true, 10, 40}, 20, 360);
  // Fetches the rows again, because s now owns a new picture and the earlier rows belonged to the
  // old one.
  ASSERT_TRUE(rastel::GetRows(*s, 24, r));
  EXPECT_EQ(px(0, 0), 0x0000FFu);
  // e = 360 - 10 - 20 = 330, g = 360 - 10 + 20 = 370 - 360 = 10.
  for (int y : {330, 10}) EXPECT_EQ(px(2, y), 0u) << y;
  // The window wraps, so the vertical line runs from row 330 to the bottom and from the top to row
  // 10, leaving row 100 in its hue colour.
  for (int y : {0, 5, 340, 359}) EXPECT_EQ(px(10, y), 0u) << y;
  EXPECT_NE(px(10, 100), 0u);
}
