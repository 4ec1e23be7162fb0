/*
 * Holds the text form of editing steps to fixed examples in both directions: arguments go in and
 * one line of text comes out, then such a line is parsed and checked on the way back. The table
 * tests start from a tool's values or hand-made arguments and go through FormatStep, ParseStep and
 * CheckStep, while the list tests work on whole sequences and their files. Steps are known by a
 * code from 0 to kStepCodes - 1, and the loops over that range make a new code fail until it has a
 * golden text here.
 */
#include <gtest/gtest.h>

#include <climits>
#include <fstream>

#include "editor/automation/StepList.h"
#include "editor/automation/StepTable.h"
#include "editor/shell/ToolParams.h"
#include "editor/tools_retouch/Copyright.h"
#include "editor/tools_retouch/LogoModel.h"
#include "editor/tools_tone/ColorAdjust.h"
#include "editor/tools_tone/Contrast.h"
#include "editor/tools_tone/DeNoise.h"
#include "editor/tools_tone/Gamma.h"
#include "editor/tools_tone/Saturation.h"
#include "editor/tools_tone/Sharp.h"
#include "editor/view/WhiteBalance.h"
#include "tests/support/TestEnv.h"

namespace {
std::string ReadText(const std::string& path) {
  // Binary mode keeps the line ends as they were written, so the comparison with "\n" would also
  // notice a "\r\n".
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The arguments of code's step from a tool's values, through the table.
template <class V>
std::vector<StepArg> FromTool(int code, const CToolDecl<V>& decl, V values, std::vector<StepArg> rest = {}) {
  // Strings that are still empty after the table has read the tool's values are filled from rest,
  // left to right; a string that already has text uses up nothing. For TextMix the first empty
  // string takes "Hello world" and the second "DejaVu Sans".
  std::vector<StepArg> args = StepArgsFromTool(code, decl, values);
  // r moves on only when a string is filled. Once rest is used up, further empty strings stay
  // empty; entries of rest that find no place are dropped.
  for (size_t i = 0, r = 0; i < args.size() && r < rest.size(); ++i)
    if (std::holds_alternative<std::string>(args[i]) && std::get<std::string>(args[i]).empty()) args[i] = rest[r++];
  return args;
}
}  // namespace

TEST(StepTable, EveryFieldOfAToolStepIsInTheToolsTable) {
  for (int code = 0; code < kStepCodes; ++code) {
    const StepDef* def = FindStepDef(code);
    // A null entry must end the test here, since the next lines read through def.
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->code, code);
    EXPECT_FALSE(StepName(code).empty()) << code;
    // An empty tool name marks a step that belongs to no tool, so there is nothing to look up.
    if (!*def->tool) continue;
    const CToolInfo* tool = StepTool(*def);
    ASSERT_NE(tool, nullptr) << code << " " << def->tool;
  }
  // The codes end at 34, so 35 and -1 are the nearest values outside on either side; both must
  // give null.
  EXPECT_EQ(FindStepDef(35), nullptr);
  EXPECT_EQ(FindStepDef(-1), nullptr);
  // The decode rule: only rotations, rename and the EXIF texts do without.
  for (int code = 0; code < kStepCodes; ++code) {
    const bool fileLevel = (code >= 12 && code <= 15) || code == 17 || code == 18 || code == 30 || code == 33;
    EXPECT_EQ(FindStepDef(code)->needsImage, !fileLevel) << code;
  }
}

