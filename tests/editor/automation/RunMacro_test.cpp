#include "editor/automation/RunMacro.h"

#include <gtest/gtest.h>

#include <atomic>

#include "editor/automation/StepList.h"
#include "editor/automation/StepTable.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/view/ImageDocument.h"
#include "imagelib/ops/Dib24Work.h"
#include "tests/editor/automation/StepFixtures.h"
#include "tests/support/TestEnv.h"

using steptest::Pattern;
using steptest::SamePixels;

namespace {
std::string Macro(const std::string& name, const std::string& text) {
  return testenv::WriteTemp("macros/" + name + ".kxm", std::vector<uint8_t>(text.begin(), text.end()));
}

std::string TopUndo(const CImageDocument& doc) {
  char text[256] = "";
  return doc.m_Undo.CanUndo(nullptr, text) ? std::string(text) : std::string("<none>");
}
}  // namespace

TEST(RunMacro, AppliesTheImageStepsAsOneUndoStep) {
  CStepList list;
  list.AddStep(0, FormatStep(0, {1.3, 0}));
  list.AddStep(17, FormatStep(17, {std::string("Ann")}));
  const std::string path = testenv::TempPath("macros/gamma-artist.kxm");
  ASSERT_TRUE(list.Save(path));

  CImageDocument doc;
  doc.m_Image.Copy(Pattern(40, 30));
  const CDib before(doc.m_Image);
  CProgramSettings settings;
  StepEnv env;
  env.settings = &settings;
  ASSERT_TRUE(ApplyMacro(doc, path, env, nullptr));
  CDib24Work ops;
  CDib copy(before);
  std::unique_ptr<CDib> gamma = ops.Gamma(copy, 1.3, nullptr);
  EXPECT_TRUE(SamePixels(doc.m_Image, *gamma));
  EXPECT_TRUE(doc.m_bModified);
  EXPECT_EQ(TopUndo(doc), "Macro");
  EXPECT_EQ(doc.m_Undo.UndoCount(), 1);
  ASSERT_TRUE(doc.Undo());
  EXPECT_TRUE(SamePixels(doc.m_Image, before));
}

TEST(RunMacro, SkippedCodesGiveAnUnchangedCopy) {
  const std::string path = Macro("skipped", "15 Rename x\n16 Convert .png\n7 Negativ\n40 Future step\n1234 Later 1\n");
  CImageDocument doc;
  doc.m_Image.Copy(Pattern(20, 10));
  const CDib before(doc.m_Image);
  ASSERT_TRUE(ApplyMacro(doc, path, StepEnv{}, nullptr));
  EXPECT_TRUE(SamePixels(doc.m_Image, before));
  EXPECT_EQ(doc.m_Undo.UndoCount(), 1);
}

TEST(RunMacro, AFailingLineLeavesTheImageAndIsNamed) {
  struct Case {
    const char* name;
    const char* text;
    const char* line;
  };
  const Case cases[] = {
      {"noblank", "0 Gamma-correction 1.20 0\n3\n", "line 2"},
      // The line end of the last step ends the file; a further one is an empty step line.
      {"emptylast", "0 Gamma-correction 1.20 0\n\n", "line 2: an empty line"},
      {"emptycrlf", "0 Gamma-correction 1.20 0\r\n\r\n", "line 2: an empty line"},
      {"emptymiddle", "0 Gamma-correction 1.20 0\n\n3 Contrast-automatic\n", "line 2: an empty line"},
      {"noword", "0 Gamma-correction 1.20 0\nGamma-correction 1.2 0\n", "line 2"},
      {"failing", "34 longest side 0 cm\n", "line 1"},
      {"nodravos", "3 Contrast-automatic\n32 Dravos50\n", "line 2"},
      {"truncated", "11 Resizing 16\n", "line 1: the value \"height\" is missing"},
      // Values the operations can't take: refused before any arithmetic.
      {"hugeresize", "11 Resizing 2000000000 2000000000\n", "line 1: the value \"width\" is out of range"},
      {"wideresize", "11 Resizing 65535 0\n", "line 1: the step failed"},
      {"factor", "0 Gamma-correction 1e12 1\n", "line 1: the value \"value\" is out of range"},
      {"linear", "1 Contrast linear 1e300\n", "line 1: the value \"value\" is out of range"},
      {"zt519", "24 Zt519 2000000000\n", "line 1: the value \"strength\" is out of range"},
      {"mask", "31 Contrast-masking 2147483647 0 0\n", "line 1: the value \"value\" is out of range"},
      {"longest", "34 longest side 0.0000001 cm\n", "line 1: the value \"length\" is out of range"},
      {"watermark", "21 Copyright 2147483647 x\n", "line 1: the value \"strength\" is out of range"},
  };
  for (const Case& c : cases) {
    const std::string path = Macro(c.name, c.text);
    CImageDocument doc;
    doc.m_Image.Copy(Pattern(20, 10));
    const CDib before(doc.m_Image);
    std::string why;
    EXPECT_FALSE(ApplyMacro(doc, path, StepEnv{}, nullptr, &why)) << c.name;
    EXPECT_NE(why.find(c.line), std::string::npos) << why;
    EXPECT_TRUE(SamePixels(doc.m_Image, before)) << c.name;
    EXPECT_EQ(doc.m_Undo.UndoCount(), 0) << c.name;
    EXPECT_FALSE(doc.m_bModified) << c.name;
  }
  CImageDocument doc;
  doc.m_Image.Copy(Pattern(4, 4));
  EXPECT_FALSE(ApplyMacro(doc, testenv::TempPath("macros/none.kxm"), StepEnv{}, nullptr));
}

TEST(RunMacro, TheGivenImageIsNeverChanged) {
  const std::string path = Macro("dpi", "34 longest side 2.54 cm\n");
  CDib image = Pattern(300, 20);
  image.m_DpiX = image.m_DpiY = 72;
  const CDib before(image);
  std::unique_ptr<CDib> out = RunMacroFile(image, path, "", StepEnv{}, nullptr);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->m_DpiX, 300);
  EXPECT_EQ(image.m_DpiX, 72);
  EXPECT_TRUE(SamePixels(image, before));
  EXPECT_NE(out->Adr(), image.Adr());
}

TEST(RunMacro, ATabMaySeparateTheCodeFromTheText) {
  const std::string path = Macro("tab", "11\tResizing 16 12\n");
  CImageDocument doc;
  doc.m_Image.Copy(Pattern(40, 30));
  std::string why;
  ASSERT_TRUE(ApplyMacro(doc, path, StepEnv{}, nullptr, &why)) << why;
  EXPECT_EQ(doc.m_Image.Width(), 16);
  EXPECT_EQ(doc.m_Image.Lines(), 12);
}

TEST(RunMacro, AMillionStepsCanBeStopped) {
  std::string text;
  for (int i = 0; i < 1000000; ++i) text += "3 Contrast-automatic\n";
  const std::string path = Macro("million", text);
  CDib image = Pattern(8, 8);
  std::atomic<bool> stop{false};
  StepEnv env;
  env.cancel = &stop;
  size_t last = 0;
  std::string why;
  std::unique_ptr<CDib> out = RunMacroFile(image, path, "", env, nullptr, &why, [&](size_t done, size_t total) {
    EXPECT_EQ(total, 1000000u);
    last = done;
    if (done == 1000) stop = true;
  });
  EXPECT_FALSE(out);
  EXPECT_EQ(last, 1000u);
  EXPECT_NE(why.find("line 1001: stopped"), std::string::npos) << why;
}
