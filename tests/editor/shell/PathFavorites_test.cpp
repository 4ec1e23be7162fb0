#include <gtest/gtest.h>

#include "editor/shell/PathFavorites.h"

TEST(PathFavorites, KeepsOrderAndRefusesRepeats) {
  CPathFavorites f;
  EXPECT_TRUE(f.Add("/home/a"));
  EXPECT_TRUE(f.Add("/home/A"));  // paths compare exactly
  EXPECT_TRUE(f.Add("/b"));
  EXPECT_FALSE(f.Add("/home/a"));
  EXPECT_FALSE(f.Add(""));
  EXPECT_EQ(f.Items(), (std::vector<std::string>{"/home/a", "/home/A", "/b"}));
  EXPECT_FALSE(f.Remove(3));
  EXPECT_FALSE(f.Remove(-1));
  EXPECT_TRUE(f.Remove(1));
  EXPECT_EQ(f.Items(), (std::vector<std::string>{"/home/a", "/b"}));
}