// The text of every code, built from the tools' default values where a
// tool fills the step.
TEST(StepTable, GoldenTextOfEveryCode) {
  // Stands for a text argument that is present but empty. Convert written with it ends without a
  // trailing blank.
  const std::string none;
  struct Case {
    int code;
    std::vector<StepArg> args;
    const char* text;
  };
  // Mode 1 stores a whole weight instead of a factor with two decimals: GammaWeight turns the
  // value 300 into 149.
  GammaValues darken{300, 1};
  // Tool values centred on 128 are written as signed offsets: red 138 becomes 138 - 128 = 10,
  // green 100 becomes -28 and sharpness 200 becomes 72. An argument given as a string keeps its
  // characters, so code 34 writes "25,4" as it stands, whereas the number 25.4 gets two decimals
  // and a point.
  const Case cases[] = {
      {0, StepArgsFromTool(0, kGamma, kGamma.Defaults()), "Gamma-correction 1.00 0"},
      {0, {GammaWeight(darken.value), darken.mode}, "Gamma-correction 149 1"},
      {1, StepArgsFromTool(1, kContrast, kContrast.Defaults()), "Contrast linear 1.00"},
      {2, StepArgsFromTool(2, kContrast, kContrast.Defaults()), "Contrast Histogram-Equalisation 100"},
      {3, {}, "Contrast-automatic"},
      {4, StepArgsFromTool(4, kDeNoise, DeNoiseValues{40}), "Noisereduction 40"},
      {5, StepArgsFromTool(5, kSaturation, kSaturation.Defaults()), "Saturation 100"},
      {6, StepArgsFromTool(6, kColorAdjust, ColorAdjustValues{138, 100, 128, 0}), "Color-adjustment R10 G-28 B0"},
      {7, {}, "Negativ"},
      {8, StepArgsFromTool(8, kSharp, SharpValues{200, 1, 1, 1, 1}), "Softening/Sharpening Brightness 72"},
      {9, StepArgsFromTool(9, kSharp, SharpValues{100, 2, 1, 1, 1}), "Softening/Sharpening RGB -28"},
      {10, StepArgsFromTool(10, kSharp, kSharp.Defaults()), "Softening/Sharpening Deform 0"},
      {11, {800, 0}, "Resizing 800 0"},
      {12, {}, "rotate 90° left"},
      {13, {}, "rotate 90° right"},
      {14, {}, "rotate 180°"},
      {15, {std::string("IMG_%num3%")}, "Rename IMG_%num3%"},
      {16, {std::string(".png")}, "Convert .png"},
      {16, {none}, "Convert"},
      {17, {std::string("Ann Example")}, "Artist Ann Example"},
      {18, {std::string("A"), none}, "Copyright A|"},
      {18, {none, std::string("B C")}, "Copyright |B C"},
      {19, {}, "automatic Pincushion correction"},
      {20, {10, 20, 300, 200}, "Cut 10 20 300 200"},
      {21, FromTool(21, kCopyright, CopyrightValues{-12, "", nullptr}, {std::string("(c) me")}),
       "Copyright -12 (c) me"},
      {22, FromTool(22, kLogo, kLogo.Defaults(), {std::string("/p/logo.bmp")}),
       "LogoMix \"/p/logo.bmp\" 15 5 5 75 0 0 0"},
      {23, StepArgsFromTool(23, kWhiteBalance, WhiteBalanceValues{-3, 0, 7}), "Whitebalance R-3 G0 B7"},
      {24, {80}, "Zt519 80"},
      {25, FromTool(25, kLogo, kLogo.Defaults(), {std::string("Liberation Sans")}),
       "DatumMix 15 5 5 75 0 0 0 0 0 0 \"Liberation Sans\" 0 0 0"},
      {26, StepArgsFromTool(26, kSharp, SharpValues{150, 2, 1, 0, 1}),
       "Softening/Sharpening RGB channel 22 1 0 1"},
      {27, FromTool(27, kLogo, kLogo.Defaults(), {std::string("Hello world"), std::string("DejaVu Sans")}),
       "TextMix 15 5 5 75 0 0 0 0 0 \"Hello world\" \"DejaVu Sans\" 0 0 0"},
      {28, {std::string("/p/cam.spd")}, "StuckPixel \"/p/cam.spd\""},
      {29, StepArgsFromTool(29, kContrast, ContrastValues{100, 20, 30, 3}), "Contrast Shadow/Lights 20 30"},
      {30, {std::string("Lake at dawn")}, "Image-description Lake at dawn"},
      {31, StepArgsFromTool(31, kContrast, ContrastValues{60, 20, 30, 4}), "Contrast-masking 60 20 30"},
      {32, {}, "Dravos50"},
      {33, {std::string("a|b")}, "Comment a|b"},
      {34, {std::string("25,4")}, "longest side 25,4 cm"},
      {34, {25.4}, "longest side 25.40 cm"},
  };
  // Marks the codes that have at least one row, so the last loop can name a code that was added to
  // the table without a golden text.
  bool seen[kStepCodes] = {};
  for (const Case& c : cases) {
    EXPECT_EQ(FormatStep(c.code, c.args), c.text) << c.code;
    seen[c.code] = true;
  }
  for (int code = 0; code < kStepCodes; ++code) EXPECT_TRUE(seen[code]) << code;
}

