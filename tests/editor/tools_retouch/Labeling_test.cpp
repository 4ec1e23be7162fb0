#include "editor/tools_retouch/LabelingModel.h"

#include <gtest/gtest.h>

#include "editor/shell/ProgramSettings.h"
#include "editor/tools_retouch/LabelingLayout.h"
#include "tests/editor/shell/ImageFixtures.h"
#include "tests/editor/shell/ShellImageFixtures.h"
#include "tests/support/ServiceFakes.h"

namespace {
// Counts every read and write of section "Text".
class TextWatchStore : public testenv::RecordingStore {
 public:
  mutable int textReads = 0;
  int textWrites = 0;
  int GetInt(const std::string& s, const std::string& k, int def) const override {
    textReads += s == "Text";
    return RecordingStore::GetInt(s, k, def);
  }
  std::string GetString(const std::string& s, const std::string& k, const std::string& def) const override {
    textReads += s == "Text";
    return RecordingStore::GetString(s, k, def);
  }
  bool WriteInt(const std::string& s, const std::string& k, int v) override {
    textWrites += s == "Text";
    return RecordingStore::WriteInt(s, k, v);
  }
  bool WriteString(const std::string& s, const std::string& k, const std::string& v) override {
    textWrites += s == "Text";
    return RecordingStore::WriteString(s, k, v);
  }
};

std::string TaggedJpeg(const std::vector<std::string>& tags) {
  const std::string path = shelltest::FreshPath("label.jpg");
  EXPECT_TRUE(shelltest::MakeImage({"-size", "16x16", "xc:gray"}, path));
  EXPECT_TRUE(shelltest::Tag(path, tags));
  return path;
}
}  // namespace

TEST(LabelingModel, LinesWithoutBreaksCutAt259) {
  CLabelingModel m;
  m.useSettings = false;
  EXPECT_FALSE(m.Accept({""}, nullptr));  // an empty text stays open
  EXPECT_TRUE(m.lines.empty());
  m.values.text = "one\ntwo\nthree";
  ASSERT_TRUE(m.Accept({"one\r", "two", "three\n"}, nullptr));
  EXPECT_EQ(m.lines, (std::vector<std::string>{"one", "two", "three"}));
  CLabelingModel longLine;
  longLine.useSettings = false;
  longLine.values.text = std::string(300, 'x');
  ASSERT_TRUE(longLine.Accept({std::string(300, 'x')}, nullptr));
  ASSERT_EQ(longLine.lines.size(), 1u);
  EXPECT_EQ(longLine.lines[0], std::string(259, 'x'));
}

TEST(LabelingModel, SettingsOnlyWithUseSettingsInKeyOrder) {
  TextWatchStore store;
  CLabelingModel off;
  off.useSettings = false;
  off.values.text = "x";
  off.Load(store);
  ASSERT_TRUE(off.Accept({"x"}, &store));
  EXPECT_EQ(store.textReads, 0);
  EXPECT_EQ(store.textWrites, 0);

  CLabelingModel on;
  on.Load(store);
  EXPECT_GT(store.textReads, 0);
  EXPECT_TRUE(on.values.transparent);  // the stored default
  EXPECT_EQ(on.values.back, 0xFFFFFFu);
  EXPECT_EQ(on.values.face, "Arial");
  on.values.text = "Label";
  on.values.bold = true;
  on.values.transparent = false;
  ASSERT_TRUE(on.Accept({"Label"}, &store));
  std::vector<std::string> keys;
  for (const auto& w : store.writes) keys.push_back(w.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"Font", "Color", "BackColor", "Bold", "Italic", "Underline",
                                            "Transparent", "Text"}));
  CLabelingModel back;
  back.Load(store);
  EXPECT_TRUE(back.values.bold);
  EXPECT_FALSE(back.values.transparent);
  EXPECT_EQ(back.values.text, "Label");
}

