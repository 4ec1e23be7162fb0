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
