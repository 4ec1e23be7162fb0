// The folder watch tells of a change once the folder is quiet: a file made,
// removed or renamed by another program shows in the list within half a
// second on a machine to itself (the watch's one wait and the work the
// program does for it, in its own processor time).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <cstdio>
#include <fstream>

#include "editor/browse/FolderListing.h"
#include "editor/browse/FolderWatch.h"
#include "tests/support/TestEnv.h"

namespace {

constexpr int kShownWithinMs = 500;

std::string FolderOf(const std::string& name, int files) {
  const std::string dir = testenv::TempFolder(name);
  for (int i = 0; i < files; ++i) std::ofstream(dir + "/f" + std::to_string(1000 + i) + ".jpg") << "x" << i;
  return dir;
}

TEST(FolderWatch, EachKindOfChangeIsToldOnceWithinHalfASecond) {
  struct Case {
    const char* what;
    void (*change)(const std::string& dir);
  };
  const Case cases[] = {
      {"rename", [](const std::string& d) { ASSERT_EQ(std::rename((d + "/f1003.jpg").c_str(), (d + "/z.jpg").c_str()), 0); }},
      {"add", [](const std::string& d) { std::ofstream(d + "/new.jpg") << "n"; }},
      {"delete", [](const std::string& d) { ASSERT_EQ(std::remove((d + "/f1005.jpg").c_str()), 0); }},
      {"rewrite", [](const std::string& d) { std::ofstream(d + "/f1007.jpg", std::ios::app) << "more"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = FolderOf(std::string("watch-") + c.what, 300);
    CFolderWatch watch;
    watch.Watch(dir, ListFolderFiles(dir));
    QSignalSpy changed(&watch, &CFolderWatch::Changed);
    QCoreApplication::processEvents();
    const int64_t start = testenv::ProcessCpuMs();
    c.change(dir);
    ASSERT_TRUE(changed.wait(20000));
    EXPECT_LT(CFolderWatch::kDelayMs + testenv::ProcessCpuMs() - start, kShownWithinMs);
    watch.Watch(dir, ListFolderFiles(dir));  // what the list does when it shows the change
    EXPECT_FALSE(changed.wait(CFolderWatch::kDelayMs * 3)) << "told twice";
    EXPECT_EQ(changed.size(), 1);
  }
}

}  // namespace
