// The entry watcher's pace leaves the descriptor alone after a read that
// found changes; a folder watched anew is heard at once all the same.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include <fstream>
#include <string>
#include <vector>

#include "editor/browse/EntryWatcher.h"
#include "tests/support/TestEnv.h"

namespace {

// Runs the event loop until a change of folder is told, for ms at most.
bool HeardWithin(CEntryWatcher& watcher, const std::string& folder, int ms) {
  QEventLoop loop;
  bool heard = false;
  watcher.onChanged = [&](const QString& path) {
    if (path.toStdString() != folder) return;
    heard = true;
    loop.quit();
  };
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
  watcher.onChanged = nullptr;
  return heard;
}

}  // namespace

// The list goes from a folder that just changed (its read began a pause far
// longer than this test) to another: that folder's first change is told at
// once, not when the pause ends.
TEST(EntryWatcher, AFolderWatchedAfterAReadIsHeardAtOnce) {
  const std::string first = testenv::TempFolder("entries-first"), second = testenv::TempFolder("entries-second");
  CEntryWatcher watcher;
  watcher.SetPace(10 * 60 * 1000);
  ASSERT_TRUE(watcher.addPath(QString::fromStdString(first)));
  std::ofstream(first + "/a.jpg") << "a";
  ASSERT_TRUE(HeardWithin(watcher, first, testenv::kHangMs));
  ASSERT_TRUE(watcher.removePath(QString::fromStdString(first)));
  ASSERT_TRUE(watcher.addPath(QString::fromStdString(second)));
  std::ofstream(second + "/b.jpg") << "b";
  EXPECT_TRUE(HeardWithin(watcher, second, 30000)) << "the change waited for the pace's pause";
}