TEST(LabelingModel, InsertTextsFromExifToolFixtures) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick, testenv::tools::kExiftool);
  const CProgramSettings settings;
  struct Case {
    std::vector<std::string> tags;
    CLabelingModel::Insert which;
    std::optional<std::string> want;
  } cases[] = {
      {{"-UserComment=plain words"}, CLabelingModel::Comment, "plain words"},
      {{"-UserComment=Grüße"}, CLabelingModel::Comment, std::nullopt},  // stored as UNICODE
      {{"-DateTimeOriginal=2021:03:07 09:05:00"}, CLabelingModel::Date, "7.3.2021 9:05"},
      {{"-ImageDescription=   "}, CLabelingModel::Description, std::nullopt},
      {{"-ImageDescription=At the lake"}, CLabelingModel::Description, "At the lake"},
      {{"-Artist=Ann Example"}, CLabelingModel::Artist, "Ann Example"},
      {{"-Artist=Ann Example"}, CLabelingModel::Copyright, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::string path = TaggedJpeg(c.tags);
    CLabelingModel m;
    m.ReadSource(path);
    EXPECT_EQ(m.sourceFile, path);
    EXPECT_TRUE(m.InsertEnabled()) << c.tags[0];
    EXPECT_EQ(m.InsertText(c.which, settings), c.want) << c.tags[0];
  }
  // The UNICODE code is really what exiftool wrote.
  const std::string uni = TaggedJpeg({"-UserComment=Grüße"});
  std::vector<uint8_t> out;
  testenv::RunTool({testenv::tools::kExiftool, "-b", "-UserComment", uni}, &out);
  EXPECT_FALSE(out.empty());
}

TEST(LabelingModel, InsertButtonsNeedExif) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick);
  const std::string bare = shelltest::FreshPath("bare.png");
  ASSERT_TRUE(shelltest::MakeImage({"-size", "8x8", "xc:red"}, bare));
  for (const std::string& path : {bare, std::string("/nonexistent/x.jpg")}) {
    CLabelingModel m;
    m.ReadSource(path);
    EXPECT_FALSE(m.InsertEnabled()) << path;
  }
  // An explicit source file wins over the current image.
  CLabelingModel m;
  m.sourceFile = bare;
  m.ReadSource("/other.jpg");
  EXPECT_EQ(m.sourceFile, bare);
}

TEST(LabelingLayout, SizeSearchStopsAndStartPlaces) {
  // A block of 10 x size pixels per unit of size into 100 x 50.
  int calls = 0;
  auto block = [&](int s) {
    ++calls;
    return plat::Size{10 * s, 2 * s};
  };
  EXPECT_EQ(SearchLabelSize(28, {100, 50}, block), 10);
  EXPECT_EQ(SearchLabelSize(8, {100, 50}, block), 8);  // fits at once
  calls = 0;
  EXPECT_EQ(SearchLabelSize(28, {3, 3}, block), kMinLabelSize);  // never fits: ends at the bound
  EXPECT_EQ(calls, 28 - kMinLabelSize + 1);
  const plat::Rect visible{10, 20, 110, 70};
  EXPECT_EQ(LabelStartRect({40, 10}, visible, {0, 0}, {10, 20}, true), (plat::Rect{40, 40, 80, 50}));
  EXPECT_EQ(LabelStartRect({40, 10}, visible, {5, 6}, {10, 20}, true), (plat::Rect{5, 6, 45, 16}));
  EXPECT_EQ(LabelStartRect({400, 10}, visible, {0, 0}, {10, 20}, false), (plat::Rect{10, 20, 410, 30}));
  EXPECT_EQ(LabelSizeAfter(80, 40, 28), 56);
  EXPECT_EQ(LabelSizeAfter(41, 40, 28), 28);
}

TEST(LabelingLayout, TransparentMixByTheMaskByte) {
  auto image = fixtures::Plain(6, 4, 0x102030);
  // Mask bytes 0, 128 and 255 across a 3 x 2 rectangle at (2, 1).
  const uint8_t mask[2][3 * 4] = {{0, 0, 0, 0, 128, 128, 128, 0, 255, 255, 255, 0},
                                  {0, 0, 0, 0, 128, 128, 128, 0, 255, 255, 255, 0}};
  ASSERT_TRUE(BlendTextMask(*image, {2, 1, 5, 3}, &mask[0][0], 12, 4, 0xF0E0D0));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) {
      uint32_t want = 0x102030;
      if (y >= 1 && y < 3 && x >= 2 && x < 5) {
        const int b = x == 2 ? 0 : x == 3 ? 128 : 255;
        auto mix = [&](int c, int p) { return uint32_t((b * c + p * (256 - b)) >> 8); };
        want = mix(0xD0, 0x30) | (mix(0xE0, 0x20) << 8) | (mix(0xF0, 0x10) << 16);
      }
      EXPECT_EQ(fixtures::At(*image, x, y), want) << x << "," << y;
    }
}
