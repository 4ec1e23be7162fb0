/*
 * Tests the arithmetic of resizing and print size without opening a dialog, and the worker that
 * resizes a document. Typed texts go to the model, which rewrites the dependent fields; Ok then
 * turns the texts into final values. The worker gets its size from a callback and reports through
 * counters, so a run can be checked for its picture, undo entry and notifications.
 */
#include <gtest/gtest.h>

#include "editor/tools_tone/ResizeModel.h"
#include "editor/tools_tone/ScaleModel.h"
#include "editor/view/ImageDocument.h"
#include "editor/view/ToolWorker.h"
#include "tests/editor/tools_tone/GeometryFixtures.h"
#include "tests/support/ServiceFakes.h"

TEST(Resize, SizingRules) {
  struct Case {
    const char* what;
    bool proportional;
    std::vector<std::pair<char, std::string>> typed;  // 'w' or 'h'
    std::string otherText;  // the text the last typing wrote ("" none)
    int w, h;
  };
  // At 3000 x 2000 a width of 1500 gives 1500 * 2 / 3 = 1000. With one field cleared, the 800 left
  // over counts as the width whichever field it was typed in, and the height is 533.3, kept as
  // 533.
  const Case cases[] = {
      {"width 1500", true, {{'w', "1500"}}, "1000", 1500, 1000},
      {"height 800, width cleared", true, {{'h', "800"}, {'w', ""}}, "", 800, 533},
      {"width 800, height cleared", true, {{'w', "800"}, {'h', ""}}, "", 800, 533},
      {"both 1024: the height decides", true, {{'w', "1024"}, {'h', "1024"}}, "1536", 1536, 1024},
      {"not proportional", false, {{'w', "1024"}, {'h', "1024"}}, "", 1024, 1024},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testenv::RecordingStore store;
    CToolSettings s(store, 0);
    CResizeModel m;
    m.Load(s);
    m.SetSourceSize(3000, 2000);
    m.SetProportional(c.proportional);
    // The order of typing matters: the last field typed rewrites the other, so 1024 in both ends
    // as 1024 * 3 / 2 = 1536 wide.
    for (const auto& [field, text] : c.typed) field == 'w' ? m.OnWidthText(text) : m.OnHeightText(text);
    // An empty otherText means that the other field is not checked, not that it must be empty.
    if (!c.otherText.empty()) {
      EXPECT_EQ(c.typed.back().first == 'w' ? m.heightText : m.widthText, c.otherText);
    }
    m.Ok(s);
    EXPECT_EQ(m.values.width, c.w);
    EXPECT_EQ(m.values.height, c.h);
    // The default of -1 tells a missing entry from a stored 0.
    EXPECT_EQ(store.GetInt("Options", "Prop", -1), c.proportional ? 1 : 0);
  }
}

TEST(Resize, FilterPickIsStoredAtOnce) {
  testenv::RecordingStore store;
  CToolSettings s(store, 0);
  CResizeModel m;
  m.Load(s);
  EXPECT_EQ(m.values.filter, 0);
  ASSERT_TRUE(m.PickFilter(8, s));  // then Cancel: nothing else happens
  EXPECT_EQ(store.GetInt("Options", "ScaleMode", -1), 8);
  CResizeModel again;
  again.Load(s);
  EXPECT_EQ(again.values.filter, 8);
  EXPECT_STREQ(kScaleFilterNames[8], "Lanczos3");
}

TEST(Resize, WorkerLeavesOneUndoEntryAndOneToOne) {
  struct Case {
    int w, h;
    int result;
  };
  // The callback accepts both sizes, so the result 0 of the second case comes from the zero size
  // alone. The view is still refreshed once, but nothing is left to undo.
  for (const Case c : {Case{30, 20, 1}, Case{0, 0, 0}}) {
    SCOPED_TRACE(c.w);
    CImageDocument doc;
    undofix::ToDib(geofix::Smooth(60, 40), doc.m_Image);
    const undofix::Grid before = undofix::FromDib(doc.m_Image);
    int oneToOne = 0, refreshed = 0;
    char desc[256] = "";
    ToolWorkerEnv env;
    env.refresh = [&] { ++refreshed; };
    const int r = DoResize(
        doc,
        [&](ResizeValues& v) {
          v.width = c.w;
          v.height = c.h;
          return true;
        },
        env, [&] { ++oneToOne; });
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(oneToOne, c.result);
    EXPECT_EQ(doc.m_Undo.CanUndo(nullptr, desc) != 0, c.result == 1);
    if (c.result) {
      EXPECT_EQ(doc.m_Image.Width(), 30);
      EXPECT_EQ(doc.m_Image.Lines(), 20);
      EXPECT_TRUE(doc.m_bModified);
      EXPECT_STREQ(desc, "Scale");
      ASSERT_TRUE(doc.Undo());
    }
    // Reached after Undo in the first case and directly in the second; both must show the original
    // pixels.
    EXPECT_TRUE(undofix::FromDib(doc.m_Image) == before);
  }
}

TEST(Scale, PrintSizeAndResolution) {
  CScaleModel m;
  m.Init(3000, 2000, 300);
  // 3000 pixels at 300 dpi are 10 inches, or 25.4 cm; 2000 pixels give 16.93 cm.
  EXPECT_EQ(m.widthText, "25.4");
  EXPECT_EQ(m.heightText, "16.9");
  EXPECT_EQ(m.dpiText, "300");
  m.OnWidthTyped("20");
  EXPECT_EQ(m.widthText, "20");  // the field being typed in stays
  EXPECT_EQ(m.heightText, "13.3");
  // The pixels stay fixed, so a smaller print raises the resolution: 3000 * 2.54 / 20 = 381.
  EXPECT_EQ(m.dpiText, "381");
  m.OnDpiPicked("150");
  EXPECT_EQ(m.widthText, "50.8");
  EXPECT_EQ(m.dpiText, "150");
  ASSERT_TRUE(m.Ok());
  EXPECT_NEAR(m.m_dDpi, 150, 1e-9);

  CScaleModel portrait;
  portrait.Init(2000, 3000, 300);
  // The format is given as 15 x 10, but the picture is upright, so the sides are swapped.
  portrait.OnFormatPicked(15, 10);
  EXPECT_DOUBLE_EQ(portrait.m_dWidthCm, 10);
  EXPECT_DOUBLE_EQ(portrait.m_dHeightCm, 15);
  EXPECT_EQ(portrait.widthText, "10.0");
  EXPECT_EQ(portrait.heightText, "15.0");

  CScaleModel zero;
  zero.Init(3000, 2000, 300);
  zero.OnDpiTyped("0");
  EXPECT_FALSE(zero.Ok());
}
