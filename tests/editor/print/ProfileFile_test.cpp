/*
 * Checks CProfileFile through small ini files in the temp folder, comparing both the text on disk
 * and the values read back. Writes gather in the object and reach the disk on Flush or when the
 * object goes out of scope, while Discard drops them. That is why each writer sits in a block of
 * its own: the block has to end before Text or a second object looks at the file.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>
#include <vector>

#include "editor/print/ProfileFile.h"
#include "platform/File.h"
#include "tests/support/TestEnv.h"

namespace {
std::string Text(const std::string& path) {
  const std::vector<uint8_t> b = testenv::ReadBytes(path);
  return std::string(b.begin(), b.end());
}
}  // namespace

TEST(ProfileFile, StructureEncodingAndDamagedValues) {
  const std::string path = testenv::TempDir() + "/struct.ini";
  const uint8_t bytes[] = {0x01, 0x02, 0xFF, 0xA0};  // sum 0x1A2 -> checksum A2
  {
    CProfileFile f(path);
    EXPECT_TRUE(f.WriteStruct("S", "Data", bytes, sizeof bytes));
    // A struct of no bytes still stores its checksum, so the value is 00 and not an empty string.
    EXPECT_TRUE(f.WriteStruct("S", "Empty", bytes, 0));
  }
  EXPECT_EQ(Text(path), "[S]\r\nData=0102FFA0A2\r\nEmpty=00\r\n");

  CProfileFile f(path);
  uint8_t back[4] = {};
  // Section and key are found whatever their case: "s" and "data" match [S] and Data.
  ASSERT_TRUE(f.GetStruct("s", "data", back, sizeof back));
  EXPECT_EQ(std::memcmp(back, bytes, sizeof bytes), 0);
  EXPECT_TRUE(f.GetStruct("S", "Empty", back, 0));

  struct Case {
    const char* value;
    size_t size;
  } cases[] = {
      {"0102FFA0A3", 4},  // checksum digit flipped
      {"0112FFA0A2", 4},  // data digit flipped
      {"0102FFA0A2", 3},  // wrong length
      {"0102FFA0A2", 5},
      {"0102FFG0A2", 4},  // not hexadecimal
  };
  // A struct of n bytes takes 2 * (n + 1) digits, the last two being the checksum. The ten digits
  // here fit 4 bytes only: size 3 wants eight digits, size 5 twelve.
  for (const Case& c : cases) {
    CProfileFile bad(path);
    bad.WriteString("S", "Data", c.value);
    uint8_t buf[8];
    std::memset(buf, 0x5A, sizeof buf);
    EXPECT_FALSE(bad.GetStruct("S", "Data", buf, c.size)) << c.value << " " << c.size;
    for (uint8_t b : buf) EXPECT_EQ(b, 0x5A) << "no byte of a failed read is used";
    // Without this the damaged value would be written to the file when bad goes out of scope.
    bad.Discard();
  }
  EXPECT_FALSE(f.GetStruct("S", "Missing", back, 4));
}

TEST(ProfileFile, TypedValuesAndDefaults) {
  const std::string path = testenv::TempDir() + "/typed.ini";
  testenv::WriteBytes(path, {});
  const std::string raw = "[Page]\nCount=12abc\nHex=00ff\nBad=zz\nD=2.5mm\nName=/photos/a b.jpg\n";
  testenv::WriteBytes(path, std::vector<uint8_t>(raw.begin(), raw.end()));
  CProfileFile f(path);
  // Numbers are read up to the first character that doesn't fit, so 12abc gives 12 and 2.5mm gives
  // 2.5. The default stands in for a missing key only: Bad=zz yields 0, not the default 1.
  EXPECT_EQ(f.GetInt("page", "count", 7), 12);
  EXPECT_EQ(f.GetInt("Page", "None", 7), 7);
  EXPECT_EQ(f.GetHex("Page", "Hex", 1), 255);
  EXPECT_EQ(f.GetHex("Page", "Bad", 1), 0);
  EXPECT_EQ(f.GetHex("Page", "None", 0x1234), 0x1234);
  EXPECT_DOUBLE_EQ(f.GetDouble("Page", "D", 0), 2.5);
  EXPECT_DOUBLE_EQ(f.GetDouble("Other", "D", -1.25), -1.25);
  std::string s;
  // The result is the length of the string handed back, also when that is the default.
  EXPECT_EQ(f.GetString("Page", "Name", &s, ""), 15);
  EXPECT_EQ(s, "/photos/a b.jpg");
  EXPECT_EQ(f.GetString("Page", "None", &s, "dflt"), 4);
  EXPECT_EQ(s, "dflt");
  EXPECT_FALSE(f.WriteString("Page", "Name", "two\r\n[lines]")) << "a value can't add lines";
}

TEST(ProfileFile, WritesReachTheFileWholeOnFlushOnly) {
  const std::string path = testenv::TempDir() + "/atomic.ini";
  {
    CProfileFile f(path);
    f.WriteInt("A", "X", 1);
  }
  const std::string before = Text(path);
  EXPECT_EQ(before, "[A]\r\nX=1\r\n");
  {
    CProfileFile f(path);
    f.Clear();
    f.WriteInt("B", "Y", -3);
    f.WriteHex("B", "Z", 0xAB);
    EXPECT_EQ(Text(path), before) << "nothing on disk before the flush";
    // The fault hits the rename step. The pending writes outlive the failed Flush, so the second
    // one succeeds without writing the values again.
    plat::SetFileFault(plat::FileFault::kRename);
    EXPECT_FALSE(f.Flush());
    plat::SetFileFault(plat::FileFault::kNone);
    EXPECT_EQ(Text(path), before) << "a failed flush keeps the old file";
    EXPECT_TRUE(f.Flush());
  }
  EXPECT_EQ(Text(path), "[B]\r\nY=-3\r\nZ=000000AB\r\n");
  {
    CProfileFile f(path);
    f.WriteInt("C", "W", 5);
    f.Discard();
  }
  EXPECT_EQ(Text(path), "[B]\r\nY=-3\r\nZ=000000AB\r\n");
}

TEST(ProfileFile, DoublesInTheCLocale) {
  // Copied into a string because a later setlocale call may overwrite the text it returned.
  const std::string old = std::setlocale(LC_NUMERIC, nullptr);
  if (!testenv::UseDecimalComma()) KALVERO_SKIP_MISSING("a decimal-comma locale");
  const std::string path = testenv::TempDir() + "/double.ini";
  {
    CProfileFile f(path);
    f.WriteDouble("P", "PosLeft", 12.25);
  }
  double back;
  {
    CProfileFile f(path);
    back = f.GetDouble("P", "PosLeft", 0);
  }
  // The locale belongs to the whole process, so it is put back for the tests that follow.
  std::setlocale(LC_NUMERIC, old.c_str());
  EXPECT_EQ(Text(path), "[P]\r\nPosLeft=12.250000\r\n");
  EXPECT_DOUBLE_EQ(back, 12.25);
}
