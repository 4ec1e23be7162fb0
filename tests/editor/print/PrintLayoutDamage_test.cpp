// Layout files whose element positions are damaged: the element is refused
// instead of turning into an undefined rectangle.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "editor/print/PrintLayout.h"
#include "editor/print/ProfileFile.h"
#include "tests/support/FakePrinter.h"
#include "tests/support/TestEnv.h"

TEST(PrintLayoutDamage, PositionsThatAreNoSizeRefuseTheElement) {
  const std::string side = testenv::TempDir() + "/damage-side";
  std::filesystem::create_directories(side);
  testenv::Printer p;
  CPrintLayout saved(p.setup, side, nullptr);
  saved.SetViewBox(800, 600);
  CPrintElement e;
  e.Type = CPrintElement::kText;
  ASSERT_TRUE(saved.CreateTextFile("text", &e.Name));
  e.rect = {10, 10, 110, 40};
  e.FontName = "Arial";
  saved.Add(e);
  const std::string path = testenv::TempDir() + "/damage.prt";
  ASSERT_TRUE(saved.SaveLayout(path.c_str(), true));

  for (const char* value : {"nan", "inf", "-1e300", "96E652074776F0003", "200000"}) {
    {
      CProfileFile f(path);
      f.WriteString("PrtElem000", "PosTop", value);
    }
    CPrintLayout loaded(p.setup, side, nullptr);
    loaded.SetViewBox(800, 600);
    EXPECT_FALSE(loaded.LoadLayout(path.c_str(), true)) << value;
    EXPECT_TRUE(loaded.Elements().empty()) << value;
  }
}

TEST(PrintLayoutDamage, AnElementCountBeyondTheSectionsStopsAtTheFirstMissingOne) {
  const std::string side = testenv::TempDir() + "/count-side";
  std::filesystem::create_directories(side);
  testenv::Printer p;
  CPrintLayout saved(p.setup, side, nullptr);
  saved.SetViewBox(800, 600);
  CPrintElement e;
  e.Type = CPrintElement::kText;
  ASSERT_TRUE(saved.CreateTextFile("text", &e.Name));
  e.rect = {10, 10, 110, 40};
  saved.Add(e);
  const std::string path = testenv::TempDir() + "/count.prt";
  ASSERT_TRUE(saved.SaveLayout(path.c_str(), true));
  {
    CProfileFile f(path);
    f.WriteInt("Page", "ElemCount", 99999);
  }
  CPrintLayout loaded(p.setup, side, nullptr);
  loaded.SetViewBox(800, 600);
  EXPECT_FALSE(loaded.LoadLayout(path.c_str(), true));
  EXPECT_EQ(loaded.Elements().size(), 1u);
}