TEST(StepTable, ParsingReadsBackWhatTheWriterWrote) {
  struct Case {
    int code;
    const char* text;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {0, "Gamma-correction 1.25 0", {"1.25", "0"}},
      {0, "Gamma-correction 0.80", {"0.80", ""}},  // mode missing reads 0
      {6, "Color-adjustment R10 G-28 B0", {"10", "-28", "0"}},
      {18, "Copyright A|", {"A", ""}},
      {18, "Copyright |B C", {"", "B C"}},
      {18, "Copyright A B|C|D", {"A B", "C|D"}},
      {21, "Copyright -12  two  blanks", {"-12", "two  blanks"}},
      {26, "Softening/Sharpening RGB channel 22 1 0 1", {"22", "1", "0", "1"}},
      {27, "TextMix 1 2 3 4 5 6 7 8 0 \"a b\" \"F\" 1 0 1",
       {"1", "2", "3", "4", "5", "6", "7", "8", "0", "a b", "F", "1", "0", "1"}},
      {31, "Contrast-masking 60 20 30", {"60", "20", "30"}},
      {34, "longest side 25.4 cm", {"25.4"}},
  };
  for (const Case& c : cases) {
    const std::vector<StepValue> v = ParseStep(c.code, c.text);
    // The counts must match before the loop indexes both lists. A field left out still takes its
    // place, as an empty text.
    ASSERT_EQ(v.size(), c.fields.size()) << c.text;
    for (size_t i = 0; i < v.size(); ++i) EXPECT_EQ(v[i].text, c.fields[i]) << c.text << " field " << i;
  }
  // Besides its text a value carries the number read from it, in num for whole numbers and in real
  // for fractions.
  std::vector<StepValue> v = ParseStep(6, "Color-adjustment R10 G-28 B0");
  EXPECT_EQ(v[1].num, -28);
  v = ParseStep(34, "longest side 25.4 cm");
  EXPECT_DOUBLE_EQ(v[0].real, 25.4);
  // The C locale whatever the process's numeric locale.
  if (testenv::UseDecimalComma()) {
    // Both directions run while the comma locale is active. The locale is set back before the
    // results are compared, so later tests do not inherit it.
    const std::string text = FormatStep(0, {1.25, 0});
    v = ParseStep(0, text);
    setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(text, "Gamma-correction 1.25 0");
    EXPECT_DOUBLE_EQ(v[0].real, 1.25);
  }
}

// Adding a code that is already in the list replaces its text and keeps its place: the gamma step
// stays at index 0 with 0.80, and Rename stays at 1.
TEST(StepList, OneStepPerCodeAtItsFirstPlace) {
  CStepList list;
  list.AddStep(0, "Gamma-correction 1.20 0");
  list.AddStep(15, "Rename IMG_%num3%");
  list.AddStep(0, "Gamma-correction 0.80 0");
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Steps()[0], (Step{0, "Gamma-correction 0.80 0"}));
  EXPECT_EQ(list.Steps()[1].code, 15);
  EXPECT_EQ(list.FindStep(15), 1);
  EXPECT_EQ(list.FindStep(7), -1);
  std::string text;
  int code = -1;
  // With two steps the valid indexes are 0 and 1, so 2 is the first one refused.
  EXPECT_FALSE(list.GetStep(2, text, code));
  EXPECT_TRUE(list.GetStep(1, text, code));
  EXPECT_EQ(code, 15);
  // Moving the first up and the last down change nothing.
  EXPECT_EQ(list.Up(0), 0);
  EXPECT_EQ(list.Down(1), 1);
  EXPECT_EQ(list.Steps()[0].code, 0);
  // Down(0) swaps the two steps and returns the moved step's new index, 1; Up(1) undoes it. At the
  // edges above, the index passed in comes back.
  EXPECT_EQ(list.Down(0), 1);
  EXPECT_EQ(list.Steps()[0].code, 15);
  EXPECT_EQ(list.Up(1), 0);
  EXPECT_EQ(list.Steps()[0].code, 0);
  // A refused index leaves the list alone, so there are still two steps for the next call and one
  // after it.
  EXPECT_FALSE(list.Delete(5));
  EXPECT_TRUE(list.Delete(0));
  EXPECT_EQ(list.Count(), 1);
}

