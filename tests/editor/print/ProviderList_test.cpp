/*
 * Checks how CProviderList reads print providers and their formats from an ini file.
 * SelectProvider picks the provider whose formats the GetFormat calls then answer for, and returns
 * how many format lines it has. Indexes out of range give empty names and zeros instead of
 * failing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/print/ProviderList.h"
#include "tests/support/TestEnv.h"

namespace {
std::string Fixture(const std::string& text) {
  const std::string path = testenv::TempDir() + "/Kalvero.ini";
  testenv::WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
  return path;
}
}  // namespace

TEST(ProviderList, ProvidersAndTheirFormats) {
  CProviderList list(Fixture(
      "[PathFavorites]\nPV=/photos\n"
      "[Provider]\nName=Lab One\nFotoFormat=10x15,300,0,10.00,15.00\nfotoformat=4x6,300,1,4,6\n"
      "[provider]\nName=Lab Two\nFotoFormat=A,300,0,9,13\nFotoFormat=B,0,0,9,13\nFotoFormat=C,200,0,13,18 cm\n"
      "FotoFormat=D,300,0,9\nFotoFormat=E,300,0,9,0\nFotoFormat=F,300,0,0,9\n"
      "[PROVIDER]\nFotoFormat=x\n"
      "[Provider]\nTitle=no name\n"));
  // Section names match in any case, and a section counts even without a Name, so the last two are
  // providers with an empty name.
  ASSERT_EQ(list.GetCount(), 4);
  EXPECT_EQ(list.GetName(0), "Lab One");
  EXPECT_EQ(list.GetName(1), "Lab Two");
  EXPECT_EQ(list.GetName(2), "");
  EXPECT_EQ(list.GetName(3), "");
  EXPECT_EQ(list.GetName(4), "");

  CProviderList one(list.GetPath());
  EXPECT_EQ(one.SelectProvider(0), 2);
  EXPECT_EQ(one.GetFormatName(0), "10x15");
  EXPECT_EQ(one.GetFormatDPI(0), 300);
  EXPECT_DOUBLE_EQ(one.GetFormatHeight(0), 10.0);
  EXPECT_DOUBLE_EQ(one.GetFormatWidth(0), 15.0);
  // The fields are name, dpi, unit, height, width. Unit 1 means inches: 4 * 2.54 = 10.16 and 6 *
  // 2.54 = 15.24.
  EXPECT_DOUBLE_EQ(one.GetFormatHeight(1), 10.16);  // inches
  EXPECT_DOUBLE_EQ(one.GetFormatWidth(1), 15.24);

  CProviderList two(list.GetPath());
  // B (0 dpi), D (no width) and F (height 0) are skipped by the index, which leaves A, C and E at
  // 0 to 2. The returned 6 is therefore no bound for the format index.
  EXPECT_EQ(two.SelectProvider(1), 6);  // unusable formats counted too
  EXPECT_EQ(two.GetFormatName(0), "A");
  EXPECT_EQ(two.GetFormatName(1), "C");
  EXPECT_DOUBLE_EQ(two.GetFormatWidth(1), 18.0);  // ends at the white space
  EXPECT_EQ(two.GetFormatName(2), "E");           // width 0 is taken
  EXPECT_EQ(two.GetFormatName(3), "");
  EXPECT_EQ(two.GetFormatDPI(3), 0);
  EXPECT_EQ(two.GetFormatWidth(-1), 0.0);

  CProviderList other(list.GetPath());
  // The single line "x" is counted but unusable, so index 0 has no name.
  EXPECT_EQ(other.SelectProvider(2), 1);
  EXPECT_EQ(other.GetFormatName(0), "");
  EXPECT_EQ(other.SelectProvider(3), 0);
  EXPECT_EQ(other.SelectProvider(4), 0);
  EXPECT_EQ(other.SelectProvider(-1), 0);
}

TEST(ProviderList, MissingFileHasNoProviders) {
  CProviderList list(testenv::TempDir() + "/none.ini");
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.GetName(0), "");
  EXPECT_EQ(list.SelectProvider(0), 0);
}
