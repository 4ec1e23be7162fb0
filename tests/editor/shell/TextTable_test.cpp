/*
 * Checks a table of numbers with named columns that is saved as tab-separated text. The first line
 * holds the names, the rows follow with six decimals, and lines end in CRLF. The expected file is
 * built with the C library's own formatting, so these helpers must run while the C numeric locale
 * is in force. Further tests cover what Load accepts, what a failed Load leaves behind, and how
 * the table grows when cells are set.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/shell/TextTable.h"
#include "tests/support/TestEnv.h"

namespace {

std::string Fixture(const std::string& name, const std::string& text) {
  const std::string path = testenv::TempDir() + "/" + name;
  testenv::WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
  return path;
}

// The C library's own "%lf" in the C locale.
std::string PrintfLf(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%lf", v);
  return buf;
}

const std::vector<std::string> kNames = {"FocalLength", "Red", "Green", "Blue"};
const std::vector<std::vector<double>> kRows = {
    {18.0, 1.0000004, -0.0000015, 0.25}, {55.5, 0.9999995, 1e-7, 1234567.1234567}, {200.0, -3.5, 2.0 / 3.0, 0.0}};

TextTable MakeTable() {
  TextTable t;
  // No rows at first. The loop below sets row 2 first, which makes all three rows appear at once.
  EXPECT_TRUE(t.Create(4, 0));
  for (int c = 0; c < 4; ++c) EXPECT_TRUE(t.SetColumnName(c, kNames[size_t(c)].c_str()));
  // Rows appear as they are set.
  for (int r = 2; r >= 0; --r)
    for (int c = 0; c < 4; ++c) EXPECT_TRUE(t.SetDouble(c, r, kRows[size_t(r)][size_t(c)]));
  return t;
}

std::string ExpectedFile() {
  std::string s = "FocalLength\tRed\tGreen\tBlue\r\n";
  for (const auto& row : kRows) {
    // The tab goes before every cell but the first, so a line has no separator at its end.
    for (size_t c = 0; c < row.size(); ++c) s += (c ? "\t" : "") + PrintfLf(row[c]);
    s += "\r\n";
  }
  return s;
}

void ExpectReloaded(const std::string& path) {
  TextTable back;
  ASSERT_TRUE(back.Load(path.c_str()));
  ASSERT_EQ(back.GetColumnCount(), 4);
  ASSERT_EQ(back.GetRowCount(), 3);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(back.GetColumnName(c), kNames[size_t(c)]);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) {
      double v = -1;
      ASSERT_TRUE(back.GetDouble(c, r, v));
      // The reloaded number is compared with its six-decimal text, since the file keeps no more:
      // 1e-7 is written as 0.000000 and comes back as 0.
      EXPECT_EQ(v, std::strtod(PrintfLf(kRows[size_t(r)][size_t(c)]).c_str(), nullptr)) << r << "," << c;
    }
  }
}

}  // namespace

TEST(TextTable, SaveAndLoadKeepNamesAndSixDecimals) {
  TextTable t = MakeTable();
  EXPECT_EQ(t.GetRowCount(), 3);
  const std::string path = testenv::TempDir() + "/table.txt";
  ASSERT_TRUE(t.Save(path.c_str()));
  const std::vector<uint8_t> bytes = testenv::ReadBytes(path);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), ExpectedFile());
  ExpectReloaded(path);
}

TEST(TextTable, DecimalCommaLocaleChangesNothing) {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // Copied, because a later setlocale call may overwrite the string that old points to.
  const std::string saved = old ? old : "C";
  if (!testenv::UseDecimalComma()) KALVERO_SKIP_MISSING("a decimal-comma locale");
  const std::string inLocale = PrintfLf(1.5);
  TextTable t = MakeTable();
  const std::string path = testenv::TempDir() + "/table_de.txt";
  // Results are only collected while the comma locale is on. An ASSERT here would leave the test
  // early and keep that locale for the tests after it.
  const bool ok = t.Save(path.c_str());
  TextTable back;
  const bool loaded = back.Load(path.c_str());
  double v = 0;
  back.GetDouble(1, 0, v);
  // This has to come before ExpectedFile, which would otherwise format its numbers with commas.
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(inLocale, "1,500000");  // the locale is really in force
  ASSERT_TRUE(ok && loaded);
  const std::vector<uint8_t> bytes = testenv::ReadBytes(path);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), ExpectedFile());
  // Column 1 of row 0 was set to 1.0000004, which six decimals cut to 1.000000.
  EXPECT_EQ(v, 1.0);
}

TEST(TextTable, LoadRules) {
  struct Case {
    const char* what;
    std::string text;
    bool ok;
    int columns, rows;
  };
  // In the first case a run of tabs counts as one separator and leading tabs are skipped, so the
  // rows are 1, 2 (the 3 is dropped) and 4, 5. In the third, "1" and "3" are only two cells for
  // three columns, and Load fails.
  const std::vector<Case> cases = {
      {"LF lines, runs of separators, surplus cells", "A\t\tB\n1\t2\t3\n\t4\t\t5\n", true, 2, 2},
      {"header only", "A\tB\r\n", true, 2, 0},
      {"empty cell leaves a row short", "A\tB\tC\n1\t\t3\n", false, 3, 0},
      {"blank data line", "A\n1\n\n", false, 1, 0},
      {"no names", "\t\t\n1\n", false, 0, 0},
      {"empty file", "", false, 0, 0},
      {"2047 characters", "A\n" + std::string(2047, '1') + "\n", true, 1, 1},
      {"2048 characters", "A\n" + std::string(2048, '1') + "\n", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextTable t;
    EXPECT_EQ(t.Load(Fixture("load.txt", c.text).c_str()), c.ok);
    // The counts matter after a failure too. Names and complete rows read before the bad line
    // stay, as with the blank data line, where one row remains; the line of 2048 characters leaves
    // nothing.
    EXPECT_EQ(t.GetColumnCount(), c.columns);
    EXPECT_EQ(t.GetRowCount(), c.rows);
  }
  TextTable t;
  ASSERT_TRUE(t.Load(Fixture("load.txt", "A\t\tB\n1\t2\t3\n\t4\t\t5\n").c_str()));
  double v = 0;
  EXPECT_TRUE(t.GetDouble(1, 1, v));
  EXPECT_EQ(v, 5.0);
  EXPECT_EQ(t.GetColumnName(1), "B");
  EXPECT_FALSE(t.Load((testenv::TempDir() + "/missing.txt").c_str()));
}

TEST(TextTable, RangesAndGrowth) {
  TextTable t;
  ASSERT_TRUE(t.Create(2, 1));
  EXPECT_FALSE(t.SetDouble(2, 0, 1.0));
  EXPECT_FALSE(t.SetDouble(-1, 0, 1.0));
  EXPECT_FALSE(t.SetDouble(0, -1, 1.0));
  EXPECT_FALSE(t.SetColumnName(2, "x"));
  EXPECT_TRUE(t.SetDouble(1, 4, 2.5));  // every column grows
  EXPECT_EQ(t.GetRowCount(), 5);
  double v = -1;
  EXPECT_TRUE(t.GetDouble(0, 4, v));
  EXPECT_EQ(v, 0.0);  // an empty cell reads as 0
  // Reading never adds rows: row 5 is one past the end and stays so.
  EXPECT_FALSE(t.GetDouble(0, 5, v));
  EXPECT_FALSE(t.GetDouble(2, 0, v));
  EXPECT_FALSE(t.Create(-1, 0));
  // The refused Create has emptied the table, so its two columns are gone.
  EXPECT_EQ(t.GetColumnCount(), 0);
}
