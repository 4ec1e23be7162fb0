/*
 * Checks how the slider's colours follow from the system colours. Defaults picks the base colours,
 * and Derive works out the four thumb shades again after the thumb has been changed. The shades
 * move the HSV value by 51 and 102 and stop at 0 and 255, while Halfway blends two colours channel
 * by channel.
 */
#include <gtest/gtest.h>

#include "editor/shell/SliderColors.h"
#include "imagelib/ops/HSV.h"

using plat::Rgb;

TEST(SliderColors, ThumbShadesMoveTheValueBy51) {
  const SliderSystemColors sys{Rgb(240, 240, 240), Rgb(160, 160, 160), Rgb(105, 105, 105), Rgb(255, 255, 255),
                               Rgb(255, 255, 255), Rgb(0, 120, 215), Rgb(0, 0, 0)};
  const struct {
    plat::ColorRef thumb, light1, light2, dark1, dark2;
  } cases[] = {
      {Rgb(128, 128, 128), Rgb(179, 179, 179), Rgb(230, 230, 230), Rgb(77, 77, 77), Rgb(26, 26, 26)},
      {Rgb(255, 255, 255), Rgb(255, 255, 255), Rgb(255, 255, 255), Rgb(204, 204, 204), Rgb(153, 153, 153)},
      {Rgb(20, 20, 20), Rgb(71, 71, 71), Rgb(122, 122, 122), Rgb(0, 0, 0), Rgb(0, 0, 0)},
  };
  for (const auto& c : cases) {
    CSliderColors colors = CSliderColors::Defaults(sys);
    colors.thumb = c.thumb;
    // The shades are plain fields, so a new thumb shows in them only after Derive. For 20 the
    // light ones become 71 and 122, while 20 - 51 would be negative and gives 0.
    colors.Derive(sys);
    EXPECT_EQ(colors.light1, c.light1);
    EXPECT_EQ(colors.light2, c.light2);
    EXPECT_EQ(colors.dark1, c.dark1);
    EXPECT_EQ(colors.dark2, c.dark2);
  }
  // A coloured thumb keeps hue and saturation: the shades are the library's
  // own conversion of the moved value.
  _HSV red = RGB2HSV(Rgb(200, 40, 40));
  // 200 + 51, still below the limit of 255.
  red.value = 251;
  EXPECT_EQ(ShiftValue(Rgb(200, 40, 40), 51), HSV2RGB(red));

  const CSliderColors d = CSliderColors::Defaults(sys);
  EXPECT_EQ(d.thumb, sys.buttonFace);
  EXPECT_EQ(d.channel, sys.window);
  EXPECT_EQ(d.selection, sys.highlight);
  EXPECT_EQ(d.highlight, sys.buttonHighlight);
  // 160 + ((105 - 160) >> 1) = 160 - 28; 240 + ((160 - 240) >> 1) = 200.
  EXPECT_EQ(d.channelBorder, Rgb(132, 132, 132));
  EXPECT_EQ(d.channelShadow, Rgb(200, 200, 200));
}

TEST(SliderColors, HalfwayRoundsTowardsMinusInfinity) {
  EXPECT_EQ(Halfway(Rgb(10, 11, 0), Rgb(5, 0, 255)), Rgb(7, 5, 127));  // -5>>1 = -3, -11>>1 = -6
  // Each difference is 3, and 3 >> 1 = 1 is added to the first colour.
  EXPECT_EQ(Halfway(Rgb(0, 1, 2), Rgb(3, 4, 5)), Rgb(1, 2, 3));
}
