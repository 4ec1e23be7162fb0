/*
 * Drives a StatusProgress on a shown frame's status bar: while it lives it collapses pane 3 and
 * widens pane 7 for its text, and its destructor empties that pane and ends the progress.
 */
#include "editor/shell/ui/MainStatusPanes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressBar>
#include <memory>

#include "editor/shell/StatusProgress.h"
#include "editor/app/ui/MainFrame.h"
#include "editor/shell/ui/MainStatusBar.h"
#include "tests/support/ServiceFakes.h"

TEST(MainStatusPanes, ProgressInTheMainStatusBarAndBack) {
  CServices services;
  CProgramSettings settings;
  auto frame = std::make_unique<CMainFrame>(services, settings);
  auto* bar = new CMainStatusBar;
  frame->setStatusBar(bar);
  frame->resize(800, 600);
  frame->show();
  QApplication::processEvents();
  // Gives pane 3 a text and width first, so that the later checks prove both were cleared.
  bar->SetPaneText(3, "100%");
  bar->SetPaneWidth(3, 40);
  {
    StatusProgress progress(MainStatusPanes());
    EXPECT_EQ(bar->PaneText(3), "");
    EXPECT_EQ(bar->PaneWidth(3), 0);
    EXPECT_EQ(bar->PaneWidth(7), bar->width() / 2);
    progress.prefix = "Rotate";
    progress.SetText("a.jpg");
    EXPECT_EQ(bar->PaneText(7), "Rotate: a.jpg");
    progress.SetTotal(3);
    EXPECT_TRUE(bar->IsProgressOn());
    EXPECT_EQ(bar->ProgressTotal(), 100);
    EXPECT_TRUE(bar->findChild<QProgressBar*>()->isTextVisible());
    // The bar counts in percent, not steps: 2 of 3 is 66.7, rounded to 67.
    progress.SetPos(2);
    EXPECT_EQ(bar->Progress(), 67);
  }
  // The updater took the bar back.
  EXPECT_FALSE(bar->IsProgressOn());
  EXPECT_EQ(bar->PaneText(7), "");
}