// Save writes code, blank, text and newline for each step, and Load must turn that back into equal
// steps. Load also takes other encodings and line ends, but one bad line refuses the whole file.
TEST(StepList, FileRoundTripAndForeignFiles) {
  CStepList list;
  list.AddStep(0, "Gamma-correction 1.20 0");
  list.AddStep(13, "rotate 90° right");
  list.AddStep(33, "Comment a|b");
  const std::string path = testenv::TempPath("steps/three.txt");
  ASSERT_TRUE(list.Save(path));
  EXPECT_EQ(ReadText(path), "0 Gamma-correction 1.20 0\n13 rotate 90° right\n33 Comment a|b\n");
  CStepList back;
  ASSERT_TRUE(back.Load(path));
  EXPECT_EQ(back.Steps(), list.Steps());

  struct Case {
    const char* name;
    std::string bytes;
    std::vector<Step> steps;  // empty: refused
    const char* line;         // the line a refusal names
  };
  // Gives a line of more than 300 characters, which a reader with a 256-byte line buffer would
  // cut.
  const std::string longText = "Artist " + std::string(300, 'x');
  // Bytes that are not valid UTF-8 are read as Windows-1252: 0xB0 becomes the degree sign, 0x84
  // and 0x93 the quotation marks, 0x80 the euro sign. Loading keeps a code that occurs twice,
  // unlike AddStep. The values are checked too, so a strength of 400 or a missing height refuses
  // the file with its line number.
  const Case cases[] = {
      {"latin1.txt", "14 rotate 180\xB0\r\n", {{14, "rotate 180°"}}, nullptr},
      {"cp1252.txt", "17 \x84Zo\xEB\x93 \x80\r\n", {{17, "„Zoë“ €"}}, nullptr},
      {"twice.txt", "0 Gamma-correction 1.10 0\n0 Gamma-correction 0.90 0\n",
       {{0, "Gamma-correction 1.10 0"}, {0, "Gamma-correction 0.90 0"}}, nullptr},
      {"empty-lines.txt", "\n3 Contrast-automatic\n\n", {{3, "Contrast-automatic"}}, nullptr},
      {"long.txt", "17 " + longText + "\n", {{17, longText}}, nullptr},
      {"nocode.txt", "3 Contrast-automatic\nhello\n", {}, "line 2"},
      {"high.txt", "35 Something\n", {}, "line 1"},
      {"notext.txt", "7\n", {}, "line 1"},
      {"tab.txt", "11\tResizing 16 12\n", {{11, "Resizing 16 12"}}, nullptr},
      {"truncated.txt", "3 Contrast-automatic\n11 Resizing 16\n", {}, "line 2: the value \"height\" is missing"},
      {"range.txt", "24 Zt519 400\n", {}, "line 1: the value \"strength\" is out of range"},
  };
  for (const Case& c : cases) {
    const std::string file = testenv::WriteTemp(std::string("steps/") + c.name,
                                                std::vector<uint8_t>(c.bytes.begin(), c.bytes.end()));
    // Starts with the three steps from above: a refused file must leave them as they are, and an
    // accepted one must replace them, not add to them.
    CStepList l = list;
    std::string why;
    // An empty list of steps marks a refusal. Such a row has to name a line, because find must not
    // be given a null pointer.
    if (c.steps.empty()) {
      EXPECT_FALSE(l.Load(file, &why)) << c.name;
      EXPECT_NE(why.find(c.line), std::string::npos) << why;
      EXPECT_EQ(l.Steps(), list.Steps()) << c.name;
    } else {
      EXPECT_TRUE(l.Load(file, &why)) << c.name << why;
      EXPECT_EQ(l.Steps(), c.steps) << c.name;
    }
  }
  // A file that is not there counts as refused as well, and back keeps its three steps.
  EXPECT_FALSE(back.Load(testenv::TempPath("steps/missing.txt")));
  EXPECT_EQ(back.Count(), 3);
  EXPECT_FALSE(list.Save(testenv::TempPath("steps/no-such-folder") + "/x/y.txt"));
}

