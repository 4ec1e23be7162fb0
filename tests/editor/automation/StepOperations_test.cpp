/*
 * Runs single steps on generated pictures and compares the outcome with the image operation called
 * directly, so the numbers in a step's text are followed through to the pixels. In the image tests
 * RunStep parses the text and works on a StepState that owns a copy of the picture, while StepEnv
 * supplies settings and extensions. Batch and macro mode are told apart where they differ, in
 * resizing and in the logo. The EXIF test works on a JPEG in the temp folder instead and reads the
 * stored bytes back with exiftool.
 */
#include <gtest/gtest.h>

#include "editor/automation/ExtensionManager.h"
#include "editor/automation/StepRunner.h"
#include "editor/automation/StepTable.h"
#include "editor/browse/ImageCompose.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/tools_retouch/LogoModel.h"
#include "imagelib/ops/Dib24Work.h"
#include "imagelib/ops/RowParallel.h"
#include "tests/editor/automation/StepFixtures.h"
#include "tests/support/TestEnv.h"

using steptest::Pattern;
using steptest::SamePixels;

namespace {
// The stored bytes of an EXIF tag as exiftool's verbose dump shows them.
std::string ExifToolBytes(const std::string& path, const char* tagHex) {
  std::vector<uint8_t> out;
  // Problems come back as text in angle brackets, which equals none of the expected values, so the
  // comparison fails and shows the reason.
  if (testenv::RunTool({testenv::tools::kExiftool, "-v3", path}, &out) != 0) return "<exiftool failed>";
  const std::string text(out.begin(), out.end());
  const size_t tag = text.find(std::string("- Tag ") + tagHex + " (");
  if (tag == std::string::npos) return "<no tag>";
  // The byte count follows "- Tag 0x8298 (", which is 6 + 6 + 2 = 14 characters. The offset is
  // right only for a tag written with six characters.
  const int count = std::atoi(text.c_str() + tag + 14);
  std::string bytes;
  // line stands on the newline before a dump row, which is why the search for the row's end starts
  // one character further on.
  size_t line = text.find('\n', tag);
  while (line != std::string::npos && int(bytes.size()) < count) {
    const size_t colon = text.find(": ", line);
    const size_t end = text.find('\n', line + 1);
    // A colon beyond the end belongs to a later row, so the current row holds no bytes and the
    // dump is over.
    if (colon == std::string::npos || colon > end) break;
    // A byte is two hex digits and a blank, hence the steps of 3. A blank where a digit is due
    // marks the gap before the character column, and count ends the last row, so that column is
    // not read as bytes.
    for (size_t at = colon + 2; at + 1 < end && int(bytes.size()) < count && text[at] != ' ' ; at += 3)
      bytes += char(std::strtol(text.substr(at, 2).c_str(), nullptr, 16));
    line = end;
  }
  return bytes;
}

std::unique_ptr<CDib> RunOne(StepMode mode, int code, const std::string& text, const CDib& image, const StepEnv& env,
                          bool* ok = nullptr) {
  // The step gets a copy, so the caller's picture can still serve as reference. ok is set on
  // success and failure alike; the result is null on failure even if the state still holds an
  // image.
  StepState s;
  s.image = std::make_unique<CDib>(image);
  const bool done = RunStep(mode, code, text, s, env);
  if (ok) *ok = done;
  return done ? std::move(s.image) : nullptr;
}
}  // namespace

