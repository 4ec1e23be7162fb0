#include <gtest/gtest.h>

#include <dirent.h>

#include <atomic>
#include <cstdlib>
#include <set>

#include "imagelib/ops/RowParallel.h"

namespace {

// The ids of this process's threads.
std::set<int> Threads() {
  std::set<int> ids;
  if (DIR* d = opendir("/proc/self/task")) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') ids.insert(std::atoi(e->d_name));
    closedir(d);
  }
  return ids;
}

// A short-lived process that runs one small operation pays for no workers:
// no thread is there after it that was not before (one an earlier test
// started may end meanwhile).
TEST(RowParallel, SmallWorkStartsNoThreads) {
  const std::set<int> before = Threads();
  ASSERT_FALSE(before.empty());
  std::atomic<int> rows{0};
  rastel::ForRows(32, 48, [&](int y0, int y1) { rows += y1 - y0; });
  EXPECT_EQ(rows, 32);
  for (const int id : Threads()) EXPECT_TRUE(before.count(id)) << "a new thread " << id;
}

}  // namespace
