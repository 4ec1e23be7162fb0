/*
 * Drives the real main frame through whole user actions and checks what a user would see or find
 * on disk: opening and closing, the first layout and its return, Save as followed by Save, the
 * tool bar tips, and the information window of the multi-view. Settings go to a recording store
 * and, where a test needs it, questions go to a scripted prompter. The modal dialogs would hold up
 * the test, so a timer is set before the command or click that opens them and does the answering
 * from inside the dialog's event loop.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <filesystem>

#include "editor/browse/ui/ComputerList.h"
#include "editor/browse/ui/ComputerTree.h"
#include "editor/browse/ui/FileShellList.h"
#include "editor/browse/ui/MultiView.h"
#include "editor/shell/AppFolders.h"
#include "editor/app/ui/MainFrame.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/MainStatusBar.h"
#include "editor/view/ChildView.h"
#include "editor/view/ui/SaveImageAsDlg.h"
#include "tests/editor/app/ui/FrameOnFakes.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ServiceFakes.h"

TEST(MainFrame, OpensAndClosesCleanly) {
  testenv::RecordingStore store;
  CServices services;
  services.settings = &store;
  CProgramSettings settings;
  auto* frame = new CMainFrame(services, settings);
  // close() makes Qt delete the frame, which is why it is allocated with new and the pointer is
  // not used after the close.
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
  // Twelve files, f10.png to f21.png, are enough to fill a first row of three columns and go on
  // below it.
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
  // Kept outside the block: the first frame is destroyed at its end, so the second one can get
  // this width only through the workspace saved with the same store and folders.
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
    // Cells in the first row share the top edge of item 0, so counting equal tops gives the number
    // of columns: with three columns, items 0, 1 and 2 match and item 3 starts a new row.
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
  // The same rectangle as for the first frame, set after the workspace is loaded, so the two list
  // widths are compared at one window size.
  again.setGeometry(screen);
  again.show();
  QApplication::processEvents();
  EXPECT_NEAR(again.ComputerList()->width(), width, 2);
}

// Save as under a new name: the picture is the new file, and the status bar
// names it, in the folder the list shows or another one, whether or not the
// tree follows ("ChangeSaveDir"); a later Save leaves the old file alone.
TEST(MainFrame, SaveAsUnderANewNameNamesTheNewFileInTheStatusBar) {
  const std::string dir = testenv::TempFolder("saveas-status");
  const std::string other = testenv::TempFolder("saveas-status-other");
  const std::string file = dir + "/old.jpg";
  ASSERT_TRUE(appfix::WritePicture(file, 64, 48, plat::Rgb(40, 120, 200)));
  const struct {
    std::string target;
    int changeSaveDir;
    std::string shown;
  } rows[] = {{dir + "/new.jpg", 0, "new.jpg"},
              {other + "/moved.jpg", 1, "moved.jpg"},
              {other + "/copy.jpg", 0, "copy.jpg"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.target);
    // A new store, prompter and frame for each row, so no setting or question carries over;
    // old.jpg is shared, as no row may write to it.
    appfix::FrameOnFakes on;
    // Must come before Make, since the frame reads its settings from the store.
    on.store.WriteInt("Options", "ChangeSaveDir", row.changeSaveDir);
    ASSERT_TRUE(on.Make(CAppFolders(testenv::TempFolder("saveas-program"), testenv::TempFolder("saveas-data"))));
    CMainFrame& frame = *on.frame;
    testenv::ScriptedPrompter& prompter = on.prompter;
    frame.show();
    frame.ComputerTree()->SelectPath(dir.c_str());
    QApplication::processEvents();
    ASSERT_EQ(frame.ActiveView()->OpenImage(file.c_str()), 1);
    ASSERT_EQ(frame.MainStatusBar()->PaneText(0), QStringLiteral("old.jpg"));
    bool answered = false;
    // Queued before the command, because the modal dialog keeps OnCommand from returning; the
    // timer fires in the dialog's own event loop. A failed ASSERT in here leaves only the lambda,
    // so the flag tells the test body whether the dialog was really answered.
    QTimer::singleShot(0, &frame, [&] {
      auto* dlg = qobject_cast<CSaveImageAsDlg*>(QApplication::activeModalWidget());
      ASSERT_NE(dlg, nullptr);
      qobject_cast<QLineEdit*>(FindControl(dlg, CSaveImageAsDlg::IDC_NAME))->setText(QString::fromStdString(row.target));
      qobject_cast<QPushButton*>(FindControl(dlg, 1))->click();
      answered = true;
    });
    frame.OnCommand(33187);
    QApplication::processEvents();
    ASSERT_TRUE(answered);
    EXPECT_TRUE(std::filesystem::exists(row.target));
    EXPECT_EQ(frame.MainStatusBar()->PaneText(0).toStdString(), row.shown);
    EXPECT_EQ(frame.MainStatusBar()->PaneTipText(0).toStdString(), row.target);
    const auto oldTime = std::filesystem::last_write_time(file);
    // Set by hand, as nothing was edited; its being cleared at the end shows that the Save went
    // through.
    frame.ActiveView()->m_Modified = true;
    prompter.answers = {plat::IDYES};  // over the file saved a moment ago
    frame.OnCommand(32884);
    // Exactly one question over both commands: Save as to a name not yet taken asks nothing, and
    // Save asks once before writing over the new file.
    EXPECT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(std::filesystem::last_write_time(file), oldTime) << "Save wrote over the old file";
    EXPECT_FALSE(frame.ActiveView()->m_Modified);
  }
}

// Every button of the tool bars names its command in a tooltip, the text
// buttons (the optimiser's "519") as the picture buttons.
TEST(MainFrame, EveryToolBarButtonHasATooltip) {
  const std::string dir = testenv::TempFolder("bar-tips");
  appfix::FrameOnFakes on;
  ASSERT_TRUE(on.Make(CAppFolders(dir + "/program", dir + "/data")));
  on.frame->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(on.frame.get()));
  int buttons = 0;
  bool optimiser = false;
  for (const QToolBar* bar : on.frame->findChildren<QToolBar*>()) {
    for (const QToolButton* button : bar->findChildren<QToolButton*>()) {
      // Qt's own button for the tools that do not fit on the bar; it stands for no command.
      if (button->objectName() == QStringLiteral("qt_toolbar_ext_button")) continue;
      ++buttons;
      optimiser = optimiser || button->text() == QStringLiteral("519");
      EXPECT_FALSE(button->toolTip().isEmpty()) << bar->windowTitle().toStdString() << ": "
                                                << button->text().toStdString();
    }
  }
  // Without a minimum the test would pass if no buttons were found at all.
  EXPECT_GT(buttons, 20);
  EXPECT_TRUE(optimiser);
}

// The multi-view's information on a right click is the quick one: the first
// key closes it, and the key reaches none of its fields.
TEST(MainFrame, TheMultiViewsInformationClosesAtTheFirstKey) {
  KALVERO_REQUIRE_CORPUS();
  const std::string dir = testenv::TempFolder("multi-info");
  for (const char* name : {"DSCN0021.jpg", "DSCN0027.jpg"}) {
    const std::string to = dir + "/" + name;
    std::filesystem::copy_file(testenv::CorpusDir() + "/jpeg/camera/exif-samples/" + name, to,
                               std::filesystem::copy_options::overwrite_existing);
    // copy_file carries over the permissions of the source, so a read-only original would give a
    // copy that cannot be overwritten later.
    std::filesystem::permissions(to, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  }
  appfix::FrameOnFakes on;
  ASSERT_TRUE(on.Make(CAppFolders(testenv::TempFolder("multi-info-program"), testenv::TempFolder("multi-info-data"))));
  CMainFrame& frame = *on.frame;
  frame.show();
  CComputerList* pane = frame.ComputerList();
  pane->List()->DisplayFolder(dir.c_str());
  pane->List()->selectAll();
  bool looked = false, closed = false;
  QString description;
  // Stands in for running the multi-view: OnMultiView hands the view to this function, and all the
  // checks on it happen before OnMultiView returns.
  pane->runMultiView = [&](CMultiView& view) {
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QApplication::processEvents();  // the pictures load
    // Started before the right click, since the information window may be modal and keep
    // mouseClick from returning; it ticks every 5 ms until that window is visible, then stops
    // itself so that it acts once.
    QTimer poll;  // acts once the information is up
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, &view, [&] {
      auto* info = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!info || !info->isVisible()) return;
      poll.stop();
      auto* field = qobject_cast<QLineEdit*>(FindControl(info, 760));  // Description
      if (!field) {
        // Closes the window even when the field is missing, so the test cannot hang; looked stays
        // false and the wait below fails.
        info->reject();
        return;
      }
      // With the focus in the field, a key that is not caught on its way would be typed there,
      // which is the case to rule out.
      field->setFocus();
      const QString before = field->text();
      QTest::keyClick(field, Qt::Key_Space);
      looked = true;
      closed = !info->isVisible();
      // Empty means the text did not change; if the space got through, the new text is kept here
      // and shown in the failure message.
      description = field->text() == before ? QString() : field->text();
      if (!closed) info->reject();
    });
    poll.start();
    QTest::mouseClick(&view, Qt::RightButton, {}, QPoint(20, 20));
    EXPECT_TRUE(QTest::qWaitFor([&] { return looked; }, testenv::kHangMs));
    view.close();
  };
  pane->OnMultiView();
  // Checked again out here, because an ASSERT that fails inside runMultiView ends only that
  // function.
  ASSERT_TRUE(looked);
  EXPECT_TRUE(closed);
  EXPECT_EQ(description, QString()) << "the key was typed into the Description field";
  frame.close();
}
