// The tree's folder reads: the subfolders in the tree's order, hidden ones
// left out, and a read again looks (stat) only at entries that are new and
// whose type readdir leaves open.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "editor/browse/SubfolderScan.h"
#include "editor/shell/NameOrder.h"
#include "tests/support/TestEnv.h"

namespace {

void MakeFolder(const std::string& path) { ASSERT_EQ(::mkdir(path.c_str(), 0755), 0) << path; }

TEST(SubfolderScan, OrderIsNaturalAndIgnoresCase) {
  struct Case {
    const char* a;
    const char* b;
    bool less;
  };
  // x007 and x7 hold the same number, and Photos and photos the same letters, so a further rule
  // has to settle them: more zeros first, capitals first. Equal names give false, as a sort
  // requires of its comparison.
  const Case cases[] = {
      {"a2", "a10", true},   {"a10", "a2", false}, {"B", "a", false},   {"a", "B", true},
      {"x007", "x7", true},  {"x7", "x007", false}, {"Photos", "photos", true},
      {"2008", "2008-10", true}, {"img9z", "img10a", true}, {"same", "same", false},
  };
  for (const Case& c : cases) EXPECT_EQ(NameLess(c.a, c.b), c.less) << c.a << " < " << c.b;
}

TEST(SubfolderScan, ReadsAgainLookingOnlyAtNewLinks) {
  const std::string dir = testenv::TempFolder("scan/churn");
  const std::string elsewhere = testenv::TempFolder("scan/elsewhere");
  for (int i = 0; i < 100; ++i) std::ofstream(dir + "/f" + std::to_string(i) + ".jpg") << i;
  for (const char* name : {"b10", "b9", "A", ".hidden"}) MakeFolder(dir + "/" + name);
  // readdir tells a link's own type, not its target's, so these three need a stat: one leads to a
  // folder, one to a file, one nowhere. Only the first belongs in the list.
  ASSERT_EQ(::symlink(elsewhere.c_str(), (dir + "/linked").c_str()), 0);
  ASSERT_EQ(::symlink((dir + "/f1.jpg").c_str(), (dir + "/file-link").c_str()), 0);
  ASSERT_EQ(::symlink((dir + "/nowhere").c_str(), (dir + "/broken").c_str()), 0);

  CSubfolderScan scan;
  ASSERT_TRUE(scan.Read(dir));
  EXPECT_EQ(scan.Folders(), (std::vector<std::string>{"A", "b9", "b10", "linked"}));
  // The files and folders cost no stat only where the file system reports types in readdir; one
  // that leaves them unknown would raise this count.
  EXPECT_EQ(scan.LastStats(), 3) << "the three links, no file";

  std::ofstream(dir + "/new.jpg") << "n";
  ASSERT_EQ(std::remove((dir + "/f5.jpg").c_str()), 0);
  ASSERT_TRUE(scan.Read(dir));
  // The links are still there, so zero also means that their answers are remembered, even that of
  // the broken one.
  EXPECT_EQ(scan.LastStats(), 0) << "files came and went";
  EXPECT_EQ(scan.Folders().size(), 4u);

  MakeFolder(dir + "/b1");
  ASSERT_EQ(::rmdir((dir + "/A").c_str()), 0);
  ASSERT_EQ(::symlink(elsewhere.c_str(), (dir + "/again").c_str()), 0);
  ASSERT_TRUE(scan.Read(dir));
  // Two links to one folder are both listed: entries count by name, not by target.
  EXPECT_EQ(scan.Folders(), (std::vector<std::string>{"again", "b1", "b9", "b10", "linked"}));
  EXPECT_EQ(scan.LastStats(), 1) << "the new link only";

  // A folder that went: false, and what was read stays.
  CSubfolderScan gone;
  EXPECT_FALSE(gone.Read(dir + "/missing"));
  EXPECT_TRUE(gone.Folders().empty());
}

}  // namespace
