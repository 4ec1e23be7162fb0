#include "editor/tools_retouch/LogoModel.h"

#include <gtest/gtest.h>

#include "editor/shell/ProgramSettings.h"
#include "imagelib/ops/Dib24Work.h"
#include "tests/editor/shell/ImageFixtures.h"
#include "tests/support/ServiceFakes.h"

TEST(Logo, RectangleInTheImage) {
  struct Case {
    int iw, ih, lw, lh, size, hpos, vpos;
    plat::Rect want;
  } cases[] = {
      {200, 100, 20, 10, 100, 0, 0, {0, 0, 200, 100}},     // same aspect: covers the image
      {200, 100, 20, 10, 50, 100, 0, {100, 0, 200, 50}},   // against the right edge
      {200, 100, 20, 10, 50, 50, 50, {50, 25, 150, 75}},   // centred
      {200, 100, 10, 10, 50, 0, 0, {0, 0, 50, 50}},        // square logo fitted into 100 x 50
      {200, 100, 40, 10, 10, 100, 100, {180, 95, 200, 100}},  // wide logo: 20 x 5
      {300, 200, 30, 20, 15, 5, 5, {12, 8, 57, 38}},       // the defaults
  };
  for (const Case& c : cases) {
    auto image = fixtures::Plain(c.iw, c.ih, 0);
    auto logo = fixtures::Plain(c.lw, c.lh, 0);
    LogoValues v;
    v.size = c.size;
    v.hpos = c.hpos;
    v.vpos = c.vpos;
    const plat::Rect r = GetLogoRect(*image, *logo, v);
    EXPECT_EQ(r, c.want) << c.iw << "x" << c.ih << " logo " << c.lw << "x" << c.lh << " size " << c.size;
  }
}

TEST(Logo, MixIsTheOverlayBlendWithThePercentWeight) {
  auto image = fixtures::Busy(120, 80);
  auto logo = fixtures::Picture(30, 20, [](int x, int y) { return (x + y) % 3 ? 0xFFFFFFu : 0x2040C0u; });
  CDib24Work ops;
  for (int trans : {0, 33, 75, 100})
    for (bool transparent : {false, true}) {
      CLogoModel m;
      m.values.trans = trans;
      m.values.size = 40;
      m.values.hpos = 70;
      m.values.vpos = 20;
      m.transparent = transparent;
      m.back = 0xFFFFFF;
      m.soft = transparent;
      auto mixed = MixLogo(ops, *image, m.MixValues(logo.get()));
      LogoValues v = m.values;
      const plat::Rect r = GetLogoRect(*image, *logo, v);
      auto direct = BlendOverlay(*image, *logo, &r, trans * 256 / 100, transparent ? 0xFFFFFF : -1, transparent);
      ASSERT_TRUE(mixed && direct);
      EXPECT_TRUE(fixtures::SamePixels(*mixed, *direct)) << trans << " " << transparent;
    }
  // Without an overlay there is nothing to mix.
  EXPECT_EQ(MixLogo(ops, *image, LogoValues{}), nullptr);
}

TEST(LogoModel, SlidersAndTypedValues) {
  CLogoModel m;
  m.OnSlider(CLogoModel::Size, 0);
  EXPECT_EQ(m.values.size, 100);
  m.OnSlider(CLogoModel::Size, 99);
  EXPECT_EQ(m.values.size, 1);
  m.OnSlider(CLogoModel::HPos, 30);
  EXPECT_EQ(m.values.hpos, 70);
  m.OnSlider(CLogoModel::VPos, 30);
  EXPECT_EQ(m.values.vpos, 30);
  EXPECT_EQ(m.SliderPos(CLogoModel::VPos), 30);
  m.OnSlider(CLogoModel::Trans, 10);
  EXPECT_EQ(m.values.trans, 90);
  EXPECT_EQ(m.SliderPos(CLogoModel::Trans), 10);
  struct Case {
    CLogoModel::Field f;
    const char* text;
    bool taken;
  } cases[] = {{CLogoModel::Size, "0", false}, {CLogoModel::Size, "1", true},   {CLogoModel::Size, "101", false},
               {CLogoModel::HPos, "0", true},  {CLogoModel::HPos, "100", true}, {CLogoModel::VPos, "-1", false},
               {CLogoModel::Trans, "42x", true}};
  for (const Case& c : cases) EXPECT_EQ(m.OnEdit(c.f, c.text), c.taken) << c.text;
  EXPECT_EQ(m.values.trans, 42);
}

TEST(LogoModel, PlacementOnlyWithSaveSettingsColoursAndTextAlways) {
  testenv::RecordingStore store;
  {
    CLogoModel m;
    m.Load(store, 0);
    m.values = {40, 60, 70, 20};
    m.back = 0x00FF00;
    m.textColour = 0x0000FF;
    m.transparent = true;
    m.soft = true;
    m.text = "Hello";
    m.font.face = "DejaVu Sans";
    m.font.bold = true;
    EXPECT_TRUE(m.SaveOnOk(store, 0));
    EXPECT_TRUE(m.SaveFont(store));
    EXPECT_TRUE(m.SaveOnClose(store));
  }
  for (const auto& w : store.writes)
    for (const char* k : {"LogoSize", "LogoHPos", "LogoVPos", "LogoTVal"}) EXPECT_NE(w.key, k);
  CLogoModel again;
  again.Load(store, 0);
  EXPECT_EQ(again.values.size, 15);
  EXPECT_EQ(again.values.hpos, 5);
  EXPECT_EQ(again.values.vpos, 5);
  EXPECT_EQ(again.values.trans, 75);
  EXPECT_EQ(again.back, 0x00FF00u);
  EXPECT_EQ(again.textColour, 0x0000FFu);
  EXPECT_TRUE(again.transparent);
  EXPECT_TRUE(again.soft);
  EXPECT_EQ(again.text, "Hello");
  EXPECT_EQ(again.font.face, "DejaVu Sans");
  EXPECT_TRUE(again.font.bold);
  EXPECT_EQ(store.GetString("Text", "LString", "?"), "Hello");

  // With "SaveSettings" the four values go to "Options" in their order.
  store.writes.clear();
  again.values = {40, 60, 70, 20};
  EXPECT_TRUE(again.SaveOnOk(store, 1));
  ASSERT_EQ(store.writes.size(), 4u);
  const char* order[] = {"LogoSize", "LogoHPos", "LogoVPos", "LogoTVal"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(store.writes[i].section, CProgramSettings::kSection);
    EXPECT_EQ(store.writes[i].key, order[i]);
  }
  CLogoModel kept;
  kept.Load(store, 1);
  EXPECT_EQ(kept.values.size, 40);
  EXPECT_EQ(kept.values.trans, 20);
}

TEST(LogoModel, LogoPathOnlyForAnExistingFile) {
  testenv::RecordingStore store;
  CLogoModel m;
  m.path = "/nonexistent/logo.png";
  m.SaveOnClose(store);
  EXPECT_EQ(store.GetString(CProgramSettings::kSection, "LogoPath", "none"), "none");
  m.path = "/etc/hostname";
  m.SaveOnClose(store);
  EXPECT_EQ(store.GetString(CProgramSettings::kSection, "LogoPath", "none"), "/etc/hostname");
  // A logo file that can't be read leaves no usable logo.
  EXPECT_FALSE(m.LoadLogoFile("/etc/hostname"));
  EXPECT_EQ(m.logo, nullptr);
}
