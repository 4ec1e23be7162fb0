// The adjustment catalogue: the engines against the operations they must
// call, and the dialog models' slider, edit and reset rules.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "editor/shell/ImageHelpers.h"
#include "editor/tools_tone/ColorAdjustModel.h"
#include "editor/view/ColorMatrix.h"
#include "editor/tools_tone/ContrastModel.h"
#include "editor/tools_tone/DeNoise.h"
#include "editor/tools_tone/GrayScaleModel.h"
#include "editor/tools_tone/HueRotation.h"
#include "editor/tools_tone/SatuSpecModel.h"
#include "editor/tools_tone/Saturation.h"
#include "editor/tools_tone/Sharp.h"
#include "editor/tools_tone/SmartSharp.h"
#include "editor/tools_tone/ToolModel.h"
#include "imagelib/ops/Dib24Work.h"
#include "imagelib/ops/HSVWork.h"
#include "tests/editor/tools_tone/PythonOracle.h"
#include "tests/support/ServiceFakes.h"

using undofix::FromDib;

namespace {
// The seed is fixed, so calls with the same arguments give the same noise and a result can be
// compared bit for bit.
CDib Picture(int w = 64, int h = 48, uint32_t seed = 5) {
  CDib d;
  undofix::ToDib(undofix::Noise(w, h, seed), d);
  return d;
}

// Compares pixels through the grid form. A failed ASSERT here leaves this helper alone, not the
// calling test, so later comparisons still run; the label in what tells them apart.
void ExpectSame(const std::unique_ptr<CDib>& got, const std::unique_ptr<CDib>& want, const std::string& what) {
  ASSERT_TRUE(got) << what;
  ASSERT_TRUE(want) << what;
  EXPECT_EQ(FromDib(*got), FromDib(*want)) << what;
}
}  // namespace

