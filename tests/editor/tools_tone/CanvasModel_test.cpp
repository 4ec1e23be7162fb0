/*
 * Checks the canvas tool: margins added around a picture, the model that turns typed text, slider
 * positions and stored settings into margins, and the scaled preview. One common margin goes on
 * all four sides and each side has an extra on top of it, so a side's total is the sum plus its
 * extra. The tests fill a bitmap from a known grid, apply the values and check the result, once
 * against ImageMagick's output.
 */
#include <gtest/gtest.h>

#include "editor/tools_tone/CanvasModel.h"
#include "editor/view/ImageDocument.h"
#include "imagelib/ops/Dib24Work.h"
#include "tests/editor/tools_tone/GeometryFixtures.h"
#include "tests/support/ServiceFakes.h"

TEST(Canvas, MarginsMatchImageMagickSplice) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick);
  undofix::Grid g = geofix::Smooth(100, 50);
  CImageDocument doc;
  undofix::ToDib(g, doc.m_Image);
  CCanvasModel m;
  ASSERT_TRUE(m.OnEdit(CCanvasModel::Sum, "10"));
  ASSERT_TRUE(m.OnEdit(CCanvasModel::Left, "15"));  // total 15: extra 5
  EXPECT_EQ(m.values.left, 5);
  int refreshed = 0;
  ASSERT_TRUE(ApplyCanvas(doc, m.values, [&] { ++refreshed; }));
  EXPECT_EQ(refreshed, 1);
  // Left and right add 15 + 10 to the width of 100; top and bottom add 10 each to the height of
  // 50.
  EXPECT_EQ(doc.m_Image.Width(), 125);
  EXPECT_EQ(doc.m_Image.Lines(), 70);
  const std::string in = geofix::WritePpm("canvas_in.ppm", g);
  testenv::Picture im;
  // The first splice adds the left and top margins, the second the right and bottom ones. White
  // has to match the model's default colour, which this test leaves alone.
  ASSERT_TRUE(testenv::ToolPnm({testenv::tools::kMagick, in, "-background", "white", "-gravity", "northwest",
                                "-splice", "15x10", "-gravity", "southeast", "-splice", "10x10", "ppm:-"},
                               &im));
  EXPECT_EQ(testenv::MaxDiff(geofix::ToPicture(undofix::FromDib(doc.m_Image)), im), 0);
}

TEST(Canvas, ExecuteTwiceThenUndo) {
  CImageDocument doc;
  undofix::ToDib(geofix::Smooth(100, 50), doc.m_Image);
  CanvasValues v;
  v.sum = 10;
  v.colour = 0x0000FF;  // red
  ASSERT_TRUE(ApplyCanvas(doc, v, nullptr));
  // The second run starts from the first one's result, so the width goes 100, 120, 140. Undo takes
  // back just the last run.
  ASSERT_TRUE(ApplyCanvas(doc, v, nullptr));
  EXPECT_EQ(doc.m_Image.Width(), 140);
  EXPECT_EQ(doc.m_Image.Lines(), 90);
  EXPECT_TRUE(doc.m_bModified);
  ASSERT_TRUE(doc.Undo());
  EXPECT_EQ(doc.m_Image.Width(), 120);
  EXPECT_EQ(doc.m_Image.Lines(), 70);
  undofix::Grid g = undofix::FromDib(doc.m_Image);
  EXPECT_EQ(g.At(0, 0)[2], 255);  // red last in the bitmap's byte order
  EXPECT_EQ(g.At(0, 0)[0], 0);
  CImageDocument empty;
  EXPECT_FALSE(ApplyCanvas(empty, v, nullptr));
}

TEST(Canvas, TypedTextOutOfRangeIsIgnored) {
  struct Case {
    CCanvasModel::Side side;
    const char* text;
    bool taken;
    int sum, left;
  };
  const Case cases[] = {
      {CCanvasModel::Sum, "600", false, 30, 0},  {CCanvasModel::Left, "20", false, 30, 0},
      {CCanvasModel::Left, "542", true, 30, 512}, {CCanvasModel::Left, "543", false, 30, 0},
      {CCanvasModel::Sum, "512", true, 512, 0},  {CCanvasModel::Sum, "-1", false, 30, 0},
  };
  // Typed text is a side's total while the field holds the extra: with a sum of 30, "542" gives
  // 512, the largest extra, and "20" would need -10. Refused text leaves the values as they were.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CCanvasModel m;
    m.values.sum = 30;
    EXPECT_EQ(m.OnEdit(c.side, c.text), c.taken);
    EXPECT_EQ(m.values.sum, c.sum);
    EXPECT_EQ(m.values.left, c.left);
  }
  CCanvasModel m;
  m.values.sum = 30;
  m.OnSlider(CCanvasModel::Right, 500);
  // The slider sets the extra, not the total, and runs backwards: 512 - 500 = 12.
  EXPECT_EQ(m.values.right, 12);
  EXPECT_EQ(m.Total(CCanvasModel::Right), 42);
  EXPECT_EQ(m.SliderPos(CCanvasModel::Right), 500);
}

TEST(Canvas, KeysFollowSaveSettingsButTheColourStays) {
  testenv::RecordingStore store;
  {
    CToolSettings on(store, 1);
    CCanvasModel m;
    m.values = {7, 1, 2, 3, 4, 0x123456};
    ASSERT_TRUE(m.Save(on));
  }
  CToolSettings off(store, 0);
  CCanvasModel m;
  m.Load(off);
  EXPECT_EQ(m.values.sum + m.values.left + m.values.right + m.values.top + m.values.bottom, 0);
  EXPECT_EQ(m.values.colour, 0x123456);
  CCanvasModel kept;
  kept.Load(CToolSettings(store, 1));
  EXPECT_EQ(kept.values.bottom, 4);
}

TEST(Canvas, PreviewScalesTheMarginsByTheWidthRatio) {
  CDib preview;
  undofix::ToDib(geofix::Smooth(50, 25), preview);
  CCanvasModel m;
  m.values.sum = 100;  // 25 at the preview's scale: 100 x 75, fitted back into 50 x 25
  CDib24Work ops;
  std::unique_ptr<CDib> out = m.Render(ops, preview, 200);
  ASSERT_TRUE(out);
  // The height is the tighter limit: 25 / 75 is a third, and a third of 100 gives 33.
  EXPECT_EQ(out->Width(), 33);
  EXPECT_EQ(out->Lines(), 25);
  m.values.sum = 0;
  out = m.Render(ops, preview, 200);
  ASSERT_TRUE(out);
  EXPECT_EQ(testenv::MaxDiff(*out, preview), 0);
}