// Each step's result against the operation called directly on the same picture.
TEST(StepOperations, StepsCallTheirOperationWithTheTablesParameters) {
  // 37 pixels take 111 bytes, padded to 112 per row, so the rows only line up if the padding is
  // counted.
  const CDib src = Pattern(37, 23);
  CProgramSettings settings;
  StepEnv env;
  env.settings = &settings;
  using Direct = std::function<std::unique_ptr<CDib>(CDib24Work&, CDib&)>;
  struct Case {
    int code;
    int value;
    Direct direct;
  };
  // Sharpening splits at -64. From there up UnsharpMask gets the value plus 64 (-64 gives 0, -3
  // gives 61, 20 gives 84); below it Blur gets 2 for -65 and 7 for -70. Code 10 goes to GeoSharp
  // from 0 upward instead, with 5 passed on as 2. A left turn is Rotate270, because Rotate90 turns
  // right.
  const Case cases[] = {
      {10, -64, [](CDib24Work& o, CDib& d) { return o.UnsharpMask(d, 0, nullptr); }},
      {10, -65, [](CDib24Work& o, CDib& d) { return o.Blur(d, 2, nullptr); }},
      {10, 0, [](CDib24Work& o, CDib& d) { return o.GeoSharp(d, 0); }},
      {10, 5, [](CDib24Work& o, CDib& d) { return o.GeoSharp(d, 2); }},
      {10, -3, [](CDib24Work& o, CDib& d) { return o.UnsharpMask(d, 61, nullptr); }},
      {9, -70, [](CDib24Work& o, CDib& d) { return o.Blur(d, 7, nullptr); }},
      {9, 20, [](CDib24Work& o, CDib& d) { return o.UnsharpMask(d, 84, nullptr); }},
      {4, 30, [](CDib24Work& o, CDib& d) { return o.DeNoise(d, 30, nullptr); }},
      {2, 80, [](CDib24Work& o, CDib& d) { return o.ContrastUp(d, 80, nullptr); }},
      {29, 0, [](CDib24Work& o, CDib& d) { return o.Dark_Light(d, 20, 40, nullptr); }},
      {6, 0, [](CDib24Work& o, CDib& d) { return o.AdjustRGB(d, 138, 100, 128, nullptr); }},
      {0, 0, [](CDib24Work& o, CDib& d) { return o.Gamma(d, 1.25, nullptr); }},
      {0, 1, [](CDib24Work& o, CDib& d) { return o.Mult(d, 149, nullptr); }},
      {0, 2, [](CDib24Work& o, CDib& d) { return o.NegMult(d, 149, nullptr); }},
      {13, 0, [](CDib24Work& o, CDib& d) { return o.Rotate90(d); }},
      {12, 0, [](CDib24Work& o, CDib& d) { return o.Rotate270(d); }},
      {20, 0, [](CDib24Work&, CDib& d) {
         // The step gives a size but RECT holds edges, so width 10 and height 8 are added to the
         // corner: right 13, bottom 12.
         const RECT r{3, 4, 3 + 10, 4 + 8};
         return CopyImageRect(d, &r);
       }},
  };
  for (const Case& c : cases) {
    std::string text;
    // For gamma the row's value is the mode, which decides what the first number means: the factor
    // 1.25 in mode 0, the weight 149 in modes 1 and 2. Codes 29, 6 and 20 have fixed arguments
    // here and ignore value.
    switch (c.code) {
      case 0:
        text = c.value == 0 ? FormatStep(0, {1.25, 0}) : FormatStep(0, {149, c.value});
        break;
      case 29:
        text = FormatStep(29, {20, 40});
        break;
      case 6:
        text = FormatStep(6, {10, -28, 0});
        break;
      case 20:
        text = FormatStep(20, {3, 4, 10, 8});
        break;
      default:
        text = FormatStep(c.code, {c.value});
    }
    for (StepMode mode : {StepMode::Batch, StepMode::Macro}) {
      std::unique_ptr<CDib> got = RunOne(mode, c.code, text, src, env);
      // The operations take a picture that is not const, so each run gets a fresh copy.
      CDib copy(src);
      CDib24Work ops;
      std::unique_ptr<CDib> want = c.direct(ops, copy);
      ASSERT_TRUE(got && want) << text;
      EXPECT_TRUE(SamePixels(*got, *want)) << text;
    }
  }
}

TEST(StepOperations, ResizeTurnsToTheOrientationOnlyInTheBatch) {
  CProgramSettings settings;
  StepEnv env;
  env.settings = &settings;
  struct Case {
    int w0, h0;
    const char* text;
    int batchW, batchH, macroW, macroH;
  };
  // For a portrait picture the batch swaps the two sides, so 1200 x 1600 turns 800 x 600 into 600
  // x 800; the macro takes the numbers as they stand. A side of 0 follows from the proportions:
  // 1000 x 500 at height 300 gives the width 300 * 1000 / 500 = 600.
  const Case cases[] = {
      {1200, 1600, "Resizing 800 600", 600, 800, 800, 600},
      {1000, 500, "Resizing 0 300", 600, 300, 600, 300},
      {1000, 500, "Resizing 400 0", 400, 200, 400, 200},
  };
  for (const Case& c : cases) {
    const CDib src = Pattern(c.w0, c.h0);
    std::unique_ptr<CDib> batch = RunOne(StepMode::Batch, 11, c.text, src, env);
    std::unique_ptr<CDib> macro = RunOne(StepMode::Macro, 11, c.text, src, env);
    ASSERT_TRUE(batch && macro) << c.text;
    EXPECT_EQ(batch->Width(), c.batchW) << c.text;
    EXPECT_EQ(batch->Lines(), c.batchH) << c.text;
    EXPECT_EQ(macro->Width(), c.macroW) << c.text;
    EXPECT_EQ(macro->Lines(), c.macroH) << c.text;
    CDib copy(src);
    CDib24Work ops;
    // The modes also scale differently: the macro matches HQScale, the batch the filter chosen by
    // ScaleMode in the settings.
    std::unique_ptr<CDib> hq = ops.HQScale(copy, c.macroW, c.macroH, 0);
    std::unique_ptr<CDib> filtered = ScaleWithFilter(copy, c.batchW, c.batchH, settings.ScaleMode, 0);
    ASSERT_TRUE(hq && filtered);
    EXPECT_TRUE(SamePixels(*macro, *hq)) << c.text;
    EXPECT_TRUE(SamePixels(*batch, *filtered)) << c.text;
  }
}