TEST(Catalogue, EditTextRules) {
  struct Case {
    const char* text;
    bool hundredths;
    bool taken;
    int value;
  } cases[] = {
      {"2.5", true, true, 250}, {"4.01", true, true, 401}, {"-2.5", true, true, -250}, {"0.29", true, true, 29},
      {"abc", true, false, 0},  {"12", false, true, 12},   {" -7x", false, true, -7},  {"", false, false, 0},
  };
  // In binary floating point 0.29 * 100 and 4.01 * 100 fall just below 29 and 401, so plain
  // truncation would give 28 and 400. The whole-number reader takes leading blanks and ignores
  // trailing letters, but text without a number is refused.
  for (const Case& c : cases) {
    int v = 0;
    const bool ok = c.hundredths ? ReadEditHundredths(c.text, v) : ReadEditInt(c.text, v);
    EXPECT_EQ(ok, c.taken) << c.text;
    if (ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  // The whole part of -61 hundredths is 0, so the minus sign has to come from the value itself and
  // not from the whole part.
  EXPECT_EQ(HundredthsText(-61), "-0.61");
  EXPECT_EQ(HundredthsText(100), "1.00");
}

TEST(Catalogue, ContrastDispatch) {
  CDib src = Picture();
  CDib24Work ops;
  ContrastValues v;
  // The fields are value, black point, white point and method. The value is in hundredths for the
  // linear method, so 150 becomes a factor of 1.5; the histogram method passes its value on
  // unscaled.
  v = {150, -1, -1, 0};
  ExpectSame(ApplyContrast(ops, src, v), ops.LinContrast(src, 1.5, nullptr), "linear");
  v = {200, -1, -1, 1};
  ExpectSame(ApplyContrast(ops, src, v), ops.ContrastUp(src, 200, nullptr), "histogram");
  v = {0, 20, 40, 3};
  ExpectSame(ApplyContrast(ops, src, v), ops.Dark_Light(src, 20, 40, nullptr), "shadows/lights");
  // The two ends of the local method's value range: 0 still gives a radius of 1, and 256 gives 43.
  // The points 30 and 60 go through unchanged.
  for (auto [value, radius] : {std::pair{0, 1}, std::pair{256, 43}}) {
    v = {value, 30, 60, 4};
    ExpectSame(ApplyContrast(ops, src, v), AdjustLocalContrast(src, radius, 30, 60), "local " + std::to_string(value));
  }
  // The automatic method writes back the points it found.
  v = {0, -1, -1, 2};
  // The direct call fills b and w with the points it finds. ApplyContrastFound must leave the same
  // two in v, replacing the -1 placeholders.
  int b = -1, w = -1;
  CHSVWork hsv;
  auto want = hsv.AutoContrast(src, b, w, nullptr);
  auto got = ApplyContrastFound(ops, src, v);
  ExpectSame(got, want, "auto");
  EXPECT_EQ(v.black, b);
  EXPECT_EQ(v.white, w);
  EXPECT_GE(b, 0);
}

TEST(Catalogue, ContrastModelPointRules) {
  CContrastModel m;
  // The value slider is inverted: the default of 100 stands at 256 - 100 = 156. The point sliders
  // use 255 minus the level.
  EXPECT_EQ(m.Pos(CContrastModel::kValue), 156);
  // Method 2 finds its points itself, so switching to it sets both to -1, meaning not chosen yet,
  // and turns the value control off.
  m.SetMethod(2);
  EXPECT_EQ(m.values.black, -1);
  EXPECT_EQ(m.Text(CContrastModel::kBlack), "-1");
  EXPECT_FALSE(m.ValueEnabled());
  EXPECT_TRUE(m.PointsEnabled());
  m.values.black = 100;
  m.values.white = 150;
  m.OnSlider(CContrastModel::kBlack, 255 - 200);  // black to 200: held at white - 1
  EXPECT_EQ(m.values.black, 149);
  // The white slider asks for 10 but is held one above black, at 149 + 1 = 150, so black < white
  // survives a drag of either slider.
  m.OnSlider(CContrastModel::kWhite, 255 - 10);
  EXPECT_EQ(m.values.white, 150);
  // With the points at 149 and 150, a pick of 200 moves white and a pick of 40 moves black. Either
  // way the pair stays in order.
  EXPECT_TRUE(m.OnPickedBrightness(200));
  EXPECT_EQ(m.values.white, 200);
  EXPECT_TRUE(m.OnPickedBrightness(40));
  EXPECT_EQ(m.values.black, 40);
  // Methods 3 and 4: independent sliders, but the edits demand black < white.
  m.SetMethod(3);
  EXPECT_EQ(m.values.black, 0);
  EXPECT_EQ(m.values.white, 0);
  EXPECT_FALSE(m.OnPickedBrightness(200));
  // White is still 0, so a black of 10 would break the order. White has to be typed first; equal
  // points are refused too, as the second "10" for white shows.
  EXPECT_FALSE(m.OnEdit(CContrastModel::kBlack, "10"));
  EXPECT_TRUE(m.OnEdit(CContrastModel::kWhite, "50"));
  EXPECT_TRUE(m.OnEdit(CContrastModel::kBlack, "10"));
  EXPECT_FALSE(m.OnEdit(CContrastModel::kWhite, "10"));
  m.OnSlider(CContrastModel::kBlack, 0);
  // The slider goes to 255 although white is 50: under this method the order rule binds the edits
  // but not the sliders.
  EXPECT_EQ(m.values.black, 255);
  EXPECT_FALSE(m.OnEdit(CContrastModel::kValue, "257"));
  EXPECT_TRUE(m.OnEdit(CContrastModel::kValue, "256"));
  m.SetMethod(0);
  EXPECT_EQ(m.values.value, 100);
  EXPECT_EQ(m.values.black, 255);  // methods 0 and 1 keep the points
  m.SetMethod(4);
  EXPECT_EQ(m.values.value, 0);
}

TEST(Catalogue, ContrastKeysShowStoredPoints) {
  testenv::RecordingStore store;
  // Both passes read the store before this test saves anything. Without saved settings the black
  // point loads as -1; with them the missing key reads as 0.
  for (int save : {0, 1}) {
    CToolSettings settings(store, save);
    CContrastModel m;
    m.Load(settings);
    EXPECT_EQ(m.values.method, 0);
    EXPECT_EQ(m.values.value, 100);
    EXPECT_EQ(m.values.black, save ? 0 : -1);
  }
  CToolSettings on(store, 1);
  CContrastModel m;
  m.values = {90, 33, 210, 3};
  ASSERT_TRUE(m.Save(on));
  CContrastModel back;
  back.Load(on);
  EXPECT_EQ(back.values.method, 3);
  EXPECT_EQ(back.values.value, 90);
  // The stored points are what the sliders show.
  EXPECT_EQ(back.Pos(CContrastModel::kBlack), 255 - 33);
  EXPECT_EQ(back.Pos(CContrastModel::kWhite), 255 - 210);
  // A method other than 0 without a stored value starts at 0.
  testenv::RecordingStore fresh;
  fresh.WriteInt("Options", "ContrastMode", 1);
  CToolSettings f(fresh, 1);
  back.Load(f);
  // The model still held 90 from the previous load, so this also shows that a load replaces the
  // old value. Method 0 would start at 100 instead.
  EXPECT_EQ(back.values.value, 0);
}

TEST(Catalogue, SharpDecisionTable) {
  // The picture keeps its default size of 64 x 48, the size the mask is created with.
  CDib src = Picture();
  CDib24Work ops;
  CHSVWork hsv;
  CDib mask;
  ASSERT_TRUE(mask.CreateGray(64, 48));
  struct Case {
    SharpValues v;
    std::function<std::unique_ptr<CDib>()> want;
    bool masked;
  } cases[] = {
      {{63, 0}, [&] { return ops.Blur(src, 2, nullptr); }, false},
      {{63, 1}, [&] { return ops.MaskedBlur(src, mask, 2, nullptr); }, true},
      {{64, 0}, [&] { return ops.UnsharpMask(src, 0, nullptr); }, false},
      {{64, 2}, [&] { return ops.UnsharpMask(src, 0, nullptr); }, false},
      {{100, 1}, [&] { return hsv.UnsharpMask(src, 36, nullptr); }, false},
      {{128, 0}, [&] { return ops.GeoSharp(src, 0); }, false},
      {{640, 0}, [&] { return ops.GeoSharp(src, 256); }, false},
      {{400, 1}, [&] { return hsv.UnsharpMask(src, 336, nullptr); }, false},
      {{400, 2}, [&] { return ops.UnsharpMask(src, 336, nullptr); }, false},
      {{200, 2, 1, 1, 0}, [&] { return ops.UnsharpMask(src, 200, 1, 1, 0, nullptr); }, true},
      {{10, 2, 0, 1, 1}, [&] { return ops.UnsharpMask(src, 10, 0, 1, 1, nullptr); }, false},
  };
  // Below 64 the tool blurs. From 64 on the strength is value - 64, so 100 gives 36 and 400 gives
  // 336, except that kind 0 changes to GeoSharp at 128, where 640 gives 256. With a colour switch
  // off, the value goes through whole: 200 stays 200 and 10 does not blur. The 200 row is given a
  // mask and still expects the unmasked result.
  for (const Case& c : cases)
    ExpectSame(ApplySharp(ops, src, c.v, c.masked ? &mask : nullptr), c.want(),
               std::to_string(c.v.value) + "/" + std::to_string(c.v.kind));
  // The whole-image form without a mask editor: the plain blur.
  ExpectSame(ApplySharpWhole(ops, src, SharpValues{63, 0}), ops.Blur(src, 2, nullptr), "whole");
}

TEST(Catalogue, SimpleEnginesAndNeutralValues) {
  CDib src = Picture();
  CDib24Work ops;
  ExpectSame(ApplyDeNoise(ops, src, {77}), ops.DeNoise(src, 77, nullptr), "denoise");
  ExpectSame(ApplySmartSharp(ops, src, {90, 3}), SmartSharpen(src, 90, 3), "smartsharp");
  {  // +180 and -180 differ only by the float sine's sign of about 1e-7
    // Both angles are the same half turn, so a channel may differ by one rounding step at most. An
    // exact comparison would fail on that sign.
    const undofix::Grid a = FromDib(*ApplyHueRotation(ops, src, {180}));
    const undofix::Grid b = FromDib(*ApplyHueRotation(ops, src, {-180}));
    int worst = 0;
    for (size_t i = 0; i < a.px.size(); ++i) worst = std::max(worst, std::abs(a.px[i] - b.px[i]));
    EXPECT_LE(worst, 1);
  }
  ExpectSame(ApplyColorAdjust(ops, src, {128, 128, 128, 1}), ops.Negate(src), "negative");
  ExpectSame(ApplyColorAdjust(ops, src, {200, 10, 128, 0}), ops.AdjustRGB(src, 200, 10, 128, nullptr), "rgb");
  // The weights are in thousandths: 1000 becomes a factor of 1, so the grey is taken from red
  // alone.
  ExpectSame(ApplyGrayScale(ops, src, {1000, 0, 0}), CColorMatrixWork().GrayWeighted(src, 1, 0, 0, nullptr), "gray");
  // Every tool at its defaults leaves the picture as it was.
  const undofix::Grid before = FromDib(src);
  // The last entry spells its values out: a saturation of 100 is a factor of 1.00, so the band
  // chosen by 180 and 15 has no effect on the result.
  const std::pair<const char*, std::unique_ptr<CDib>> neutral[] = {
      {"contrast", ApplyContrast(ops, src, kContrast.Defaults())},
      {"saturation", ApplySaturation(ops, src, kSaturation.Defaults())},
      {"hue", ApplyHueRotation(ops, src, kHueRotation.Defaults())},
      {"rgb", ApplyColorAdjust(ops, src, kColorAdjust.Defaults())},
      {"denoise", ApplyDeNoise(ops, src, kDeNoise.Defaults())},
      {"smartsharp", ApplySmartSharp(ops, src, kSmartSharp.Defaults())},
      {"satuspec", ApplySatuSpec(ops, src, {100, 180, 15})},
  };
  for (const auto& [name, out] : neutral) {
    ASSERT_TRUE(out) << name;
    EXPECT_EQ(FromDib(*out), before) << name;
  }
}

TEST(Catalogue, SaturationZeroIsTheWeightedGreyOfNumpy) {
  KALVERO_REQUIRE_NUMPY();
  // A width of 53 makes 159 bytes a row, which a bitmap pads to 160. The grid has no padding, so
  // the script can reshape the file straight to 29 rows of 53 pixels.
  undofix::Grid g = undofix::Noise(53, 29, 11);
  CDib src;
  undofix::ToDib(g, src);
  CDib24Work ops;
  auto out = ApplySaturation(ops, src, {0});
  ASSERT_TRUE(out);
  // The weights are first rounded to 32-bit floats and then used in extended precision, because
  // the choice of precision can tip a value near .5 to the other side. Index 2 is red in the byte
  // order of the grid. One grey value is repeated over the three channels.
  const char script[] = R"(
import sys
import numpy as np
px = np.frombuffer(open(sys.argv[1], 'rb').read(), np.uint8).reshape(29, 53, 3).astype(np.longdouble)
w = [np.longdouble(np.float32(v)) for v in (0.3086, 0.6094, 0.0820)]
y = np.floor(px[:, :, 2] * w[0] + px[:, :, 1] * w[1] + px[:, :, 0] * w[2] + np.longdouble(0.5))
y = np.clip(y, 0, 255).astype(np.uint8)
sys.stdout.buffer.write(np.repeat(y[:, :, None], 3, axis=2).tobytes())
)";
  const std::string want = oracle::Run(script, {oracle::WriteGrid(g, "grey.raw")});
  const undofix::Grid got = FromDib(*out);
  // The size must be checked first: std::equal walks the length of got and would read past the end
  // of want if the script printed less.
  ASSERT_EQ(want.size(), got.px.size());
  EXPECT_TRUE(std::equal(got.px.begin(), got.px.end(), reinterpret_cast<const uint8_t*>(want.data())));
}

TEST(Catalogue, SpectralBandAndModel) {
  struct Case {
    int centre, width, low, high;
  } cases[] = {{10, 40, 350, 30}, {350, 40, 330, 10}, {180, 15, 173, 187}, {5, 20, 355, 15}, {0, 0, 0, 0}};
  // The band reaches half the width to each side, with integer division, and wraps at 360. Centre
  // 10 and width 40 give -10, which becomes 350, and 30; width 15 gives 7 to each side, so 173 to
  // 187.
  for (const Case& c : cases) {
    int low, high;
    SatuSpecBand({100, c.centre, c.width}, low, high);
    EXPECT_EQ(low, c.low) << c.centre << "/" << c.width;
    EXPECT_EQ(high, c.high) << c.centre << "/" << c.width;
  }
  CDib src = Picture();
  CDib24Work ops;
  ExpectSame(ApplySatuSpec(ops, src, {250, 10, 40}), SaturateHueRange(src, 350, 30, 2.5), "wrapping band");

  CSatuSpecModel m;
  EXPECT_EQ(m.Text(CSatuSpecModel::kSaturation), "1.00");
  EXPECT_TRUE(m.OnEdit(CSatuSpecModel::kSaturation, "2.5"));
  EXPECT_EQ(m.values.saturation, 250);
  // The saturation slider is inverted over 0 to 400: 400 - 250 = 150. The same limit refuses
  // "4.01", and the refused text leaves 250 in place.
  EXPECT_EQ(m.Pos(CSatuSpecModel::kSaturation), 150);
  EXPECT_FALSE(m.OnEdit(CSatuSpecModel::kSaturation, "4.01"));
  EXPECT_EQ(m.values.saturation, 250);
  m.OnSlider(CSatuSpecModel::kCentre, 40);  // not inverted
  EXPECT_EQ(m.values.centre, 40);
  m.OnSlider(CSatuSpecModel::kWidth, 300);
  EXPECT_EQ(m.values.width, 60);
  m.OnPickedColour(0x808080);  // grey: hue 0
  EXPECT_EQ(m.values.centre, 0);
  // The low byte of the colour is red, so 0xFF0000 is pure blue.
  m.OnPickedColour(0xFF0000);  // blue: 240 degrees
  EXPECT_EQ(m.values.centre, 240);
  // Neutral takes back the saturation alone; the band the user picked stays.
  m.Neutral();
  EXPECT_EQ(m.values.saturation, 100);
  EXPECT_EQ(m.values.centre, 240);
}

TEST(Catalogue, HueStripMarksTheBand) {
  // Rows at c * low / 360 and c * high / 360 are black between x = 2 and the
  // right edge - 3; a wrapping band has its side lines at the top and bottom.
  auto strip = PaintHueStrip(20, 361, 355, 15);
  ASSERT_TRUE(strip);
  const undofix::Grid g = FromDib(*strip);
  // The const_cast is there only to call At on a constant grid; the lambda just reads the three
  // bytes.
  auto black = [&](int x, int y) {
    const uint8_t* p = const_cast<undofix::Grid&>(g).At(x, y);
    return p[0] == 0 && p[1] == 0 && p[2] == 0;
  };
  EXPECT_TRUE(black(10, 355));
  EXPECT_TRUE(black(10, 15));
  EXPECT_TRUE(black(2, 5));
  EXPECT_TRUE(black(2, 358));
  EXPECT_FALSE(black(2, 100));
  EXPECT_FALSE(black(10, 100));
  // Hue runs from red at the top to blue at 2/3 of the height.
  const uint8_t* top = const_cast<undofix::Grid&>(g).At(10, 3);
  EXPECT_EQ(top[2], 255);
  EXPECT_EQ(top[0], 0);
  const uint8_t* blue = const_cast<undofix::Grid&>(g).At(10, 240);
  EXPECT_EQ(blue[0], 255);
  EXPECT_EQ(blue[2], 0);
}

TEST(Catalogue, GrayRebalance) {
  struct Case {
    int moved, to, fixed, red, green, blue;
  } cases[] = {
      {0, 409, -1, 409, 559, 32},
      {0, 1000, -1, 1000, 0, 0},
      {0, 1000, 1, 1000, 609, -609},
      {2, 282, -1, 209, 509, 282},
      {1, 0, 2, 918, 0, 82},
  };
  // The start is 309, 609 and 82, and the sum stays 1000. With nothing fixed the other two share
  // the change: red up by 100 takes 50 from each, giving 559 and 32. If one would fall below 0 it
  // stops there and the other gives the rest. With one fixed, the last weight takes the whole
  // change and may go negative: 1000 - 1000 - 609 = -609.
  for (const Case& c : cases) {
    CGrayScaleModel m;
    if (c.fixed >= 0) m.SetFixed(c.fixed, true);
    m.OnSlider(c.moved, 1000 - c.to);
    EXPECT_EQ(m.values.red, c.red) << c.moved << "->" << c.to;
    EXPECT_EQ(m.values.green, c.green) << c.moved << "->" << c.to;
    EXPECT_EQ(m.values.blue, c.blue) << c.moved << "->" << c.to;
    EXPECT_EQ(m.values.red + m.values.green + m.values.blue, 1000);
  }
  CGrayScaleModel m;
  EXPECT_EQ(m.Text(0) + " " + m.Text(1) + " " + m.Text(2), "0.31 0.61 0.08");
  m.SetFixed(0, true);
  // One weight at most is fixed, so fixing green frees red.
  m.SetFixed(1, true);
  EXPECT_FALSE(m.Fixed(0));
  EXPECT_TRUE(m.Fixed(1));
  m.OnSlider(0, 0);
  EXPECT_EQ(m.Text(2), "-0.61");
  EXPECT_EQ(m.Pos(2), 1000);  // the slider stands at its end
  // Reset brings the weights back but keeps the lock on green.
  m.Reset();
  EXPECT_EQ(m.values.blue, 82);
  EXPECT_TRUE(m.Fixed(1));
}

TEST(Catalogue, ColorAdjustSliders) {
  CColorAdjustModel m;
  testenv::RecordingStore store;
  CToolSettings settings(store, 0);
  m.Load(settings);
  EXPECT_EQ(m.common, 128);
  // 128 is the neutral channel value and is shown as 0.
  EXPECT_EQ(CColorAdjustModel::Axis(CColorAdjustModel::kRed).Show(m.values.red), "0");
  m.values.red = 250;
  m.values.green = 100;
  m.values.blue = 120;
  m.common = 100;
  m.OnNegative();
  m.OnCommonSlider(256 - 110);  // common up by 10
  // The common slider moves the channels by its own change, not to its position: 250 + 10 is cut
  // to 255, 100 becomes 110 and 120 becomes 130. It also clears the negative.
  EXPECT_EQ(m.values.red, 255);
  EXPECT_EQ(m.values.green, 110);
  EXPECT_EQ(m.values.blue, 130);
  EXPECT_EQ(m.values.negative, 0);
  m.OnChannelSlider(CColorAdjustModel::kGreen, 256 - 20);
  // Moving one channel sets the common value to that channel's new value, so the next common move
  // counts from there.
  EXPECT_EQ(m.common, 20);
  EXPECT_TRUE(m.OnChannelEdit(CColorAdjustModel::kBlue, "-128"));
  EXPECT_EQ(m.values.blue, 0);
  // Typed text is an offset from 128, so "129" would mean 257, one above the top of 256.
  EXPECT_FALSE(m.OnChannelEdit(CColorAdjustModel::kBlue, "129"));
  EXPECT_TRUE(m.OnChannelEdit(CColorAdjustModel::kBlue, "128"));
  EXPECT_EQ(m.values.blue, 256);
  // The temperature keeps a negative; position 71 is neutral.
  m.OnNegative();
  m.OnTemperature(71);
  EXPECT_EQ(m.values.negative, 1);
  EXPECT_EQ(m.values.red, 128);
  EXPECT_EQ(m.values.green, 128);
  EXPECT_EQ(m.values.blue, 128);
  m.OnTemperature(0);
  EXPECT_GT(m.values.red, 128);
  EXPECT_LT(m.values.blue, 128);
  // Position 0 is the end with more red and less blue, position 256 the opposite one.
  const int coldRed = m.values.red;
  m.OnTemperature(256);
  EXPECT_LT(m.values.red, 128);
  EXPECT_GT(m.values.blue, 128);
  EXPECT_NE(coldRed, m.values.red);
  m.Reset();
  EXPECT_EQ(m.values.red + m.values.green + m.values.blue, 384);
  EXPECT_EQ(m.temperature, 71);
  EXPECT_EQ(m.values.negative, 0);
}

TEST(Catalogue, SingleValueAxes) {
  CToolModel<SharpValues> sharp(kSharp);
  const CValueAxis s = sharp.Axis("value", CValueAxis::Text::Int, -128);
  // The axis mirrors the value between its ends: 640 - 128 = 512. The offset of -128 applies to
  // the text alone, so "-128" reads as 0 and "513" would be 641, out of range.
  EXPECT_EQ(s.Pos(128), 512);
  EXPECT_EQ(s.Show(128), "0");
  int v = 0;
  EXPECT_TRUE(s.Take("-128", v));
  EXPECT_EQ(v, 0);
  EXPECT_FALSE(s.Take("513", v));
  CToolModel<SaturationValues> sat(kSaturation);
  const CValueAxis a = sat.Axis("saturation", CValueAxis::Text::Hundredths);
  // This axis runs from -400 to 400, so mirroring just flips the sign, and the position is shown
  // as hundredths.
  EXPECT_EQ(a.Pos(100), -100);
  EXPECT_EQ(a.Show(-100), "-1.00");
  EXPECT_TRUE(a.Take("-4", v));
  EXPECT_EQ(v, -400);
  EXPECT_FALSE(a.Take("4.01", v));
  CToolModel<SmartSharpValues> smart(kSmartSharp);
  EXPECT_EQ(smart.Axis("radius").Pos(0), 16);
  EXPECT_EQ(smart.Axis("amount").FromPos(-5), 192);
  // Keys per SaveSettings; SharpType always.
  for (int save : {0, 1}) {
    // A new store for each pass, so the set of written keys belongs to this save alone.
    testenv::RecordingStore store;
    CToolSettings settings(store, save);
    sharp.values = {300, 2, 0, 1, 1};
    sharp.preDiv = 99;
    ASSERT_TRUE(sharp.Save(settings));
    std::set<std::string> written;
    for (const auto& w : store.writes) written.insert(w.key);
    const std::set<std::string> want =
        save ? std::set<std::string>{"Sharp", "SharpType", "PreDiv"} : std::set<std::string>{"SharpType"};
    EXPECT_EQ(written, want);
    CToolModel<SharpValues> back(kSharp);
    back.Load(settings);
    EXPECT_EQ(back.values.kind, 2);
    EXPECT_EQ(back.values.value, save ? 300 : 128);
    // Red was saved as 0, but the colour switches have no key among those written, so loading puts
    // back 1.
    EXPECT_EQ(back.values.red, 1);  // switches start on every time
  }
}
