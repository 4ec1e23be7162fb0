/*
 * Checks that CKeepFileDate takes a file's access and modification times when it is built and puts
 * them on a path given later. The tests stamp a file with known times, build the keeper, write
 * with WriteBytes and then call Restore. The keeper has to be built before the write, which moves
 * the modification time. When switched on and given a cache, it must also drop the thumbnail key
 * of the rewritten file.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include "editor/browse/KeepFileDate.h"
#include "editor/browse/ThumbCache.h"
#include "tests/editor/browse/ThumbFixtures.h"
#include "tests/support/TestEnv.h"

using namespace thumbtest;

TEST(KeepFileDate, RestoresTimesToTheNanosecondAndDropsTheKeyOnlyWhenOn) {
  const std::string dir = Fresh("keep");
  const timespec set[2] = {{1000000000, 123456789}, {1100000000, 987654321}};  // access, modification
  // Each pass has its own file and cache, so the key dropped with 1 can't hide a wrong drop with
  // 0.
  for (int on : {1, 0}) {
    const std::string path = dir + "/dated" + std::to_string(on) + ".bin";
    ASSERT_TRUE(testenv::WriteBytes(path, {1, 2, 3}));
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), set, 0), 0);
    CThumbCache cache;
    ASSERT_EQ(cache.Open((dir + "/KXThumb" + std::to_string(on)).c_str()), 1);
    CDib thumb(8, 8, 24);
    ThumbRequest r;
    r.thumb = &thumb;
    r.path = path.c_str();
    ASSERT_EQ(cache.Append(r), 1);

    CKeepFileDate keep(path.c_str(), on, &cache);
    EXPECT_EQ(keep.Captured(), on == 1);
    ASSERT_TRUE(testenv::WriteBytes(path, {4, 5, 6, 7}));  // the rewrite
    EXPECT_EQ(keep.Restore(path.c_str()), on == 1);
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    if (on) {
      EXPECT_EQ(st.st_atim.tv_sec, set[0].tv_sec);
      EXPECT_EQ(st.st_atim.tv_nsec, set[0].tv_nsec);
      EXPECT_EQ(st.st_mtim.tv_sec, set[1].tv_sec);
      EXPECT_EQ(st.st_mtim.tv_nsec, set[1].tv_nsec);
      EXPECT_EQ(cache.Count(), 0u);  // the old thumbnail's key is gone
    } else {
      // Switched off, the rewrite's own time stands: the present clock, not the 1100000000 set
      // above.
      EXPECT_NE(st.st_mtim.tv_sec, set[1].tv_sec);
      EXPECT_EQ(cache.Count(), 1u);
    }
  }
  // Nothing to capture: a missing or empty path.
  CKeepFileDate missing((dir + "/none").c_str(), 1, nullptr);
  EXPECT_FALSE(missing.Captured());
  EXPECT_FALSE(missing.Restore((dir + "/none").c_str()));
  CKeepFileDate empty("", 1, nullptr);
  EXPECT_FALSE(empty.Captured());
}

// Captures from one path and restores onto another: dst is written after the capture and must end
// with src's 1300000000 seconds and 6 nanoseconds.
TEST(KeepFileDate, ANewNameGetsTheSourcesTimes) {
  const std::string dir = Fresh("keepnew");
  const std::string src = dir + "/a.bin", dst = dir + "/b.bin";
  ASSERT_TRUE(testenv::WriteBytes(src, {1}));
  const timespec set[2] = {{1200000000, 5}, {1300000000, 6}};
  ASSERT_EQ(::utimensat(AT_FDCWD, src.c_str(), set, 0), 0);
  CKeepFileDate keep(src.c_str(), 1, nullptr);
  ASSERT_TRUE(testenv::WriteBytes(dst, {2}));
  EXPECT_TRUE(keep.Restore(dst.c_str()));
  struct stat st;
  ASSERT_EQ(::stat(dst.c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, set[1].tv_sec);
  EXPECT_EQ(st.st_mtim.tv_nsec, set[1].tv_nsec);
  EXPECT_FALSE(keep.Restore((dir + "/gone.bin").c_str()));  // a missing target
}