// Every number field at the ends of its range passes the check, one step
// beyond either end fails it; a field left out fails unless it may be.
TEST(StepTable, EveryNumberIsCheckedAgainstItsDeclaredRange) {
  for (int code = 0; code < kStepCodes; ++code) {
    const StepDef& def = *FindStepDef(code);
    // Holds a valid argument for each field, the low end for numbers and "x" for texts. The loops
    // below change one field at a time, so a failure points at that field.
    std::vector<StepArg> base;
    std::vector<double> lo(def.fields.size()), hi(def.fields.size());
    for (size_t i = 0; i < def.fields.size(); ++i) {
      const StepField& f = def.fields[i];
      StepFieldRange(def, f, lo[i], hi[i]);
      if (f.form == StepForm::Int || f.form == StepForm::Lettered) {
        ASSERT_LT(lo[i], hi[i]) << code << " " << f.name;
        base.emplace_back(int(lo[i]));
      } else if (f.form == StepForm::Real) {
        ASSERT_LT(lo[i], hi[i]) << code << " " << f.name;
        base.emplace_back(lo[i]);
      } else {
        base.emplace_back(std::string("x"));
      }
    }
    // The base itself has to pass, otherwise the failures expected below would prove nothing.
    EXPECT_EQ(CheckStep(code, FormatStep(code, base)), "") << FormatStep(code, base);
    for (size_t i = 0; i < def.fields.size(); ++i) {
      const StepField& f = def.fields[i];
      const bool real = f.form == StepForm::Real;
      if (f.form != StepForm::Int && f.form != StepForm::Lettered && !real) continue;
      // Reals are written with two decimals, so 0.01 is the smallest step that is sure to show in
      // the text; a smaller one could round back into the range.
      const double step = real ? 0.01 : 1;
      for (const double value : {lo[i], hi[i], lo[i] - step, hi[i] + step}) {
        // Where a range reaches the limits of int, the value one step beyond does not fit, and
        // converting it below would be undefined.
        if (value < INT_MIN || value > INT_MAX) continue;
        std::vector<StepArg> args = base;
        args[i] = real ? StepArg(value) : StepArg(int(value));
        const std::string text = FormatStep(code, args);
        const bool inside = value >= lo[i] && value <= hi[i];
        EXPECT_EQ(CheckStep(code, text).empty(), inside) << text;
      }
      // Keeps the arguments before field i, so that field is the first one missing: for Resizing
      // and i = 1 only the width is left.
      std::vector<StepArg> cut(base.begin(), base.begin() + long(i));
      if (!f.optional) {
        EXPECT_NE(CheckStep(code, FormatStep(code, cut)), "") << FormatStep(code, cut);
      }
    }
  }
  EXPECT_NE(CheckStep(35, "Something"), "");
  // Gamma's factor modes hold the factor of the tool's range (0 to 256).
  EXPECT_EQ(CheckStep(0, "Gamma-correction 256 2"), "");
  // 256 is the top of the range and still passes, so 257 is the first whole factor refused.
  EXPECT_NE(CheckStep(0, "Gamma-correction 257 1"), "");
  EXPECT_EQ(CheckStep(0, "Gamma-correction 0.80"), "");  // the mode may be left out
}

TEST(StepTable, ATextThatIsNoNumberOrIsCutShortFails) {
  // A number fails when it is missing, has letters after its digits ("12x"), does not fit an int
  // (99999999999) or is nan or inf. A wrong letter, X in place of G, and a quote that is not
  // closed fail too. "25,4" is refused here although FormatStep writes it when given it as a
  // string.
  const std::pair<int, const char*> bad[] = {
      {11, "Resizing 16"},
      {11, "Resizing 16 abc"},
      {11, "Resizing 16 12x"},
      {11, "Resizing 99999999999 12"},
      {0, "Gamma-correction nan 0"},
      {0, "Gamma-correction inf 0"},
      {1, "Contrast linear 1e300"},
      {6, "Color-adjustment R10 X5 B0"},
      {20, "Cut 1 2 3"},
      {22, "LogoMix \"/p/logo.bmp 15 5 5 75 0 0 0"},
      {34, "longest side 25,4 cm"},
  };
  for (const auto& [code, text] : bad) EXPECT_NE(CheckStep(code, text), "") << text;
  // 16 is taken as the width, so the message must name the height as the missing value.
  EXPECT_NE(CheckStep(11, "Resizing 16").find("\"height\" is missing"), std::string::npos);
  // Tabs separate fields just as blanks do.
  EXPECT_EQ(CheckStep(11, "Resizing\t16\t12"), "");
}
