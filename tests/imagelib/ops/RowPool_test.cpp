#include <gtest/gtest.h>

#include <dirent.h>

#include <atomic>

#include "imagelib/ops/RowParallel.h"

namespace {

int ThreadCount() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/task")) {
    while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
    closedir(d);
  }
  return n;
}

// A short-lived process that runs one small operation pays for no workers.
TEST(RowParallel, SmallWorkStartsNoThreads) {
  const int before = ThreadCount();
  ASSERT_GT(before, 0);
  std::atomic<int> rows{0};
  rastel::ForRows(32, 48, [&](int y0, int y1) { rows += y1 - y0; });
  EXPECT_EQ(rows, 32);
  EXPECT_EQ(ThreadCount(), before);
}

}  // namespace
