/*
 * Shows a main frame, checks its title and closes it.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include "editor/shell/ui/MainFrame.h"

TEST(MainFrame, OpensAndClosesCleanly) {
  auto* frame = new CMainFrame;
  // close() then schedules deletion, so the frame must live on the heap.
  frame->setAttribute(Qt::WA_DeleteOnClose);
  frame->show();
  QApplication::processEvents();
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("Kalvero"));
  EXPECT_TRUE(frame->isVisible());
  EXPECT_TRUE(frame->close());
  QApplication::processEvents();
}