TEST(StepOperations, ResolutionFromTheLongestSide) {
  StepEnv env;
  struct Case {
    int w, h;
    const char* text;
    bool ok;
    int dpi;
  };
  // 25.4 cm are 10 inches, so 3000 pixels along the longest side give 300 dpi, whether that side
  // is the width or the height. The value goes to both axes. A length of zero or less fails the
  // step.
  const Case cases[] = {
      {3000, 20, "longest side 25.4 cm", true, 300},
      {20, 3000, "longest side 25.40 cm", true, 300},
      {3000, 20, "longest side 0 cm", false, 0},
      {3000, 20, "longest side -2 cm", false, 0},
  };
  for (const Case& c : cases) {
    const CDib src = Pattern(c.w, c.h);
    bool ok = false;
    std::unique_ptr<CDib> got = RunOne(StepMode::Batch, 34, c.text, src, env, &ok);
    EXPECT_EQ(ok, c.ok) << c.text;
    if (!got) continue;
    EXPECT_EQ(got->m_DpiX, c.dpi);
    EXPECT_EQ(got->m_DpiY, c.dpi);
    // Only the resolution changes; the picture is not scaled.
    EXPECT_TRUE(SamePixels(*got, src));
  }
}

TEST(StepOperations, LogoOverlayBlendsWithOpacityTimes256Over100) {
  const CDib src = Pattern(120, 80);
  CDib logo = Pattern(30, 20);
  const std::string logoPath = testenv::TempPath("ops/logo.bmp");
  ASSERT_TRUE(logo.SaveFile(logoPath.c_str()));
  StepEnv env;
  // After the path come size, horizontal and vertical position and the opacity in percent.
  const std::string text = FormatStep(22, {logoPath, 25, 50, 10, 50, 0, 0, 0});
  std::unique_ptr<CDib> got = RunOne(StepMode::Batch, 22, text, src, env);
  ASSERT_TRUE(got);
  CDib copy(src);
  LogoValues lv;
  lv.size = 25;
  lv.hpos = 50;
  lv.vpos = 10;
  const RECT r = GetLogoRect(copy, logo, lv);
  // The opacity of 50 percent becomes 50 * 256 / 100 = 128.
  std::unique_ptr<CDib> want = BlendOverlay(copy, logo, &r, 128, -1, 0);
  ASSERT_TRUE(want);
  EXPECT_TRUE(SamePixels(*got, *want));
  // A logo that does not load fails the step; the macro skips the code.
  bool ok = true;
  EXPECT_FALSE(RunOne(StepMode::Batch, 22, FormatStep(22, {std::string("/no/such.bmp"), 25, 50, 10, 50, 0, 0, 0}), src,
                   env, &ok));
  EXPECT_FALSE(ok);
  // Skipping counts as success and hands back the picture unchanged, whereas the failure above
  // returns no image.
  std::unique_ptr<CDib> skipped = RunOne(StepMode::Macro, 22, text, src, env);
  ASSERT_TRUE(skipped);
  EXPECT_TRUE(SamePixels(*skipped, src));
}

