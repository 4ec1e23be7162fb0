// The main frame's menu bar (titles and mnemonics as the user reaches them
// by key) and the commands the frame carries out itself.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QHeaderView>
#include <QLineEdit>
#include <QStatusBar>
#include <QTableWidget>
#include <QComboBox>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "editor/shell/CommandTable.h"
#include "editor/shell/IHelp.h"
#include "editor/shell/ui/KeyboardMapDlg.h"
#include "editor/app/ui/MainFrame.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/tools_retouch/ui/MaskEditWindow.h"
#include "editor/tools_retouch/ui/TouchUp.h"
#include "editor/view/ChildView.h"
#include "editor/view/ui/ChildViewWidget.h"
#include "editor/view/ui/Interaction.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ViewEvents.h"

namespace {

// Drives a real main frame by command number and key press, then checks the view, the status bar,
// the mask editor and the recorded help calls. The tests share the MenuFrame fixture, which wires
// up the fakes, creates and shows the frame, and closes it when the test ends. Commands that open
// a dialog or popup menu, or wait for the mouse, hold up OnCommand in an event loop of their own,
// so a timer set beforehand acts from inside that loop. What the timer noted is checked once
// OnCommand has returned. Help calls are kept as "page#anchor", so a topic without an anchor ends
// in "#".
struct RecordingHelp : IHelp {
  std::vector<std::string> shown;
  bool ShowTopic(const std::string& page, const std::string& anchor) override {
    shown.push_back(page + "#" + anchor);
    return true;
  }
};

// The frame is declared last and so destroyed first, while the help, store and settings it was
// built with still exist.
struct MenuFrame {
  RecordingHelp help;
  testenv::RecordingStore store;
  CProgramSettings settings;
  CServices services;
  std::unique_ptr<CMainFrame> frame;
  // The name picks the test's temporary folder, so each test passes a different one.
  explicit MenuFrame(const std::string& name) {
    const std::string dir = testenv::TempFolder(name);
    std::filesystem::create_directories(dir + "/program");
    std::filesystem::create_directories(dir + "/data");
    // Both pointers must be set before the frame is built, because the services are handed to its
    // constructor.
    services.settings = &store;
    services.help = &help;
    frame = std::make_unique<CMainFrame>(services, settings);
    frame->Create(CAppFolders(dir + "/program", dir + "/data"));
    frame->show();
    frame->activateWindow();
  }
  ~MenuFrame() {
    // The tests change the picture, so the modified mark is dropped first and close() finds a
    // document with nothing to save.
    if (frame->ActiveView()) frame->ActiveView()->m_Modified = false;
    frame->close();
  }
  // Call it only while the frame has an active view: the pointer is dereferenced as it is.
  CChildView& View() { return *frame->ActiveView(); }
};

}  // namespace

TEST(MainMenus, AltLetterOpensEachTopMenu) {
  MenuFrame f("menus-alt");
  ASSERT_TRUE(QTest::qWaitForWindowActive(f.frame.get()));
  const QList<QAction*> tops = f.frame->menuBar()->actions();
  QStringList titles;
  for (QAction* a : tops) titles << a->text();
  // The letter after & is the one Alt reaches: Effects uses c because Edit has E, and Extras uses
  // x. The check is an ASSERT because the table below indexes the menus by this order.
  ASSERT_EQ(titles, (QStringList{"&File", "&Edit", "&View", "&Image", "&Transform", "Effe&cts", "E&xtras"}));
  const struct {
    Qt::Key key;
    int index;
  } cases[] = {{Qt::Key_F, 0}, {Qt::Key_E, 1}, {Qt::Key_V, 2}, {Qt::Key_I, 3},
               {Qt::Key_T, 4}, {Qt::Key_C, 5}, {Qt::Key_X, 6}};
  for (const auto& c : cases) {
    QTest::keyClick(f.frame.get(), c.key, Qt::AltModifier);
    QMenu* shown = tops[c.index]->menu();
    // The menu may appear only after further events, so the wait keeps the event loop turning for
    // up to two seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == shown; }, 2000))
        << titles[c.index].toStdString();
    // The open menu's items carry their own marks.
    EXPECT_FALSE(shown->actions().isEmpty());
    // An open popup takes the keyboard, so the next Alt+letter would go to this menu instead of
    // the menu bar.
    shown->close();
    ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }, 2000));
  }
  // Items show their marks: Alt+I then G picks Gamma-correction's entry.
  EXPECT_EQ(f.frame->Action(32885)->text(), QStringLiteral("&Gamma-correction"));
  EXPECT_EQ(f.frame->Action(32881)->text(), QStringLiteral("&Undo"));
}

