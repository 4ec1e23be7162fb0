/*
 * Checks how command-line arguments become show settings and a list path, and how slide list files
 * are read and written. Each row of arguments is parsed into fresh ShowSettings, which are then
 * compared field by field, along with the list name. The list functions work on real files, so
 * line ends, blank entries and failures are checked against actual bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/browse/SlideList.h"
#include "tests/support/TestEnv.h"
#include "viewer/ShowCommandLine.h"

namespace {

struct ParseCase {
  std::vector<std::string> args;
  ShowSettings expected;
  std::string list;
};

// Sets all six compared fields, so a row built here does not lean on the defaults of ShowSettings.
ShowSettings With(int delay, int sharpen, int name, int exif, int start, bool suppressed) {
  ShowSettings s;
  s.delay = delay;
  s.sharpen = sharpen;
  s.nameSize = name;
  s.exifSize = exif;
  s.start = start;
  s.controlSuppressed = suppressed;
  return s;
}

TEST(ShowCommandLine, FlagsAndListTable) {
  const ShowSettings d;
  // Numbers are held to a range: /T70 gives 60, /S200 gives 128, /N9 gives 3, and negatives give
  // 0. Any /s also suppresses the control, even /s0. An argument that is no complete flag, such as
  // /t4x, is taken as the list, and the first such argument wins. The default delay is 4, so the
  // row ending in /t4 equals the defaults.
  const ParseCase cases[] = {
      {{"/T70"}, With(60, 0, 0, 0, 0, false), ""},
      {{"/t-3"}, With(0, 0, 0, 0, 0, false), ""},
      {{"/t"}, With(0, 0, 0, 0, 0, false), ""},
      {{"/s0"}, With(4, 0, 0, 0, 0, true), ""},
      {{"/S200"}, With(4, 128, 0, 0, 0, true), ""},
      {{"/N9", "/e-1"}, With(4, 0, 3, 0, 0, false), ""},
      {{"-n2", "-E+2"}, With(4, 0, 2, 2, 0, false), ""},
      {{"/i2", "a.txt"}, With(4, 0, 0, 0, 2, false), "a.txt"},
      {{"first.txt", "second.txt", "/t9"}, With(9, 0, 0, 0, 0, false), "first.txt"},
      {{"/home/user/a b/show.txt"}, d, "/home/user/a b/show.txt"},
      {{"/t4x"}, d, "/t4x"},
      {{"/tmp/show.txt", "/t4"}, d, "/tmp/show.txt"},
      {{"/x3", "list"}, d, "/x3"},
      {{"/t99999999999999999999"}, With(60, 0, 0, 0, 0, false), ""},
  };
  for (const ParseCase& c : cases) {
    ShowSettings s;
    CShowCommandLineInfo info(&s);
    info.Parse(c.args);
    const std::string what = c.args.front();
    EXPECT_EQ(s.delay, c.expected.delay) << what;
    EXPECT_EQ(s.sharpen, c.expected.sharpen) << what;
    EXPECT_EQ(s.nameSize, c.expected.nameSize) << what;
    EXPECT_EQ(s.exifSize, c.expected.exifSize) << what;
    EXPECT_EQ(s.start, c.expected.start) << what;
    EXPECT_EQ(s.controlSuppressed, c.expected.controlSuppressed) << what;
    EXPECT_EQ(info.m_FileName, c.list) << what;
  }
}

TEST(SlideList, ReadsWholeLines) {
  const std::string longPath = "/photos/" + std::string(300, 'x') + ".jpg";
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"/a.jpg\n/b.jpg", {"/a.jpg", "/b.jpg"}},
      {"/a.jpg\n\n/c.jpg\n", {"/a.jpg", "", "/c.jpg"}},
      {"/a.jpg\r\n/b b.jpg\r\n", {"/a.jpg", "/b b.jpg"}},
      {longPath + "\n", {longPath}},
      {"", {}},
      {"/\xc3\xa4.jpg\n", {"/\xc3\xa4.jpg"}},
  };
  for (const Case& c : cases) {
    const std::string path = testenv::WriteTemp("list.txt", std::vector<uint8_t>(c.bytes.begin(), c.bytes.end()));
    // The old entry must vanish: reading replaces the list instead of appending, even for an empty
    // file.
    std::vector<std::string> list{"old"};
    ASSERT_TRUE(ReadSlideList(path, list));
    EXPECT_EQ(list, c.lines) << c.bytes.substr(0, 20);
  }
  // A failed read must leave the caller's list as it was.
  std::vector<std::string> kept{"old"};
  EXPECT_FALSE(ReadSlideList(testenv::TempPath("missing.txt"), kept));
  EXPECT_EQ(kept, std::vector<std::string>{"old"});
}

TEST(SlideList, WriteReadRoundTrip) {
  const std::vector<std::string> list{"/a b/c.jpg", "", "/d.png"};
  const std::string path = testenv::TempPath("round.dia");
  ASSERT_TRUE(WriteSlideList(path, list));
  const std::vector<uint8_t> bytes = testenv::ReadBytes(path);
  // The last entry ends with a newline too, and an empty entry stays as a blank line, so later
  // entries keep their index.
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "/a b/c.jpg\n\n/d.png\n");
  std::vector<std::string> back;
  ASSERT_TRUE(ReadSlideList(path, back));
  EXPECT_EQ(back, list);
  // Linux lets nobody create folders or files under /proc, so this write fails for root as well.
  EXPECT_FALSE(WriteSlideList("/proc/no-such-folder/x.dia", list));
}

}  // namespace
