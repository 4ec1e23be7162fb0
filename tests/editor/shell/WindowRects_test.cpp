#include <gtest/gtest.h>

#include "editor/shell/WindowRects.h"
#include "tests/support/ServiceFakes.h"

TEST(WindowRects, FitRectInBox) {
  const struct {
    int w, h, bw, bh;
    double scale;
    plat::Rect r;
  } cases[] = {
      {100, 50, 400, 400, 1.0, {150, 175, 250, 225}},
      {800, 600, 400, 400, 0.5, {0, 50, 400, 350}},
      {400, 400, 400, 400, 1.0, {0, 0, 400, 400}},
      {1000, 300, 300, 300, 0.3, {0, 105, 300, 195}},
      {3, 1000, 100, 100, 0.1, {50, 0, 50, 100}},  // 0.3 truncated to 0
  };
  for (const auto& c : cases) {
    plat::Rect r{};
    EXPECT_DOUBLE_EQ(FitRectInBox(c.w, c.h, c.bw, c.bh, &r), c.scale) << c.w << "x" << c.h;
    EXPECT_EQ(r, c.r) << c.w << "x" << c.h;
  }
}

TEST(WindowRects, KeepRectInside) {
  const plat::Rect screen{0, 0, 800, 600};
  const struct {
    plat::Rect in, out;
  } cases[] = {
      {{-50, -20, 150, 80}, {0, 0, 200, 100}},        // off left and top
      {{700, 550, 900, 650}, {600, 500, 800, 600}},   // past right and bottom
      {{100, 100, 300, 200}, {100, 100, 300, 200}},   // inside: unchanged
      {{-10, -10, 1000, 700}, {-210, -110, 800, 600}},  // larger: right and bottom win
  };
  for (const auto& c : cases) EXPECT_EQ(KeepRectInside(c.in, screen), c.out);
}

TEST(WindowRects, PlacementKeys) {
  testenv::RecordingStore store;
  const plat::Rect current{10, 20, 110, 220};
  EXPECT_EQ(ReadDlgPlacement(store, "Gamma", current), current);
  WriteDlgPlacement(store, "Gamma", {-5, 7, 395, 307});
  ASSERT_EQ(store.writes.size(), 4u);
  const char* keys[] = {"GammaLeft", "GammaTop", "GammaWidth", "GammaHeight"};
  const char* values[] = {"-5", "7", "400", "300"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(store.writes[i].section, "Options");
    EXPECT_EQ(store.writes[i].key, keys[i]);
    EXPECT_EQ(store.writes[i].value, values[i]);
    EXPECT_TRUE(store.writes[i].isInt);
  }
  EXPECT_EQ(ReadDlgPlacement(store, "Gamma", current), (plat::Rect{-5, 7, 395, 307}));
  store.values.erase({"Options", "GammaHeight"});  // a value missing keeps the current height
  EXPECT_EQ(ReadDlgPlacement(store, "Gamma", current), (plat::Rect{-5, 7, 395, 207}));
}

// A window's first place: kept where it covers nothing, beside a window it
// would cover more than half of or the picture of a tool, cascaded where
// the screen has no room beside, always on the screen and below the bars.
TEST(WindowRects, ChooseOpenPlace) {
  const plat::Rect area{0, 0, 1600, 900}, bars{0, 0, 1600, 77};
  const plat::Rect measuring{780, 77, 1200, 340};  // 420x263
  const struct {
    const char* what;
    plat::Rect wanted;
    std::vector<plat::Rect> windows;
    plat::Rect picture;
    plat::Rect expected;
  } cases[] = {
      {"nothing covered: kept", {100, 200, 500, 500}, {measuring}, {}, {100, 200, 500, 500}},
      {"less than half covered: kept", {1100, 77, 1500, 400}, {measuring}, {}, {1100, 77, 1500, 400}},
      {"over the menu bar: below it", {100, 10, 500, 310}, {}, {}, {100, 77, 500, 377}},
      {"off the screen: on it", {1400, 800, 1800, 1100}, {}, {}, {1200, 600, 1600, 900}},
      {"on the same spot: beside", {780, 77, 1402, 562}, {measuring}, {}, {780, 340, 1402, 825}},
      {"beside the picture", {524, 77, 944, 340}, {}, {662, 177, 1462, 777}, {242, 77, 662, 340}},
      {"no room beside, hidden wholly: cascaded", {0, 77, 1600, 800}, {{0, 77, 1600, 800}}, {}, {0, 100, 1600, 823}},
      {"no room beside, partly in sight: kept", {100, 77, 1500, 800}, {{0, 77, 1600, 800}}, {}, {100, 77, 1500, 800}},
  };
  for (const auto& c : cases) {
    OpenScene scene;
    scene.area = area;
    scene.bars = bars;
    scene.windows = c.windows;
    scene.picture = c.picture;
    scene.cascade = 23;
    EXPECT_EQ(ChooseOpenPlace(c.wanted, scene), c.expected) << c.what;
  }
}

TEST(WindowRects, FreePart) {
  const plat::Rect view{524, 77, 1600, 900};
  EXPECT_EQ(FreePart(view, {}), view);
  EXPECT_EQ(FreePart(view, {{370, 77, 790, 340}}), (plat::Rect{790, 77, 1600, 900}));  // right of Measuring
  EXPECT_EQ(FreePart(view, {{600, 77, 1600, 300}}), (plat::Rect{524, 300, 1600, 900}));  // below a wide window
  EXPECT_EQ(FreePart(view, {{0, 0, 10, 10}}), view);  // beside the view
}