TEST(FrameCommands, KeyboardMapListsEveryCommandWithItsKeys) {
  MenuFrame f("keymap");
  const CCommandTable& table = CCommandTable::Program();
  bool seen = false;
  // Queued before OnCommand(560), which returns only after the dialog has closed; the lambda runs
  // in the dialog's own loop.
  QTimer::singleShot(0, [&] {
    auto* map = qobject_cast<CKeyboardMapDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(map, nullptr);
    // An ASSERT in the lambda leaves only the lambda, so this flag tells the test body that the
    // dialog was really reached.
    seen = true;
    QTableWidget* rows = map->Commands();
    EXPECT_EQ(rows->rowCount(), int(table.All().size()));
    std::map<QString, QString> keys;
    // Column 0 holds "Menu > Command" and column 1 its keys. Equal names would fall together in
    // the map, which is why the number of rows is checked on the table itself.
    for (int r = 0; r < rows->rowCount(); ++r) keys[rows->item(r, 0)->text()] = rows->item(r, 1)->text();
    EXPECT_EQ(keys[QStringLiteral("File > Save")], QStringLiteral("Ctrl+S"));
    EXPECT_EQ(keys[QStringLiteral("Edit > Undo")], QStringLiteral("Ctrl+Z"));
    EXPECT_EQ(keys[QStringLiteral("Effects > Soften/Sharpen")], QString());
    // One menu's commands only.
    map->Category()->setCurrentIndex(map->Category()->findText(QStringLiteral("Edit")));
    // Read straight after the category changed: the table has to be refilled within
    // setCurrentIndex, with no events processed in between.
    EXPECT_EQ(rows->rowCount(), int(table.Under("Edit").size()));
    for (int r = 0; r < rows->rowCount(); ++r) EXPECT_TRUE(rows->item(r, 0)->text().startsWith("Edit > "));
    // F1 has to come before Escape, which ends the dialog and lets OnCommand return.
    QTest::keyClick(map, Qt::Key_F1);
    QTest::keyClick(map, Qt::Key_Escape);
  });
  f.frame->OnCommand(560);
  EXPECT_TRUE(seen);
  EXPECT_EQ(f.help.shown, (std::vector<std::string>{"Tastatur.htm#"}));
}

// The frame's help key: F1 on a control of a dialog without a key handler
// of its own opens the dialog's topic.
TEST(FrameCommands, F1InAResizeDialogOpensItsTopic) {
  MenuFrame f("resize-help");
  ASSERT_TRUE(f.View().m_Image.Create(40, 30, 24));
  bool seen = false;
  QTimer::singleShot(0, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    seen = true;
    // The key goes to the control a user would be in; the dialog itself gets it only when nothing
    // in it has the focus.
    QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_F1);
    // Sent to the dialog whatever F1 did, since OnCommand(33252) would otherwise never return.
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  f.frame->OnCommand(33252);
  EXPECT_TRUE(seen);
  EXPECT_EQ(f.help.shown, (std::vector<std::string>{"Umformen.htm#GroesseVeraendern"}));
}

TEST(FrameCommands, ZoomButtonToolbarListAndMaskFigures) {
  MenuFrame f("frame-commands");
  ASSERT_TRUE(f.View().m_Image.Create(40, 30, 24));
  f.View().m_Image.Clear(plat::Rgb(100, 120, 140));
  // The zoom button stands for Zoom 1:1.
  f.frame->OnCommand(519);
  // Command 519 brings the zoom to 3, so the return to 1 below is a visible change and not the
  // starting value.
  EXPECT_DOUBLE_EQ(f.View().m_Zoom, 3.0);
  f.frame->OnCommand(32879);
  EXPECT_DOUBLE_EQ(f.View().m_Zoom, 1.0);

  // The toolbar list shows the toolbar menu.
  QStringList shown;
  // The popup holds up OnCommand(32863) until it is closed. Its texts are copied first; if no menu
  // came up, the list stays empty and the checks below fail.
  QTimer::singleShot(0, [&] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      for (QAction* a : menu->actions()) shown << a->text();
      menu->close();
    }
  });
  f.frame->OnCommand(32863);
  EXPECT_TRUE(shown.contains(QStringLiteral("&Menubar"))) << shown.join(',').toStdString();
  EXPECT_TRUE(shown.contains(QStringLiteral("&Status bar")));

  // Delete element on the mask editor's selected figure.
  f.frame->OnCommand(1107);
  CMaskEditWindow* editor = CMaskEditWindow::Instance();
  // The command just sent has to have created the editor; its model is used from here on.
  ASSERT_NE(editor, nullptr);
  CMaskFigure figure;
  figure.type = kFigureRectangle;
  figure.AddPoint(2, 2);
  figure.AddPoint(20, 15);
  editor->Model().m_list.m_figures.Append(figure);
  // Index 0 is the rectangle just appended. The list is expected to be empty after one deletion,
  // so the test relies on it being empty before.
  editor->Model().m_nSelected = 0;
  // Refreshes the command states now that a figure is selected, before the delete command is sent.
  f.frame->UpdateCommandUI();
  f.frame->OnCommand(33197);
  EXPECT_EQ(editor->Model().m_list.m_figures.GetSize(), 0);
  f.frame->OnCommand(1107);
}

