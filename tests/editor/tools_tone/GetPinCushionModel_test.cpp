/*
 * Tests three lens dialogs' models, for pincushion, coloured borders and fringes, together with
 * the image operations behind them. Each model turns typed text and slider positions into a stored
 * value or coefficient around a neutral one. Where a full command is run, RunToolWorker gets a row
 * whose callback stands for the dialog: it fills in the values and returns 1 for OK. Neutral
 * values have to give back the same pixels.
 */
#include "editor/tools_tone/GetPinCushionModel.h"

#include <gtest/gtest.h>

#include "editor/tools_tone/CBorderModel.h"
#include "editor/tools_tone/SaumModel.h"
#include "editor/view/ToolWorker.h"
#include "tests/editor/tools_tone/ToneFakes.h"
#include "tests/support/ServiceFakes.h"

TEST(GetPinCushionModel, TypedTextSliderAndKeys) {
  CGetPinCushionModel m;
  // The stored value is the typed number plus 172, and the slider shows 344 minus that value.
  // Typing 5 therefore stores 177 and puts the slider at 167; the text may run from -172 to 172.
  EXPECT_EQ(m.SliderPos(), 172);
  EXPECT_TRUE(m.OnEdit("5"));
  EXPECT_EQ(m.values.value, 177);
  EXPECT_EQ(m.SliderPos(), 167);
  for (const char* bad : {"200", "-173", "173"}) {
    EXPECT_FALSE(m.OnEdit(bad)) << bad;
    EXPECT_EQ(m.values.value, 177) << bad;
  }
  EXPECT_TRUE(m.OnEdit("-172"));
  EXPECT_EQ(m.SliderPos(), 344);
  m.OnSlider(0);
  EXPECT_EQ(m.EditText(), "172");
  // One step is 1/32 percent: 100 + 172 / 32 = 105.375.
  EXPECT_EQ(PinCushionPercent(m.values.value), 105.375);
  m.Reset();
  EXPECT_EQ(m.EditText(), "0");

  for (int save : {0, 1}) {
    testenv::RecordingStore store;
    store.values[{"Options", "PinCushion"}] = "200";
    CToolSettings settings(store, save);
    CGetPinCushionModel k;
    k.Load(settings);
    // The stored 200 is used only with saving on; otherwise the dialog starts at neutral.
    EXPECT_EQ(k.values.value, save ? 200 : 172);
    k.raster = true;
    k.curveName = "zoom";
    // The raster switch and the curve names are written with either setting, as SaveClose takes
    // the store itself. No colour table was chosen, so CCalFile is empty.
    ASSERT_TRUE(k.SaveClose(store));
    EXPECT_EQ(store.values[(std::pair<std::string, std::string>{"Options", "PinCushionRaster"})], "1");
    EXPECT_EQ(store.values[(std::pair<std::string, std::string>{"Options", "CalFile"})], "zoom");
    EXPECT_EQ(store.values[(std::pair<std::string, std::string>{"Options", "CCalFile"})], "");
  }
}

TEST(GetPinCushionModel, NeutralOkLeavesTheImageAlsoWithAutoCut) {
  const undofix::Grid g = tonefix::Picture(61, 40, 3);
  for (int cut : {0, 1}) {
    CImageDocument doc;
    undofix::ToDib(g, doc.m_Image);
    const ToolWorkerRow<PinCushionValues> row{kPinCushion, [&](PinCushionValues& v) {
                                                v.value = 172;
                                                v.autoCut = cut;
                                                return 1;
                                              }};
    ASSERT_EQ(RunToolWorker(doc, row, {}), 1);
    EXPECT_TRUE(undofix::FromDib(doc.m_Image) == g) << cut;
    char text[64] = "";
    // OK at neutral still leaves an undo step, though no pixel changed.
    EXPECT_TRUE(doc.m_Undo.CanUndo(nullptr, text));
  }
  // 105 %: pulled together, smaller, white corners.
  CDib src;
  undofix::ToDib(tonefix::Picture(200, 150, 4), src);
  CDib24Work ops;
  // 160 steps above neutral are 160 / 32 = 5 percent.
  std::unique_ptr<CDib> out = ApplyPinCushion(ops, src, {172 + 160, 0});
  ASSERT_TRUE(out);
  EXPECT_LT(out->Width(), 200);
  const undofix::Grid o = undofix::FromDib(*out);
  EXPECT_EQ(o.px[0], 255);
}

