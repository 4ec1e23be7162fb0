/*
 * Checks the list of favourite folders, first in memory and then through an INI file. That file
 * also holds sections of others, so the byte comparisons show that a save replaces the favourites
 * and keeps the rest as it was.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "editor/shell/PathFavorites.h"
#include "tests/support/TestEnv.h"

namespace {
std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }
}  // namespace

TEST(PathFavorites, KeepsOrderAndRefusesRepeats) {
  CPathFavorites f;
  EXPECT_TRUE(f.Add("/home/a"));
  EXPECT_TRUE(f.Add("/home/A"));  // paths compare exactly
  EXPECT_TRUE(f.Add("/b"));
  EXPECT_FALSE(f.Add("/home/a"));
  EXPECT_FALSE(f.Add(""));
  EXPECT_EQ(f.Items(), (std::vector<std::string>{"/home/a", "/home/A", "/b"}));
  // Three entries are in the list, so the positions 0 to 2 are valid, and both 3 and -1 are
  // refused.
  EXPECT_FALSE(f.Remove(3));
  EXPECT_FALSE(f.Remove(-1));
  EXPECT_TRUE(f.Remove(1));
  EXPECT_EQ(f.Items(), (std::vector<std::string>{"/home/a", "/b"}));
}

TEST(PathFavorites, SaveAndLoadThroughKalveroIni) {
  const std::string ini = testenv::TempDir() + "/fav/Kalvero.ini";
  ASSERT_EQ(::mkdir((testenv::TempDir() + "/fav").c_str(), 0777), 0);
  // Another user's section and a favourites section in another case.
  ASSERT_TRUE(testenv::WriteBytes(ini, Bytes("[Provider]\r\nName=Lab\r\n[pathfavorites]\r\nX=/old\r\n")));

  CPathFavorites f;
  ASSERT_TRUE(f.Load(ini));
  // The value counts on loading, whatever its key is called: X=/old is accepted. Save writes each
  // path under the key PV and keeps the section's existing spelling.
  EXPECT_EQ(f.Items(), (std::vector<std::string>{"/old"}));
  f.Clear();
  f.Add("/home/u/Bilder");
  f.Add("/media/card");
  ASSERT_TRUE(f.Save(ini));
  EXPECT_EQ(testenv::ReadBytes(ini),
            Bytes("[Provider]\r\nName=Lab\r\n[pathfavorites]\r\nPV=/home/u/Bilder\r\nPV=/media/card\r\n"));

  CPathFavorites back;
  ASSERT_TRUE(back.Load(ini));
  EXPECT_EQ(back.Items(), f.Items());

  // No file yet: the section is made; an empty list leaves nothing to read.
  const std::string fresh = testenv::TempDir() + "/fav/New.ini";
  ASSERT_TRUE(f.Save(fresh));
  EXPECT_EQ(testenv::ReadBytes(fresh), Bytes("[PathFavorites]\r\nPV=/home/u/Bilder\r\nPV=/media/card\r\n"));
  EXPECT_FALSE(CPathFavorites().Load(testenv::TempDir() + "/fav/none.ini"));
}
