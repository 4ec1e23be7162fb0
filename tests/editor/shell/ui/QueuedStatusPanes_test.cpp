#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QObject>
#include <QThread>
#include <string>
#include <thread>
#include <vector>

#include "editor/shell/IClock.h"
#include "editor/shell/ui/QueuedStatusPanes.h"

namespace {

// The calls as the status bar gets them, and whether all came on the
// widgets' thread.
struct Panes : IStatusPanes {
  std::vector<std::string> calls;
  bool offThread = false;
  void Got(const std::string& call) {
    offThread |= QThread::currentThread() != qApp->thread();
    calls.push_back(call);
  }
  int ClientWidth() const override { return 600; }
  void SetPaneText(int pane, const std::string& text) override { Got("text " + std::to_string(pane) + " " + text); }
  void SetPaneWidth(int pane, int width) override { Got("width " + std::to_string(pane) + " " + std::to_string(width)); }
  void SetPaneTextColor(int pane, plat::ColorRef) override { Got("colour " + std::to_string(pane)); }
  void EnablePaneProgressBar(int pane, int64_t, bool) override { Got("bar " + std::to_string(pane)); }
  void SetPaneProgress(int pane, int64_t v) override { Got("value " + std::to_string(pane) + " " + std::to_string(v)); }
  void UpdateStatusBar(int, plat::ColorRef) override { Got("update"); }
};

// Time stands still: only the first text is due, and no timer fires.
struct StoppedClock : IClock {
  uint32_t TickCount() override { return 7; }
  void SingleShot(int, std::function<void()>) override {}
};

bool ProcessUntil(const std::function<bool()>& done) {
  const QDeadlineTimer deadline(20000);
  while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  return done();
}

}  // namespace

// A job naming 500 pictures from its thread: the status bar gets the first
// at once and the newest text and value of each pane before any other
// call, in the order made, instead of every one.
TEST(QueuedStatusPanes, ManyTextsFromAJobComeAsTheNewestBeforeTheNextOtherCall) {
  Panes panes;
  QObject context;
  StoppedClock clock;
  {
    CQueuedStatusPanes queued(&panes, &context, &clock);
    std::thread job([&] {
      for (int i = 0; i < 500; ++i) {
        queued.SetPaneText(7, "P" + std::to_string(i));
        queued.SetPaneProgress(8, i / 5);
      }
      queued.SetPaneWidth(7, 300);
      queued.SetPaneText(7, "last");
      queued.UpdateStatusBar(255, 0);
    });
    job.join();
    ASSERT_TRUE(ProcessUntil([&] { return !panes.calls.empty() && panes.calls.back() == "update"; }));
  }
  EXPECT_EQ(panes.calls, (std::vector<std::string>{"text 7 P0", "text 7 P499", "value 8 99", "width 7 300",
                                                   "text 7 last", "update"}));
  EXPECT_FALSE(panes.offThread);
}

// A held text needs no further call: the interval's end brings it, and so
// does the end of the job's panes.
TEST(QueuedStatusPanes, AHeldTextComesAtTheIntervalsEndOrWithTheEnd) {
  Panes panes;
  QObject context;
  {
    CQueuedStatusPanes queued(&panes, &context);
    std::thread job([&] {
      queued.SetPaneText(7, "a");
      queued.SetPaneText(7, "b");
    });
    job.join();
    EXPECT_TRUE(ProcessUntil([&] { return !panes.calls.empty() && panes.calls.back() == "text 7 b"; }));
  }
  EXPECT_EQ(panes.calls, (std::vector<std::string>{"text 7 a", "text 7 b"}));

  panes.calls.clear();
  StoppedClock clock;
  {
    CQueuedStatusPanes queued(&panes, &context, &clock);
    std::thread job([&] {
      queued.SetPaneText(7, "c");
      queued.SetPaneProgress(8, 40);
      queued.SetPaneText(7, "d");
    });
    job.join();
  }
  EXPECT_EQ(panes.calls, (std::vector<std::string>{"text 7 c", "text 7 d", "value 8 40"}));
}
