/*
 * Tests the output format dialog's model without a window, then the whole command. A picked format
 * and a Recompute give the texts and the preview rectangles, mouse calls move the crop frame, and
 * CropOffset turns its position into image pixels. Load and Save pass the choices through the
 * settings store. The command test replaces the dialog with a callback and measures the saved
 * result with ImageMagick.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "editor/browse/Formatter.h"
#include "editor/tools_tone/FormatterModel.h"
#include "editor/view/ImageDocument.h"
#include "tests/editor/tools_tone/GeometryFixtures.h"
#include "tests/support/ServiceFakes.h"

namespace {
// A 15 x 10 cm format at 300 dpi in crop mode over a 3 : 2 image shown in
// a 400 x 300 preview: image (0, 17)-(400, 284), frame a little narrower.
CFormatterModel CropModel() {
  CFormatterModel m;
  m.values.fitIn = 0;
  m.values.cutBorder = 1;
  m.PickFormat(15, 10, 300, false);
  // The middle pair is the image size, the last pair the preview size. PickFormat has to come
  // before, because the frame takes its proportions from the format.
  m.Recompute(7, 600, 400, 400, 300);
  return m;
}
}  // namespace

TEST(FormatterModel, FormatPicksAndTexts) {
  struct Case {
    bool portrait;
    const char* w;
    const char* h;
  };
  for (const Case c : {Case{false, "15.00", "10.00"}, Case{true, "10.00", "15.00"}}) {
    CFormatterModel m;
    m.PickFormat(15, 10, 300, c.portrait);
    // Zero image and preview sizes are accepted, and the texts are still filled in.
    m.Recompute(7, 0, 0, 0, 0);
    EXPECT_EQ(m.widthText, c.w);
    EXPECT_EQ(m.heightText, c.h);
    EXPECT_EQ(m.dpiText, "300");
  }
}

TEST(FormatterModel, FrameFitsTheImageAndCannotLeaveIt) {
  CFormatterModel m = CropModel();
  const int iw = m.m_rcImage.right - m.m_rcImage.left, ih = m.m_rcImage.bottom - m.m_rcImage.top;
  EXPECT_EQ(iw, 400);
  EXPECT_NEAR(ih, 267, 1);
  // 1819 x 1228 fitted into the image's size and centred: full height.
  const plat::Rect f0 = m.m_rcFrame;
  // 1819 / 1228 is about 1.48, narrower than the image's 1.5, so the height limits the frame: at
  // 267 rows it is about 395 wide, which leaves a small gap at the left and right.
  EXPECT_EQ(f0.top, 0);
  EXPECT_EQ(f0.bottom, ih);
  EXPECT_NEAR(f0.right - f0.left, 1819.0 * ih / 1228, 1);
  EXPECT_GT(f0.left, 0);
  const int fw = f0.right - f0.left;
  // The inner rectangle leaves out the border: 1772 of 1819 pixels across and 1181 of 1228 down,
  // in whole-number division.
  EXPECT_EQ(m.m_rcInner.right - m.m_rcInner.left, fw * 1772 / 1819);
  EXPECT_EQ(m.m_rcInner.bottom - m.m_rcInner.top, ih * 1181 / 1228);
  const plat::Rect inner = m.m_rcInner;
  m.ButtonDown(100, 100);
  ASSERT_TRUE(m.m_bDragging);
  // The drag asks for 50 to the left, but the gap is only a few pixels. Vertically there is no
  // room at all, as the frame has full height.
  EXPECT_TRUE(m.MouseMove(50, 60));  // stopped at the left edge
  EXPECT_EQ(m.m_rcFrame, (plat::Rect{0, 0, fw, ih}));
  EXPECT_EQ(m.m_rcInner.left, inner.left - f0.left);
  // MouseMove returns whether the frame moved; it already sits at the left edge, so a further pull
  // changes nothing.
  EXPECT_FALSE(m.MouseMove(0, 0));
  EXPECT_TRUE(m.MouseMove(500, 500));
  EXPECT_EQ(m.m_rcFrame, (plat::Rect{400 - fw, 0, 400, ih}));
  m.ButtonUp();
  EXPECT_FALSE(m.MouseMove(10, 10));
  // Preview pixels are scaled by 600 / 400. A frame 395 wide at the right edge starts at 5, which
  // gives 600 * 5 / 400 = 7 in whole numbers.
  EXPECT_EQ(m.CropOffset(600, 400), (plat::Point{600 * (400 - fw) / 400, 0}));

  CFormatterModel fit = CropModel();
  fit.values.fitIn = 1;
  fit.ButtonDown(100, 100);
  // When the whole image is fitted in there is nothing to crop, so the frame can't be dragged.
  EXPECT_FALSE(fit.MouseMove(50, 60));
  CFormatterModel none;
  EXPECT_EQ(none.CropOffset(600, 400), (plat::Point{0, 0}));  // empty preview rectangle
}

TEST(FormatterModel, KeysWrittenAlsoAfterCancelOnlyValidTexts) {
  testenv::RecordingStore store;
  CToolSettings s(store, 0);
  CFormatterModel m;
  m.Load(s, nullptr);
  EXPECT_EQ(m.values.fitIn, 1);
  EXPECT_EQ(m.values.cutBorder, 1);
  m.OnWidthTyped("13");
  m.OnHeightTyped("18");
  m.OnDpiText("0");
  m.values.fitIn = 0;
  EXPECT_FALSE(m.Valid());  // OK stays in the dialog
  ASSERT_TRUE(m.Save(s));   // the dialog's end, Cancel included
  // The 0 comes from fitIn, as cutBorder was loaded as 1. The switch is written although the dpi
  // text is invalid, while the width is held back.
  EXPECT_EQ(store.GetInt("Options", "FMTBorder", -1), 0);
  EXPECT_EQ(store.GetString("Options", "FMTWidth", "none"), "none");
  m.OnDpiText("300");
  ASSERT_TRUE(m.Save(s));
  CFormatterModel back;
  back.Load(s, nullptr);
  EXPECT_EQ(back.widthText, "13");
  EXPECT_DOUBLE_EQ(back.m_dDpi, 300);
  EXPECT_EQ(back.values.fitIn, 0);
  // An image with a resolution shows its own size instead.
  CDib img;
  undofix::ToDib(geofix::Smooth(300, 200), img);
  // 300 pixels at 100 dpi are 3 inches or 7.62 cm, shown as 7.6; 200 pixels are 5.08 cm, shown as
  // 5.1. These win over the stored 13 x 18.
  img.m_DpiX = img.m_DpiY = 100;
  back.Load(s, &img);
  EXPECT_EQ(back.widthText, "7.6");
  EXPECT_EQ(back.heightText, "5.1");
}

TEST(FormatterModel, CommandResultHasThePixelRectSize) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kIdentify);
  for (int fit : {0, 1}) {
    SCOPED_TRACE(fit);
    CImageDocument doc;
    undofix::ToDib(geofix::Smooth(600, 400), doc.m_Image);
    int refreshed = 0;
    // The first callback plays the dialog and returns true for OK; the second counts the
    // refreshes.
    const int r = DoOutputFormat(
        doc,
        [&](CFormatterModel& m) {
          m.values = {fit, 1, 0};
          m.PickFormat(5, 3.5, 100, false);
          m.Recompute(7, 600, 400, 400, 300);
          return true;
        },
        [&] { ++refreshed; });
    ASSERT_EQ(r, 1);
    EXPECT_EQ(refreshed, 1);
    plat::Rect p;
    GetPixelRect(5, 3.5, 100, &p, 1);
    const std::string path = testenv::TempPath("outfmt.bmp");
    ASSERT_TRUE(doc.m_Image.SaveFile(path.c_str()));
    std::vector<uint8_t> out;
    ASSERT_EQ(testenv::RunTool({testenv::tools::kIdentify, "-format", "%w %h", path}, &out), 0);
    int w = 0, h = 0;
    ASSERT_EQ(std::sscanf(std::string(out.begin(), out.end()).c_str(), "%d %d", &w, &h), 2);
    if (fit) {  // the whole image inside the format, one side filling it
      EXPECT_TRUE((w == p.right && h <= p.bottom) || (h == p.bottom && w <= p.right)) << w << "x" << h;
    } else {
      EXPECT_EQ(w, p.right);
      EXPECT_EQ(h, p.bottom);
    }
    char desc[256] = "";
    ASSERT_TRUE(doc.m_Undo.CanUndo(nullptr, desc));
    EXPECT_STREQ(desc, "Output format");
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.m_Image.Width(), 600);
    // The command leaves exactly one undo step.
    EXPECT_FALSE(doc.Undo());
  }
}
