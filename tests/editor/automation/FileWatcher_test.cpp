#include "editor/automation/FileWatcher.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <cstdio>
#include <string>

#include "tests/support/TestEnv.h"

namespace {

void Write(const std::string& path, const std::string& text) {
  ASSERT_TRUE(testenv::WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end())));
}

// An editor's save: a temporary file renamed over the script.
void SaveByRename(const std::string& folder, const std::string& name, const std::string& text) {
  const std::string temp = folder + "/." + name + ".tmp";
  Write(temp, text);
  ASSERT_EQ(testenv::RunTool({"mv", temp, folder + "/" + name}), 0);
}

}  // namespace

TEST(FileWatcher, SeesRenameSavesAndInPlaceWritesOfItsFileOnly) {
  const std::string folder = testenv::TempFolder("watch1");
  const std::string script = folder + "/script.js";
  Write(script, "a");
  CFileWatcher watcher;
  QSignalSpy changed(&watcher, &CFileWatcher::FileChanged);
  ASSERT_TRUE(watcher.Start(QString::fromStdString(script)));
  EXPECT_FALSE(watcher.Start(QString::fromStdString(script)));  // one watch at a time

  QElapsedTimer clock;
  clock.start();
  const int64_t cpuStart = testenv::ProcessCpuMs();
  SaveByRename(folder, "script.js", "bb");
  ASSERT_TRUE(changed.wait(testenv::kHangMs));
  // The quiet moment before it tells, and within a second of it on a machine
  // to itself (that wait and the program's own processor time).
  EXPECT_GE(clock.elapsed(), 200);
  EXPECT_LT(200 + testenv::ProcessCpuMs() - cpuStart, 1000);

  // The watch survives the rename: an in-place write is seen as well.
  QTest::qWait(20);  // a write time that differs from the rename's
  Write(script, "ccc");
  ASSERT_TRUE(changed.wait(testenv::kHangMs));
  EXPECT_EQ(changed.count(), 2);

  // Another file of the folder changes nothing; the watch is idle afterwards.
  Write(folder + "/other.js", "x");
  SaveByRename(folder, "other.js", "y");
  EXPECT_FALSE(changed.wait(600));
  EXPECT_EQ(changed.count(), 2);
}

TEST(FileWatcher, StopAndStartAgain) {
  const std::string folder = testenv::TempFolder("watch2");
  const std::string script = folder + "/s.vbs";
  Write(script, "1");
  CFileWatcher watcher;
  QSignalSpy changed(&watcher, &CFileWatcher::FileChanged);
  EXPECT_FALSE(watcher.Stop());  // nothing watched
  ASSERT_TRUE(watcher.Start(QString::fromStdString(script)));
  EXPECT_TRUE(watcher.Stop());
  SaveByRename(folder, "s.vbs", "2");
  EXPECT_FALSE(changed.wait(600));

  ASSERT_TRUE(watcher.Start(QString::fromStdString(script)));
  SaveByRename(folder, "s.vbs", "3");
  ASSERT_TRUE(changed.wait(testenv::kHangMs));
  EXPECT_EQ(changed.count(), 1);

  EXPECT_FALSE(CFileWatcher().Start(QString::fromStdString(folder + "/missing/x.js")));
}
