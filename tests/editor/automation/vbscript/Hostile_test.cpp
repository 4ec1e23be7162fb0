// Hostile scripts end with an error, never with a crash or unbounded
// memory: deep nesting, endless recursion, huge arrays, endless string
// growth, arrays changed while an element is passed by reference.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "editor/automation/vbscript/Variant.h"
#include "tests/editor/automation/vbscript/ScriptRun.h"

namespace {

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(VbsHostile, EndWithTheirError) {
  struct Row {
    std::string script;
    int number;
  };
  const Row rows[] = {
      {"x = " + Repeat("(", 100000) + "1" + Repeat(")", 100000), 28},
      {"x = " + Repeat("-", 100000) + "1", 28},
      {"x = " + Repeat("Not ", 100000) + "1", 28},
      {Repeat("If True Then\n", 20000), 28},
      {"x = 1" + Repeat(" + 1", 200000), 28},
      {"x = a" + Repeat(".b", 200000), 28},
      {"x = a" + Repeat("(1)", 200000), 28},
      {Repeat("If True Then ", 100000) + "x = 1", 28},
      {Repeat("Do\n", 20000), 28},
      {"Sub R(): R: End Sub\nR", 28},
      {"Function F(n): F = F(n + 1) + 1: End Function\nx = F(1)", 28},
      {"Sub A(x): B x: End Sub\nSub B(y): A y: End Sub\nA 1", 28},
      {"ReDim a(100000000)", 7},
      {"ReDim a(10000, 10000)", 7},
      {"ReDim a(2147483647)", 7},
      {"ReDim a(" + Repeat("2, ", 59) + "2)", 7},
      {"Dim a(1000): ReDim b(100000)\nFor i = 0 To 1000: a(i) = b: b(0) = i: Next", 7},
      {"s = \"x\": Do: s = s & s: Loop", 14},
      {"s = \"x\": Do: s = \"\" & s & s: Loop", 14},
      {"s = \"x\": Do: s = s + s: Loop", 14},
      {"ReDim a(3)\nSub S(x): ReDim a(10): x = 1: End Sub\nS a(1)", 10},
      {"ReDim a(3)\nSub S(x): Erase a: x = 1: End Sub\nS a(1)", 10},
      {"ReDim a(3)\nFunction F(): ReDim a(0): F = 1: End Function\na(F()) = 5", 10},
      {"ReDim a(3)\nFunction F(): a = 0: F = 1: End Function\na(F()) = 5", 10},
      {"ReDim a(3)\nSub S(x): a = 5: x = 1: End Sub\nS a(1)", 10},
      {"ReDim a(3)\nSub S(x, y): x = 5: y = 1: End Sub\nS a, a(1)", 10},
      {"ReDim a(" + Repeat("0, ", 60) + "0)", 9},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.script.substr(0, 80));
    vbs::test::Outcome o = vbs::test::RunScript(row.script);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.error.number, row.number) << o.error.description;
    EXPECT_EQ(vbs::LiveArrayElements(), 0);
  }
}

TEST(VbsHostile, DeepRecursionIsResumedByTheCaller) {
  vbs::test::Outcome o = vbs::test::RunScript(
      "Dim r\nSub Rec(): Rec: End Sub\nOn Error Resume Next\nRec\nr = Err.Number & \" \" & Err.Description");
  ASSERT_TRUE(o.ok) << o.error.description;
  EXPECT_EQ(vbs::test::Describe(o.r), "28 Out of stack space");
}

TEST(VbsHostile, ArraysChangedWhileInUse) {
  const vbs::test::ScriptResult rows[] = {
      // A copy made while an element goes by reference does not see the write.
      {"Dim r\nReDim a(3)\nSub S(x): b = a: x = 7: r = a(1) & \"/\" & b(1): End Sub\nS a(1)", "7/"},
      {"ReDim a(2): a(0) = 1: a(1) = 2: a(2) = 3\nFor Each x In a: ReDim a(100000): r = r + x: Next", "6"},
      {"ReDim a(2): a(0) = 1: a(1) = 2: a(2) = 3\nFor Each x In a: Erase a: r = r + x: Next", "6"},
      // Arrays nested 200,000 deep are freed without running out of stack.
      {"ReDim a(0)\nFor i = 1 To 200000: a(0) = a: Next: r = 1", "1"},
  };
  vbs::test::ExpectResults(rows);
}

// 190 nested blocks run; 300 are refused.
TEST(VbsHostile, NestingUpToTheCap) {
  std::string loops;
  for (int i = 0; i < 150; ++i) loops += "For i" + std::to_string(i) + " = 1 To 1\nIf True Then\n";
  loops += "r = 1\n";
  for (int i = 0; i < 150; ++i) loops += "End If\nNext\n";
  vbs::test::Outcome o = vbs::test::RunScript(loops);
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.error.number, 28);
  std::string ifs;
  for (int i = 0; i < 190; ++i) ifs += "If True Then\n";
  ifs += "r = " + std::string(5, '(') + "1" + std::string(5, ')') + "\n";
  for (int i = 0; i < 190; ++i) ifs += "End If\n";
  o = vbs::test::RunScript(ifs);
  ASSERT_TRUE(o.ok) << o.error.description;
  EXPECT_EQ(vbs::test::Describe(o.r), "1");
}

// The cap of 200 exactly: the global code, each block and the expression
// count one. 198 blocks or parentheses around an assignment compile, 199
// do not.
TEST(VbsHostile, NestingAtTheCapAndOneAbove) {
  auto ifs = [](int n) { return Repeat("If True Then\n", n) + "r = 1\n" + Repeat("End If\n", n); };
  auto parens = [](int n) { return "r = " + Repeat("(", n) + "1" + Repeat(")", n); };
  auto loops = [](int n) { return Repeat("Do\n", n) + "r = 1\n" + Repeat("Loop Until True\n", n); };
  for (const auto& make : {std::function<std::string(int)>(ifs), std::function<std::string(int)>(parens),
                           std::function<std::string(int)>(loops)}) {
    const std::string at = make(198), above = make(199);
    SCOPED_TRACE(at.substr(0, 20));
    vbs::test::Outcome o = vbs::test::RunScript(at);
    ASSERT_TRUE(o.ok) << o.error.number << " " << o.error.description;
    EXPECT_EQ(vbs::test::Describe(o.r), "1");
    o = vbs::test::RunScript(above);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.error.number, 28);
    EXPECT_EQ(o.error.source, "Microsoft VBScript compilation error");
  }
}

TEST(VbsHostile, ArrayAtTheCapStillWorks) {
  vbs::test::Outcome o = vbs::test::RunScript("ReDim a(1000, 999): a(1000, 999) = 5: r = a(1000, 999)");
  ASSERT_TRUE(o.ok) << o.error.description;
  EXPECT_EQ(vbs::test::Describe(o.r), "5");
}

}  // namespace
