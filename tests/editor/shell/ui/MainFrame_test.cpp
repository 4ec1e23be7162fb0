#include <gtest/gtest.h>

#include <QApplication>

#include "editor/shell/ui/MainFrame.h"
#include "tests/support/ServiceFakes.h"

TEST(MainFrame, OpensAndClosesCleanly) {
  testenv::RecordingStore store;
  CServices services;
  services.settings = &store;
  CProgramSettings settings;
  auto* frame = new CMainFrame(services, settings);
  frame->setAttribute(Qt::WA_DeleteOnClose);
  frame->show();
  QApplication::processEvents();
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("Kalvero"));
  EXPECT_TRUE(frame->isVisible());
  EXPECT_TRUE(frame->close());
  QApplication::processEvents();
}