TEST(FrameCommands, AreaCommandsSayWhatTheyWaitFor) {
  MenuFrame f("status-prompts");
  ASSERT_TRUE(f.View().m_Image.Create(60, 40, 24));
  f.View().m_Image.Clear(plat::Rgb(100, 120, 140));
  auto* view = qobject_cast<CChildViewWidget*>(f.frame->ViewWidget());
  ASSERT_NE(view, nullptr);
  f.View().RefreshOrFit();
  QApplication::processEvents();
  view->repaint();  // the trackers draw over the picture shown
  // The timer below sends Escape to whichever widget has the focus, so the view must have it.
  view->setFocus();
  const struct {
    int command;
    const char* starts;
  } cases[] = {{32880, "Red eyes: drag a line"}, {33036, "White balance: click the corners"}};
  for (const auto& c : cases) {
    QString shown;
    QTimer answer;  // ends with this case; acts once the command waits for the mouse
    QObject::connect(&answer, &QTimer::timeout, [&] {
      // The timer ticks every 5 ms and may fire before the tool waits for the mouse; such ticks do
      // nothing.
      if (!CInteraction::AnyRunning()) return;
      answer.stop();
      // Read before Escape is sent, because the prompt is gone once the command ends.
      shown = f.frame->statusBar()->currentMessage();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    answer.start(5);
    f.frame->OnCommand(c.command);
    EXPECT_TRUE(shown.startsWith(QString::fromLatin1(c.starts))) << c.command << ": " << shown.toStdString();
    EXPECT_TRUE(f.frame->statusBar()->currentMessage().isEmpty());  // gone once the command ends
  }
}

// Red eyes as the prompt says: a line dragged across the eye, the circle
// confirmed with the right button; Esc leaves the tool at either step,
// wherever the keyboard focus is.
TEST(FrameCommands, RedEyesTakeADraggedLineAndEscLeavesAtEveryStep) {
  MenuFrame f("red-eye");
  CChildView& doc = f.View();
  auto* view = qobject_cast<CChildViewWidget*>(f.frame->ViewWidget());
  ASSERT_NE(view, nullptr);
  QWidget* vp = view->viewport();
  // A widget outside the picture, to which the focus is moved before Escape.
  QWidget* elsewhere = f.frame->menuBar();
  enum Step { kDragThenConfirm, kEscAfterDrag, kEscBeforeLine };
  for (const Step step : {kDragThenConfirm, kEscAfterDrag, kEscBeforeLine}) {
    SCOPED_TRACE(step);
    // Each step starts with a fresh picture and an empty undo list, so the counts and colours
    // below belong to that step alone.
    ASSERT_TRUE(doc.m_Image.Create(60, 40, 24));
    doc.m_Image.Clear(plat::Rgb(200, 50, 40));
    doc.m_Undo.Clear();
    doc.RefreshOrFit();
    QApplication::processEvents();
    view->repaint();
    view->setFocus();
    // Across the middle of the picture, in view coordinates.
    plat::Point a{20, 20}, b{40, 20};
    // Converts the point in place: from here on a and b are view coordinates, as the mouse events
    // need.
    doc.m_Geom.ImageToScreen(a);
    doc.m_Geom.ImageToScreen(b);
    std::vector<QString> prompts;
    QTimer answer;  // acts once the command waits for the mouse
    int stage = 0;
    QObject::connect(&answer, &QTimer::timeout, [&] {
      if (!CInteraction::AnyRunning()) return;
      prompts.push_back(f.frame->statusBar()->currentMessage());
      QWidget* focus = QApplication::focusWidget();
      // Escape is due on the first tick for kEscBeforeLine and on the second for kEscAfterDrag,
      // when the line is already drawn.
      if (step == kEscBeforeLine || (stage == 1 && step == kEscAfterDrag)) {
        elsewhere->setFocus();
        // The viewport never gets this key: it goes to the menu bar if the viewport had the focus,
        // else to the widget that held the focus before it was moved.
        QTest::keyClick(focus == vp ? elsewhere : focus, Qt::Key_Escape);
        answer.stop();
        return;
      }
      if (stage == 0) {
        // A whole drag in one tick: hover at a, press, move with the left button held, release at
        // b. The tool then asks for the circle, which the next tick answers.
        testenv::Move(vp, ToQPoint(a));
        testenv::Press(vp, ToQPoint(a));
        testenv::SendMouse(vp, QEvent::MouseMove, ToQPoint(b), Qt::LeftButton);
        testenv::Release(vp, ToQPoint(b));
      } else if (stage == 1) {
        // The right button goes down halfway between a and b, the middle of the dragged line.
        testenv::Press(vp, QPoint((a.x + b.x) / 2, a.y), Qt::RightButton);
      } else {
        // A third tick means the right button did not finish the tool. Escape then ends the
        // command, so the test fails instead of hanging.
        ADD_FAILURE() << "the tool is stuck: " << prompts.back().toStdString();
        QTest::keyClick(focus, Qt::Key_Escape);
        answer.stop();
      }
      ++stage;
    });
    answer.start(5);
    f.frame->OnCommand(32880);
    EXPECT_FALSE(CInteraction::AnyRunning());
    EXPECT_TRUE(f.frame->statusBar()->currentMessage().isEmpty());
    ASSERT_FALSE(prompts.empty());
    EXPECT_TRUE(prompts[0].startsWith(QStringLiteral("Red eyes: drag a line"))) << prompts[0].toStdString();
    // The line from (20, 20) to (40, 20) has its middle at (30, 20): 20 rows down and 30 pixels of
    // 3 bytes, 90 bytes, along. Red is the third byte of a pixel, hence centre[2].
    const uint8_t* centre = doc.m_Image.Adr() + size_t(doc.m_Image.BPL()) * 20 + 30 * 3;
    if (step == kDragThenConfirm) {
      ASSERT_EQ(prompts.size(), 2u);
      EXPECT_TRUE(prompts[1].startsWith(QStringLiteral("Red eyes: fit the circle"))) << prompts[1].toStdString();
      EXPECT_EQ(doc.m_Undo.UndoCount(), 1);
      EXPECT_EQ(centre[2], 40) << "the pupil stays red";
    } else {
      // One prompt is noted per tick: line and circle when Escape follows the drag, only the line
      // when it comes first. A cancelled tool leaves no undo step and the red at 200.
      EXPECT_EQ(prompts.size(), step == kEscAfterDrag ? 2u : 1u);
      EXPECT_EQ(doc.m_Undo.UndoCount(), 0);
      EXPECT_EQ(centre[2], 200);
    }
  }
}

TEST(FrameCommands, TouchUpFromTheMenuTogglesOneWindow) {
  MenuFrame f("touchup-menu");
  ASSERT_TRUE(f.View().m_Image.Create(60, 40, 24));
  f.View().m_Image.Clear(plat::Rgb(100, 120, 140));
  // trigger() does nothing on a disabled action, so the command states are first brought in line
  // with the new picture.
  f.frame->UpdateCommandUI();
  // Counts windows by title instead of asking for the instance, so a second window opened by
  // mistake would show up as 2.
  auto shown = [] {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
      n += w->isVisible() && w->windowTitle() == QStringLiteral("Touch up");
    return n;
  };
  QAction* item = f.frame->Action(32931);
  ASSERT_NE(item, nullptr);
  item->trigger();
  QApplication::processEvents();
  EXPECT_EQ(shown(), 1);
  item->trigger();  // chosen again while open: closes it
  // Carries out deletions put off with deleteLater, which processEvents() alone need not do here.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(shown(), 0);
  item->trigger();
  QApplication::processEvents();
  EXPECT_EQ(shown(), 1);
  // A brush size typed into its box is taken (the box shows half the size).
  auto* tool = CTouchUp::Instance();
  ASSERT_NE(tool, nullptr);
  auto* box = qobject_cast<QLineEdit*>(FindControl(tool, 909));
  ASSERT_NE(box, nullptr);
  // With the old text selected, the typed digits replace it instead of being added to it.
  box->selectAll();
  QTest::keyClicks(box, "25");
  // The 25 in the box is half the size, so the tool must hold 50, and the box must still read 25
  // afterwards.
  EXPECT_EQ(tool->Engine().values.pen, 50);
  EXPECT_EQ(box->text(), QStringLiteral("25"));
  item->trigger();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(shown(), 0);
}
