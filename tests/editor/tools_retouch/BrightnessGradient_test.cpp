#include "editor/tools_retouch/BrightnessGradient.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "editor/tools_retouch/BrightnessGradientModel.h"
#include "editor/view/MaskEdit.h"
#include "editor/view/ToolWorker.h"
#include "imagelib/ops/HSV.h"
#include "tests/editor/tools_retouch/MaskTestImages.h"
#include "tests/editor/view/UndoFixtures.h"
#include "tests/support/ServiceFakes.h"

namespace {
using undofix::Grid;

Grid Flat(int w, int h, uint8_t b, uint8_t g, uint8_t r) {
  Grid out{w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 3)};
  for (size_t i = 0; i < out.px.size(); i += 3) out.px[i] = b, out.px[i + 1] = g, out.px[i + 2] = r;
  return out;
}

int ValueAt(Grid& g, int x, int y) {
  const uint8_t* p = g.At(x, y);
  return std::max({p[0], p[1], p[2]});
}
}  // namespace

TEST(BrightnessGradient, AngleZeroRaisesTheTopAndLeavesTheBottom) {
  // Tall and narrow, so the ramp along the diagonal spans the rows.
  CDib image;
  ToDib(Flat(4, 400, 40, 60, 100), image);
  auto out = RenderBrightnessGradient(image, {0, 100, 0});
  ASSERT_TRUE(out);
  Grid g = undofix::FromDib(*out);
  for (int x = 0; x < 4; ++x) {
    EXPECT_NEAR(ValueAt(g, x, 0), 150, 1) << x;
    EXPECT_EQ(ValueAt(g, x, 399), 100) << x;
  }
  EXPECT_GT(ValueAt(g, 0, 100), ValueAt(g, 0, 300));
  // Negative: the bottom is darkened, the top stays.
  out = RenderBrightnessGradient(image, {0, -100, 0});
  ASSERT_TRUE(out);
  g = undofix::FromDib(*out);
  EXPECT_EQ(ValueAt(g, 1, 0), 100);
  EXPECT_NEAR(ValueAt(g, 1, 399), 50, 1);
}

TEST(BrightnessGradient, DottedLineFromTheCentreInTheDirection) {
  struct Row {
    int angle;
    int dx, dy;  // direction in whole steps
  };
  for (const Row& r : {Row{0, 0, -1}, Row{90, 1, 0}, Row{180, 0, 1}, Row{270, -1, 0}}) {
    SCOPED_TRACE(r.angle);
    CDib image;
    ToDib(Flat(60, 40, 255, 255, 255), image);
    DrawDirectionLine(image, r.angle);
    Grid g = undofix::FromDib(image);
    int black = 0;
    for (size_t i = 0; i < g.px.size(); i += 3) black += g.px[i] == 0;
    // Dots on every other pixel from the centre to the border.
    for (int k = 0; k < 18; ++k) {
      const int x = 30 + k * r.dx, y = 20 + k * r.dy;
      EXPECT_EQ(g.At(x, y)[0], k % 2 == 0 ? 0 : 255) << k;
    }
    EXPECT_EQ(g.At(30 - 3 * r.dx, 20 - 3 * r.dy)[0], r.dx == 0 && r.dy == 0 ? 0 : 255);
    EXPECT_GT(black, 9);
  }
}

TEST(BrightnessGradient, TypedValuesAndKeys) {
  CBrightnessGradientModel m;
  struct Row {
    const char* text;
    bool (CBrightnessGradientModel::*edit)(const std::string&);
    bool taken;
  };
  for (const Row& r : {Row{"45\xC2\xB0", &CBrightnessGradientModel::OnAngleEdit, true},
                       Row{"90", &CBrightnessGradientModel::OnAngleEdit, true},
                       Row{"361", &CBrightnessGradientModel::OnAngleEdit, false},
                       Row{"-1\xC2\xB0", &CBrightnessGradientModel::OnAngleEdit, false},
                       Row{"257", &CBrightnessGradientModel::OnBrightnessEdit, false},
                       Row{"-256", &CBrightnessGradientModel::OnBrightnessEdit, true},
                       Row{"abc", &CBrightnessGradientModel::OnSaturationEdit, false},
                       Row{"128", &CBrightnessGradientModel::OnSaturationEdit, true}})
    EXPECT_EQ((m.*r.edit)(r.text), r.taken) << r.text;
  EXPECT_EQ(m.values.angle, 90);
  EXPECT_EQ(m.AngleText(), "90\xC2\xB0");
  EXPECT_EQ(m.BrightnessPos(), 512);  // the slider's bottom end
  EXPECT_EQ(m.SaturationPos(), 128);
  m.OnAngleSlider(0);
  EXPECT_EQ(m.values.angle, 360);
  m.Reset();
  EXPECT_EQ(m.values.brightness, 0);
  EXPECT_EQ(m.values.saturation, 0);
  EXPECT_EQ(m.values.angle, 360);

  for (int save : {0, 1}) {
    testenv::RecordingStore store;
    for (const char* key : {"HArc", "HBright", "HSatu", "PreDiv"}) store.WriteInt("Options", key, 33);
    CToolSettings settings(store, save);
    CBrightnessGradientModel k;
    k.Load(settings);
    EXPECT_EQ(k.values.angle, save ? 33 : 0);
    EXPECT_EQ(k.preDiv, save ? 33 : 256);
    store.writes.clear();
    k.values.brightness = -7;
    k.Save(settings);
    EXPECT_EQ(store.writes.size(), save ? 4u : 0u);
  }
}

TEST(BrightnessGradient, OkCoversTheWholeImageWithTheMaskEditorOpen) {
  CImageDocument doc;
  ToDib(undofix::Noise(120, 90, 5), doc.m_Image);
  CMaskEdit edit;
  ASSERT_TRUE(edit.Init(doc));
  masktest::Add(edit.m_list, kFigureRectangle, {30, 20, 60, 50});
  auto want = RenderBrightnessGradient(doc.m_Image, {30, 120, -80});
  ASSERT_TRUE(want);
  int fits = 0;
  ToolWorkerEnv env;
  env.refreshOrFit = [&] { ++fits; };
  ASSERT_EQ(ApplyBrightnessGradientTo(doc, {30, 120, -80}, env), 1);
  EXPECT_EQ(undofix::FromDib(doc.m_Image), undofix::FromDib(*want));
  EXPECT_EQ(fits, 1);
  EXPECT_TRUE(doc.m_bModified);
  ASSERT_EQ(doc.m_Undo.UndoCount(), 1);
  EXPECT_EQ(doc.m_Undo.UndoHistoryText(0), "Brightness course");

  // 0 / 0 still records an entry with an unchanged image.
  const Grid before = undofix::FromDib(doc.m_Image);
  ASSERT_EQ(ApplyBrightnessGradientTo(doc, {0, 0, 0}, env), 1);
  EXPECT_EQ(doc.m_Undo.UndoCount(), 2);
  EXPECT_EQ(undofix::FromDib(doc.m_Image), before);

  // No image: nothing changes.
  CImageDocument empty;
  EXPECT_EQ(ApplyBrightnessGradientTo(empty, {0, 50, 0}, env), 0);
  EXPECT_EQ(empty.m_Undo.UndoCount(), 0);
}