TEST(GetPinCushionModel, NotGridInvertsLinesAndRestoresCrossings) {
  undofix::Grid g = tonefix::Picture(70, 40, 9);
  CDib img;
  undofix::ToDib(g, img);
  DrawNotGrid(img, 0, 0);
  const undofix::Grid out = undofix::FromDib(img);
  // Reads only the first byte of a pixel, which is enough to tell an inverted pixel from an
  // untouched one.
  auto px = [](const undofix::Grid& a, int x, int y) { return a.px[size_t(y * a.w + x) * 3]; };
  // Columns at 3, 35, 67 ((70 % 32) / 2 = 3), rows at 4, 36.
  for (int x : {3, 35, 67}) EXPECT_EQ(px(out, x, 10), uint8_t(~px(g, x, 10))) << x;
  for (int y : {4, 36}) EXPECT_EQ(px(out, 10, y), uint8_t(~px(g, 10, y))) << y;
  // A crossing lies on a column and a row, so it is inverted twice and gets its old value back.
  EXPECT_EQ(px(out, 35, 4), px(g, 35, 4));
  EXPECT_EQ(px(out, 10, 10), px(g, 10, 10));
  // Shifted by the Ctrl offset: the lines move, the ends stop at the shift.
  undofix::ToDib(g, img);
  // The column at 3 moves to 3 + 2 = 5 and the row at 4 to 4 + 5 = 9.
  DrawNotGrid(img, 2, 5);
  const undofix::Grid moved = undofix::FromDib(img);
  EXPECT_EQ(px(moved, 5, 20), uint8_t(~px(g, 5, 20)));
  EXPECT_EQ(px(moved, 5, 2), px(g, 5, 2));  // above oy
  EXPECT_EQ(px(moved, 20, 9), uint8_t(~px(g, 20, 9)));
}

TEST(CBorderModel, TypedTextSliderAndNeutral) {
  CCBorderModel m;
  // The value counts thousandths, and the slider shows 2000 minus it: 1.25 is 1250 at position
  // 750, and -2 is at 4000.
  EXPECT_TRUE(m.OnEdit("1.25"));
  EXPECT_EQ(m.values.value, 1250);
  EXPECT_EQ(m.SliderPos(), 750);
  EXPECT_FALSE(m.OnEdit("2.5"));
  EXPECT_EQ(m.values.value, 1250);
  EXPECT_TRUE(m.OnEdit("-2"));
  EXPECT_EQ(m.SliderPos(), 4000);
  m.OnSlider(0);
  EXPECT_EQ(m.EditText(), "2.000");
  // One unit of the value is a millionth in the coefficient: 2000 gives 0.002.
  EXPECT_DOUBLE_EQ(m.Coefficient(), 0.002);
  m.Reset();
  EXPECT_EQ(m.EditText(), "0.000");

  testenv::RecordingStore store;
  store.values[{"Options", "CBorder"}] = "125";
  CCBorderModel kept;
  kept.Load(CToolSettings(store, 1));
  EXPECT_EQ(kept.EditText(), "0.125");
  EXPECT_EQ(kept.values.value, 125);

  const undofix::Grid g = tonefix::Picture(33, 21, 5);
  CImageDocument doc;
  undofix::ToDib(g, doc.m_Image);
  const ToolWorkerRow<CBorderValues> row{kCBorder, [](CBorderValues& v) {
                                           v = {0, 1};
                                           return 1;
                                         }};
  ASSERT_EQ(RunToolWorker(doc, row, {}), 1);
  EXPECT_TRUE(undofix::FromDib(doc.m_Image) == g);
}

TEST(SaumModel, SlidersCoefficientsAndBrightness) {
  CLensCalibration cal;
  CSaumModel none;
  EXPECT_FALSE(none.Start(cal, 35));  // no curve: the dialog ends
  cal.curve = {18, 0.001, 50, 0.002};
  CSaumModel m;
  ASSERT_TRUE(m.Start(cal, 0));  // no focal length: the first coefficient
  EXPECT_EQ(m.k0, 0.001);
  // Green and blue are offsets from k0 in steps of 5e-7, with 3000 minus the slider position as
  // the count; position 3500 gives -500. Red stays at k0.
  m.OnGreenSlider(0);
  EXPECT_EQ(m.GreenText(), "3000");
  EXPECT_DOUBLE_EQ(m.green, 0.001 + 3000 * 5e-7);
  m.OnBlueSlider(3500);
  EXPECT_EQ(m.BlueText(), "-500");
  EXPECT_DOUBLE_EQ(m.blue, 0.001 - 500 * 5e-7);
  EXPECT_EQ(m.red, 0.001);
  EXPECT_EQ(SaumFileText(m.Record()).substr(0, 12), "0.000000 mm\n");

  CDib img;
  undofix::Grid g{4, 2, {10, 20, 30, 0, 0, 0, 255, 1, 1, 7, 7, 7, 1, 2, 3, 9, 8, 7, 0, 40, 0, 5, 5, 5}};
  undofix::ToDib(g, img);
  // The brightness of a pixel is its largest channel, so (0, 40, 0) counts as 40; the mean here is
  // 349 / 8 = 43.625.
  EXPECT_DOUBLE_EQ(GetMeanBrightness(img), (30 + 0 + 255 + 7 + 3 + 9 + 40 + 5) / 8.0);
  // RenderPreview moves the old brightness to previous before it stores the new one. The drop from
  // 50 to 43.625 counts as an improvement.
  m.brightness = 50;
  m.red = m.green = m.blue = 0;
  ASSERT_TRUE(m.RenderPreview(img, {0, 0, 4, 2}));
  EXPECT_EQ(m.previous, 50);
  EXPECT_DOUBLE_EQ(m.brightness, GetMeanBrightness(img));
  EXPECT_TRUE(m.Improved());
}
