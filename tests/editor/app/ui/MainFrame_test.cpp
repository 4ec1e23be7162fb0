#include <gtest/gtest.h>

#include <QApplication>

#include "editor/browse/ui/ComputerList.h"
#include "editor/browse/ui/ComputerTree.h"
#include "editor/shell/AppFolders.h"
#include "editor/app/ui/MainFrame.h"
#include "tests/support/TestEnv.h"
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

TEST(MainFrame, TheFirstLayoutGivesTheFileListThreeColumnsAndIsKept) {
  const std::string dir = testenv::TempFolder("firstlayout");
  for (int i = 0; i < 12; ++i) {
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::gray);
    ASSERT_TRUE(img.save(QString::fromStdString(dir + "/f" + std::to_string(10 + i) + ".png")));
  }
  testenv::RecordingStore store;
  CServices services;
  services.settings = &store;
  CProgramSettings settings;
  const CAppFolders folders(testenv::TempFolder("firstprogram"), testenv::TempFolder("firstdata"));
  const QRect screen(0, 0, 1600, 900);
  int width = 0;
  {
    CMainFrame frame(services, settings);
    ASSERT_TRUE(frame.Create(folders));
    frame.setGeometry(screen);
    frame.show();
    QApplication::processEvents();
    frame.ComputerTree()->SelectPath(dir.c_str());
    frame.FirstLayout();
    QApplication::processEvents();
    CPaneFileList* list = frame.ComputerList()->List();
    ASSERT_EQ(list->ItemCount(), 12);
    const int top = list->visualRect(list->model()->index(0, 0)).top();
    int columns = 0;
    for (int i = 0; i < list->ItemCount(); ++i)
      columns += list->visualRect(list->model()->index(i, 0)).top() == top;
    EXPECT_GE(columns, 3) << "list " << list->width() << " px wide";
    ASSERT_NE(frame.centralWidget(), nullptr);
    EXPECT_GE(frame.centralWidget()->width(), 700) << "room for the picture";
    width = frame.ComputerList()->width();
    frame.SaveWorkspace();
  }
  CMainFrame again(services, settings);
  ASSERT_TRUE(again.Create(folders));
  ASSERT_TRUE(again.LoadWorkspace());
  again.setGeometry(screen);
  again.show();
  QApplication::processEvents();
  EXPECT_NEAR(again.ComputerList()->width(), width, 2);
}
