#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include <QLabel>

#include "imagelib/ui/ExactTimer.h"
#include "imagelib/ui/LogFile.h"
#include "imagelib/ui/MeasTime.h"
#include "platform/File.h"
#include "platform/WindowHandle.h"
#include "tests/support/TestEnv.h"

TEST(MeasTime, MeasuresMillisecondsAndSetsTheText) {
  CMeasTime t;
  const auto begin = std::chrono::steady_clock::now();
  t.Start();
  std::this_thread::sleep_until(begin + std::chrono::milliseconds(1500));
  QLabel label;
  t.Stop(plat::ToHWnd(&label));
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin);
  // Within the time that really passed around it, however late the
  // scheduler woke the test.
  EXPECT_GE(t.Elapsed(), 1500);
  EXPECT_LE(t.Elapsed(), int(ms.count()) + 1);
  char want[64];
  std::snprintf(want, sizeof want, "elapsed time: %d msec", t.Elapsed());
  EXPECT_STREQ(t.Text(), want);
  EXPECT_EQ(label.text().toStdString(), want);
}

namespace {
struct CountingTimer : CExactTimer {
  ~CountingTimer() override { Stop(); }
  void OnTimer(uint32_t id) override {
    lastId = id;
    thread = std::this_thread::get_id();
    ++ticks;
  }
  std::atomic<int> ticks{0};
  std::atomic<uint32_t> lastId{0};
  std::thread::id thread;
};
}  // namespace

TEST(ExactTimer, RunsOnItsOwnThreadAndRefusesASecondStart) {
  CountingTimer t;
  EXPECT_EQ(t.Start(5, 0), 0);  // below the minimum resolution
  ASSERT_EQ(t.Start(5, 1), 1);
  const uint32_t id = t.TimerId();
  EXPECT_NE(id, 0u);
  EXPECT_EQ(t.Start(5, 1), 0);
  EXPECT_EQ(t.TimerId(), id);
  // At least five ticks, however slowly they come.
  for (const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(testenv::kHangMs);
       t.ticks < 5 && std::chrono::steady_clock::now() < end;)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  t.Stop();
  const int ticks = t.ticks;
  EXPECT_GE(ticks, 5);
  EXPECT_EQ(t.lastId, id);
  EXPECT_NE(t.thread, std::this_thread::get_id());
  EXPECT_EQ(t.Resolution(), 0u);
  EXPECT_EQ(t.TimerId(), 0u);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(t.ticks, ticks);
  EXPECT_EQ(t.Start(5, 1), 1);  // may run again after Stop
}

TEST(LogFile, AppendsStampedLinesAndNewFileEmpties) {
  const std::string path = testenv::TempDir() + "/log.txt";
  CLogFile log;
  EXPECT_EQ(log.Append("early"), 0);
  ASSERT_TRUE(testenv::WriteBytes(path, {'o', 'l', 'd', '\n'}));
  EXPECT_EQ(log.NewFile(path), 1);
  EXPECT_FALSE(plat::FileExists(path));
  EXPECT_EQ(log.Append("first"), 1);
  EXPECT_EQ(log.Append("second"), 1);
  const std::vector<uint8_t> bytes = testenv::ReadBytes(path);
  const std::string text(bytes.begin(), bytes.end());
  unsigned a = 0, b = 0;
  char s1[16] = {}, s2[16] = {};
  ASSERT_EQ(std::sscanf(text.c_str(), "%u:%15[^\n]\n%u:%15[^\n]\n", &a, s1, &b, s2), 4) << text;
  EXPECT_STREQ(s1, "first");
  EXPECT_STREQ(s2, "second");
  EXPECT_LE(a, b);
  EXPECT_EQ(text.back(), '\n');
  CLogFile bad;
  bad.NewFile(testenv::TempDir() + "/no/such/folder/log.txt");
  EXPECT_EQ(bad.Append("x"), 0);
}
