// Layout files whose element positions or counts are damaged: the element is
// refused instead of turning into an undefined rectangle or thousands of
// empty ones.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "editor/print/PrintLayout.h"
#include "editor/print/ProfileFile.h"
#include "tests/support/FakePrinter.h"
#include "tests/support/TestEnv.h"

namespace {

struct OneTextLayout {
  explicit OneTextLayout(const std::string& name)
      : side(testenv::TempDir() + "/" + name + "-side"), path(testenv::TempDir() + "/" + name + ".prt") {
    std::filesystem::create_directories(side);
    CPrintLayout saved(p.setup, side, nullptr);
    saved.SetViewBox(800, 600);
    CPrintElement e;
    e.Type = CPrintElement::kText;
    EXPECT_TRUE(saved.CreateTextFile("text", &e.Name));
    e.rect = {10, 10, 110, 40};
    e.FontName = "Arial";
    saved.Add(e);
    EXPECT_TRUE(saved.SaveLayout(path.c_str(), true));
  }
  // Loads the file into a fresh layout; its result.
  bool Load(CPrintLayout& loaded) {
    loaded.SetViewBox(800, 600);
    return loaded.LoadLayout(path.c_str(), true);
  }
  testenv::Printer p;
  std::string side, path;
};

}  // namespace

TEST(PrintLayoutDamage, PositionsThatAreNoSizeRefuseTheElement) {
  OneTextLayout file("damage");
  for (const char* value : {"nan", "inf", "-1e300", "96E652074776F0003", "200000"}) {
    {
      CProfileFile f(file.path);
      f.WriteString("PrtElem000", "PosTop", value);
    }
    CPrintLayout loaded(file.p.setup, file.side, nullptr);
    EXPECT_FALSE(file.Load(loaded)) << value;
    EXPECT_TRUE(loaded.Elements().empty()) << value;
  }
}

TEST(PrintLayoutDamage, AnElementCountBeyondTheSectionsStopsAtTheFirstMissingOne) {
  OneTextLayout file("count");
  {
    CProfileFile f(file.path);
    f.WriteInt("Page", "ElemCount", 99999);
  }
  CPrintLayout loaded(file.p.setup, file.side, nullptr);
  EXPECT_FALSE(file.Load(loaded));
  EXPECT_EQ(loaded.Elements().size(), 1u);
}
