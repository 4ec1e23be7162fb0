/*
 * Tests the gamma dialog's model and the tables that describe the tools. Text and slider both end
 * in one stored value, whose meaning and neutral position depend on the mode. Load and Save go
 * through CToolSettings, whose save switch decides which keys are kept. The last test walks over
 * the registered tools and checks their fields for sane ranges and for names and keys that don't
 * collide, then tries the typed gamma table itself.
 */
#include "editor/tools_tone/Gamma.h"

#include <gtest/gtest.h>

#include <set>

#include "editor/shell/ProgramSettings.h"
#include "editor/tools_tone/GammaModel.h"
#include "editor/tools_retouch/ToolRegistry.h"
#include "tests/support/ServiceFakes.h"

TEST(Gamma, WeightOfTheValue) {
  // The range 20 .. 500 is mapped to 0 .. 256 as (value - 20) * 256 / 480 and cut to a whole
  // number: 21 gives 0.53, so 0, and 22 gives 1.07, so 1.
  const std::pair<int, int> cases[] = {{20, 0}, {500, 256}, {260, 128}, {21, 0}, {22, 1}};
  for (auto [value, weight] : cases) EXPECT_EQ(GammaWeight(value), weight) << value;
}

TEST(GammaModel, TypedTextSliderResetAndModes) {
  CGammaModel m;
  EXPECT_EQ(m.SliderPos(), 420);  // 520 - 100
  struct Case {
    int mode;
    const char* text;
    bool taken;
    int value;
  } cases[] = {
      {0, "2", true, 200},    {0, "0.1", false, 100}, {0, "5", true, 500},   {0, "5.01", false, 100},
      {0, "0.2", true, 20},   {0, "abc", false, 100}, {1, "256", true, 500}, {1, "257", false, 20},
      {2, "128", true, 260},  {1, "", true, 20},      {2, "-1", false, 20},
  };
  // Mode 0 takes a gamma of 0.2 .. 5 and stores it times 100. Modes 1 and 2 take a weight of 0 ..
  // 256, so 128 becomes 20 + 128 * 480 / 256 = 260, and an empty text counts as 0. After a
  // rejected text the value is the mode's neutral one, 100 or 20, and not that of the case before.
  for (const Case& c : cases) {
    m.SetMode(c.mode);
    EXPECT_EQ(m.OnEdit(c.text), c.taken) << c.mode << " '" << c.text << "'";
    EXPECT_EQ(m.values.value, c.value) << c.mode << " '" << c.text << "'";
  }
  m.SetMode(0);
  // The slider runs against the value: 520 - 220 = 300.
  m.OnSlider(220);
  EXPECT_EQ(m.values.value, 300);
  EXPECT_EQ(m.EditText(), "3.00");
  m.SetMode(1);  // a mode change returns to neutral
  EXPECT_EQ(m.values.value, 20);
  EXPECT_EQ(m.EditText(), "0");
  m.OnSlider(20);
  EXPECT_EQ(m.EditText(), "256");
  m.Reset();
  EXPECT_EQ(m.values.value, 20);
  m.SetMode(0);
  EXPECT_EQ(m.values.value, 100);
  EXPECT_EQ(m.EditText(), "1.00");
}

TEST(GammaModel, KeysFollowSaveSettings) {
  for (int save : {0, 1}) {
    testenv::RecordingStore store;
    CToolSettings settings(store, save);
    CGammaModel m;
    m.Load(settings);
    m.SetMode(2);
    m.OnEdit("100");
    m.preDiv = 77;
    ASSERT_TRUE(m.Save(settings));
    std::set<std::string> written;
    for (const auto& w : store.writes) written.insert(w.key);
    // Gamma and PreDiv are written only when settings are to be saved, GammaMode in both cases.
    EXPECT_EQ(written.count("Gamma"), size_t(save)) << save;
    EXPECT_EQ(written.count("PreDiv"), size_t(save));
    EXPECT_EQ(written.count("GammaMode"), 1u);

    CGammaModel again;
    again.Load(settings);
    EXPECT_EQ(again.values.mode, 2);  // the mode always comes back
    EXPECT_EQ(again.values.value, save ? 207 : 20);  // 20 + 187; else neutral in that mode
    EXPECT_EQ(again.preDiv, save ? 77 : 256);
  }
  // Out-of-range stored values are clamped into the table's range.
  testenv::RecordingStore store;
  store.WriteInt(CProgramSettings::kSection, "Gamma", 9000);
  store.WriteInt(CProgramSettings::kSection, "GammaMode", 7);
  CToolSettings settings(store, 1);
  CGammaModel m;
  m.Load(settings);
  EXPECT_EQ(m.values.value, 500);
  EXPECT_EQ(m.values.mode, 2);
}

// Every tool declaration linked into the program.
TEST(ToolTables, DefaultsInRangeNamesAndKeysUnique) {
  ASSERT_FALSE(AllTools().empty());
  std::set<std::string> names, keys, members;
  std::set<int> commands;
  for (const CToolInfo* tool : AllTools()) {
    if (tool->command != 0) {  // 0: run from steps only
      // insert().second is false for a value already in the set, so a duplicate fails here and in
      // the checks below.
      EXPECT_TRUE(commands.insert(tool->command).second) << tool->id;
      EXPECT_EQ(ToolForCommand(tool->command), tool);
    }
    if (*tool->scriptMember) {
      EXPECT_TRUE(members.insert(tool->scriptMember).second) << tool->id;
    }
    std::set<std::string> own;
    for (const ToolField* f : tool->Fields()) {
      SCOPED_TRACE(std::string(tool->id) + "." + f->name);
      EXPECT_LE(f->lo, f->def);
      EXPECT_LE(f->def, f->hi);
      EXPECT_TRUE(own.insert(f->name).second);
      EXPECT_EQ(tool->Find(f->name), f);
      // The PreDiv field is one object shared between tools, so its key would break the uniqueness
      // check below.
      if (f == &kPreDivField) continue;
      // A value no key keeps (a switch of one run) has no key.
      EXPECT_EQ(*f->key == 0, f->keep == KeepRule::Never);
      if (f->keep == KeepRule::Never) continue;
      EXPECT_TRUE(keys.insert(f->key).second);
      EXPECT_NE(std::string(f->key), "PreDiv");
    }
    // A tool declares a preview exactly when it has a PreDiv field.
    EXPECT_EQ(tool->preview, tool->Find("PreDiv") != nullptr) << tool->id;
  }
  // Defaults, clamping and the settings round trip of the typed table.
  GammaValues d = kGamma.Defaults();
  EXPECT_EQ(d.value, 100);
  EXPECT_EQ(d.mode, 0);
  GammaValues wild{-5, 99};
  kGamma.Clamp(wild);
  EXPECT_EQ(wild.value, 20);
  EXPECT_EQ(wild.mode, 2);
  testenv::RecordingStore store;
  CToolSettings on(store, 1);
  ASSERT_TRUE(kGamma.Save(GammaValues{321, 1}, on));
  const GammaValues back = kGamma.Load(on);
  EXPECT_EQ(back.value, 321);
  EXPECT_EQ(back.mode, 1);
  EXPECT_EQ(*kGamma.Member(d, "mode"), 0);
  // Member finds a field by its name and gives null for an unknown one.
  EXPECT_EQ(kGamma.Member(d, "nothing"), nullptr);
}
