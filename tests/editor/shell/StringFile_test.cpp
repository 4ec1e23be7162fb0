/*
 * Checks that a text file read into a list of lines and written back is the same byte for byte.
 * Each element keeps its own line ending, which is why LF, CRLF and a last line without an ending
 * all survive. Lines longer than 8191 characters are spread over several elements, and joining the
 * elements in order gives the file again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/shell/StringFile.h"
#include "tests/support/TestEnv.h"

namespace {
// Load, Save, and cmp says the copy is the file.
void ExpectSameAfterRoundTrip(const std::string& path) {
  StringFile f;
  ASSERT_TRUE(f.Load(path.c_str()));
  const std::string copy = testenv::TempDir() + "/copy.txt";
  ASSERT_TRUE(f.Save(copy.c_str()));
  EXPECT_EQ(testenv::RunTool({"cmp", path, copy}), 0) << path;
}
}  // namespace

TEST(StringFile, LoadThenSaveIsTheSameFile) {
  // The zero byte is added as a string of length 1, because a literal would end at it. The text
  // makes five lines, the fourth being a bare CRLF.
  const std::string mixed = "<html>\r\n<body>\nplain LF\n\r\nno end" + std::string(1, '\0') + "after zero";
  const std::string path = testenv::TempDir() + "/mixed.txt";
  testenv::WriteBytes(path, std::vector<uint8_t>(mixed.begin(), mixed.end()));
  ExpectSameAfterRoundTrip(path);

  StringFile f;
  ASSERT_TRUE(f.Load(path.c_str()));
  ASSERT_EQ(f.size(), 5u);
  EXPECT_EQ(f[0], "<html>\r\n");
  EXPECT_EQ(f[2], "plain LF\n");
  EXPECT_EQ(f.Find("LF"), 2);
  EXPECT_EQ(f.Find("body"), 1);
  EXPECT_EQ(f.Find("BODY"), -1);
  // The match lies behind the zero byte, so the search must use the line's length and not stop at
  // the first zero.
  EXPECT_EQ(f.Find("after zero"), 4);

  const std::string manifest = testenv::CorpusDir().empty() ? "" : testenv::CorpusDir() + "/manifest.tsv";
  if (!manifest.empty()) ExpectSameAfterRoundTrip(manifest);
}

TEST(StringFile, LongLinesArriveInPieces) {
  const std::string text = std::string(8191 * 2 + 5, 'a') + "\nb\n";
  const std::string path = testenv::TempDir() + "/long.txt";
  testenv::WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
  StringFile f;
  ASSERT_TRUE(f.Load(path.c_str()));
  // The 16387 letters split into 8191, 8191 and 5; the third piece takes the line feed, and "b" is
  // the fourth.
  ASSERT_EQ(f.size(), 4u);
  EXPECT_EQ(f[0].size(), 8191u);
  EXPECT_EQ(f[2], "aaaaa\n");
  ExpectSameAfterRoundTrip(path);
}

TEST(StringFile, Failures) {
  StringFile f;
  f.push_back("kept\n");
  EXPECT_FALSE(f.Load((testenv::TempDir() + "/missing.txt").c_str()));
  // A failed Load still drops the lines held before.
  EXPECT_TRUE(f.empty());
  f.push_back("line\n");
  EXPECT_FALSE(f.Save((testenv::TempDir() + "/no/folder.txt").c_str()));
}