TEST(StepOperations, ExifStepsWriteTheirBytes) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kExiftool);
  const std::string path = testenv::TempPath("ops/exif.jpg");
  CDib pic = Pattern(64, 48);
  ASSERT_TRUE(pic.SaveFile(path.c_str()));
  {
    // The saved picture is given an EXIF block first, because the steps do nothing without one.
    CExif made;
    ASSERT_TRUE(made.Create(path.c_str()));
    ASSERT_TRUE(made.Write(path.c_str()));
  }
  struct Case {
    int code;
    std::vector<StepArg> args;
    const char* tag;
    std::string bytes;
  };
  using namespace std::string_literals;
  const Case cases[] = {
      {18, {"A"s, ""s}, "0x8298", "A\0\0"s},
      {18, {""s, ""s}, "0x8298", "\0\0"s},
      {18, {""s, "Ed"s}, "0x8298", " \0Ed\0\0"s},
      {18, {"Ph"s, "Ed"s}, "0x8298", "Ph\0Ed\0\0"s},
      {33, {"a|b"s}, "0x9286", "ASCII\0\0\0a\r\nb\0"s},
      {17, {"Ann Example"s}, "0x013b", "Ann Example\0"s},
      {30, {"Lake"s}, "0x010e", "Lake\0"s},
  };
  for (const Case& c : cases) {
    // The rows share one file, so each later row runs on a block that earlier rows have already
    // changed.
    CExif exif;
    ASSERT_TRUE(exif.Read(path.c_str()));
    StepState s;
    s.exif = &exif;
    s.path = path;
    ASSERT_TRUE(RunStep(StepMode::Batch, c.code, FormatStep(c.code, c.args), s, StepEnv{})) << c.code;
    EXPECT_TRUE(s.exifChanged);
    // exiftool reads the file and not the object, so the changed block has to be written out
    // first.
    ASSERT_TRUE(exif.Write(path.c_str()));
    EXPECT_EQ(ExifToolBytes(path, c.tag), c.bytes) << c.code;
  }
  std::vector<uint8_t> comment;
  // This comes after the Artist and description rows, so it also shows that their writes kept the
  // comment.
  ASSERT_EQ(testenv::RunTool({testenv::tools::kExiftool, "-b", "-UserComment", path}, &comment), 0);
  EXPECT_EQ(std::string(comment.begin(), comment.end()), "a\r\nb");
  // Without an EXIF block the steps do nothing and succeed.
  StepState s;
  EXPECT_TRUE(RunStep(StepMode::Batch, 17, "Artist X", s, StepEnv{}));
  EXPECT_FALSE(s.exifChanged);
}

TEST(StepOperations, DravosStepRunsTheExtensionAndFailsWithoutIt) {
  const CDib src = Pattern(16, 10);
  StepEnv env;
  bool ok = true;
  EXPECT_FALSE(RunOne(StepMode::Macro, 32, "Dravos50", src, env, &ok));
  CExtensionManager manager;
  env.extensions = &manager;
  // A manager that has not scanned a folder fails the step just like a missing one.
  EXPECT_FALSE(RunOne(StepMode::Macro, 32, "Dravos50", src, env, &ok));
  // env points to the manager, so the scan takes effect without setting it again.
  ASSERT_EQ(manager.Scan(std::string(KALVERO_TEST_EXT_DIR) + "/good"), 4);
  std::unique_ptr<CDib> got = RunOne(StepMode::Macro, 32, "Dravos50", src, env, &ok);
  ASSERT_TRUE(got);
  CDib24Work ops;
  CDib copy(src);
  std::unique_ptr<CDib> want = ops.Negate(copy);
  EXPECT_TRUE(SamePixels(*got, *want));
}

// A row loop stopped by its sink in the middle of a step: the step fails and
// the image stays, whether the engine is Rastel's or the program's own.
TEST(StepOperations, StoppedRowLoopFailsTheStep) {
  // Answers each query with a stop, so a loop that asks is told to end at its first question.
  struct StopAll : rastel::RowSink {
    bool Stop() override { return true; }
  } stop;
  const CDib src = Pattern(640, 480);
  for (const auto& [code, text] : std::vector<std::pair<int, std::string>>{{24, "Zt519 100"}, {4, "Noisereduction 40"}}) {
    StepState s;
    s.image = std::make_unique<CDib>(src);
    // Installed after the picture is copied and removed at the end of each pass.
    const rastel::RowSinkScope scope(&stop);
    // Starts as true, so the false expected below can only come from RunStep; an exception would
    // leave it true and fail that check too.
    bool ran = true;
    EXPECT_NO_THROW(ran = RunStep(StepMode::Batch, code, text, s, StepEnv{})) << code;
    EXPECT_FALSE(ran) << code;
    // The state must still own its image with the old pixels, so a step may not put a partly
    // finished result in its place.
    ASSERT_TRUE(s.image) << code;
    EXPECT_TRUE(SamePixels(*s.image, src)) << code;
  }
}
