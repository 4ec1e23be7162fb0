/*
 * Checks the progress reporter against a fake set of status panes that records each call. The
 * reporter turns a position and a total into a whole percentage and passes it on only when it
 * differs from the one shown last. Pane 7 carries the text and pane 8 the bar; constructing the
 * reporter clears panes 0 to 6, and destroying it asks for one refill of the status bar.
 */
#include "editor/shell/StatusProgress.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "editor/shell/IStatusPanes.h"

namespace {

// Records what the reporter does to the panes.
struct FakePanes : IStatusPanes {
  std::map<int, std::string> text;
  std::map<int, int> width;
  std::map<int, plat::ColorRef> colour;
  int barEnabled = 0;
  std::vector<int64_t> progress;
  std::vector<int> refills;
  int ClientWidth() const override { return 800; }
  void SetPaneText(int pane, const std::string& t) override { text[pane] = t; }
  void SetPaneWidth(int pane, int w) override { width[pane] = w; }
  void SetPaneTextColor(int pane, plat::ColorRef c) override { colour[pane] = c; }
  void EnablePaneProgressBar(int pane, int64_t total, bool showText) override {
    EXPECT_EQ(pane, 8);
    // The bar is fed percentages, so its range is 100 whatever total the reporter was given.
    EXPECT_EQ(total, 100);
    EXPECT_TRUE(showText);
    ++barEnabled;
  }
  void SetPaneProgress(int pane, int64_t value) override {
    EXPECT_EQ(pane, 8);
    progress.push_back(value);
  }
  void UpdateStatusBar(int flags, plat::ColorRef c) override {
    EXPECT_EQ(c, 0u);
    refills.push_back(flags);
  }
};

}  // namespace

TEST(StatusProgress, ResetEmptiesTheInformationPanes) {
  FakePanes panes;
  // Left-over content, so that the checks below prove the clearing and do not just see panes that
  // were empty from the start.
  panes.text[3] = "100%";
  panes.width[3] = 40;
  {
    StatusProgress p(&panes);
    for (int i = 0; i < 7; ++i) {
      EXPECT_EQ(panes.text[i], "") << i;
      EXPECT_EQ(panes.width[i], 0) << i;
    }
    // Half of the client width of 800 that the fake reports.
    EXPECT_EQ(panes.width[7], 400);
    EXPECT_EQ(panes.colour[7], 0u);
    p.SetText("Copying");
    EXPECT_EQ(panes.text[7], "Copying");
    p.prefix = "Batch";
    p.SetText("a.jpg");
    EXPECT_EQ(panes.text[7], "Batch: a.jpg");
    p.SetTotal(0);  // the current total: nothing happens
    EXPECT_EQ(panes.barEnabled, 0);
    EXPECT_TRUE(panes.refills.empty());
  }
  // The inner block has ended, so this single refill comes from the destructor; inside the block
  // the list was still empty.
  EXPECT_EQ(panes.refills, std::vector<int>{255});
}

TEST(StatusProgress, PercentagesShownOnlyWhenTheyChange) {
  FakePanes panes;
  StatusProgress p(&panes);
  p.SetTotal(200);
  EXPECT_EQ(panes.barEnabled, 1);
  EXPECT_EQ(panes.width[7], 400);
  p.AddPos(0);
  EXPECT_TRUE(panes.progress.empty());
  p.AddPos(1);  // 0.5 % rounds up
  EXPECT_EQ(panes.progress, std::vector<int64_t>{1});
  p.AddPos(1);  // still 1 %
  EXPECT_EQ(panes.progress.size(), 1u);
  p.SetTotal(200);  // the same total: the bar is not enabled again
  EXPECT_EQ(panes.barEnabled, 1);

  panes.progress.clear();
  // The position stays 2 when the total changes, and 2 of 3 is 66.7 %, shown as 67.
  p.SetTotal(3);  // shows the current amount (2 of 3) again
  p.SetPos(1);
  p.SetPos(2);
  p.SetPos(3);
  p.SetPos(1);  // going backwards shows at once
  EXPECT_EQ(panes.progress, (std::vector<int64_t>{67, 33, 67, 100, 33}));
  EXPECT_EQ(p.Shown(), 33);

  p.SetTotal(0);
  // Without a total there is no bar, and the text pane takes the full client width.
  EXPECT_EQ(panes.width[7], 800);
  // A total of 0 yields 0 instead of a division by zero.
  EXPECT_EQ(StatusProgress::Percent(5, 0), 0);
  p.Reset();
  EXPECT_EQ(p.Shown(), 0);
}

TEST(StatusProgress, CountsWithoutABar) {
  // Null panes are accepted: the counting goes on, and 3 of 4 still gives 75.
  StatusProgress p(nullptr);
  p.SetTotal(4);
  p.AddPos(3);
  p.SetText("x");
  EXPECT_EQ(p.Shown(), 75);
}
