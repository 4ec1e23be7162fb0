// plat::WrittenCheck: a file read back is the file written, to its last
// byte, however long it is.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/WrittenCheck.h"
#include "tests/support/TestEnv.h"

namespace {

// The bytes of a file of n bytes (a pattern that differs from block to
// block, so a block out of place shows).
std::string Pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = char(i * 7 + i / 4096);
  return s;
}

}  // namespace

// The file as written matches; one byte other than written, in the first
// megabyte or anywhere behind it up to the last, or a byte too few or too
// many, does not, and says EIO.
TEST(WrittenCheck, EveryByteOfALongFileIsCompared) {
  constexpr size_t kHead = plat::WrittenCheck::kHead;
  const std::string written = Pattern(2 * kHead + 4099);
  plat::WrittenCheck check;
  // As a writer goes: a header left blank, the data, the header filled in.
  check.Note(16, written.data() + 16, kHead);
  check.Note(16 + kHead, written.data() + 16 + kHead, written.size() - 16 - kHead);
  check.Note(0, written.data(), 16);
  ASSERT_TRUE(check.Followed());
  ASSERT_EQ(check.Length(), written.size());
  const std::string path = testenv::TempPath("written-check/file.bin");
  ASSERT_TRUE(testenv::WriteBytes(path, {written.begin(), written.end()}));
  EXPECT_TRUE(check.Matches(path));

  const struct {
    const char* what;
    size_t at;  // the byte changed; npos: the length
    long grow;
  } cases[] = {{"the first byte", 0, 0},
               {"the last byte of the first megabyte", kHead - 1, 0},
               {"the first byte behind it", kHead, 0},
               {"a byte in the second megabyte", kHead + kHead / 2, 0},
               {"the last byte", written.size() - 1, 0},
               {"a byte fewer", std::string::npos, -1},
               {"a byte more", std::string::npos, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string read = written;
    if (c.at != std::string::npos) read[c.at] = char(~read[c.at]);
    if (c.grow < 0) read.pop_back();
    if (c.grow > 0) read.push_back('x');
    ASSERT_TRUE(testenv::WriteBytes(path, {read.begin(), read.end()}));
    errno = 0;
    EXPECT_FALSE(check.Matches(path));
    EXPECT_EQ(errno, EIO);
  }
}
