/*
 * Drives the free rotation tool with simulated keys and mouse events, mostly on a fake view and at
 * the end on the real view widget. Run blocks in its own event loop, so each test queues its input
 * with Later first, and whatever must be seen during the run is captured inside that queued
 * function. Run returns 1 when the angle is confirmed and 0 when the tool is cancelled; the tool
 * object keeps its angle and offset either way, and the tests read them afterwards.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include "editor/shell/ui/GetTextInput.h"
#include "editor/tools_tone/ui/FreeRotate.h"
#include "editor/tools_tone/ui/GeometryCommands.h"
#include "editor/view/ChildView.h"
#include "editor/view/ui/ChildViewWidget.h"
#include "editor/view/ui/ViewCommands.h"
#include "editor/view/ui/ViewInput.h"
#include "tests/support/FakeViewSurface.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/ViewEvents.h"

using namespace testenv;

namespace {

// The view is built on the document, and the document on the services and settings. Members are
// destroyed in reverse order, so each goes before what it was built on; keep this order when
// adding members.
struct FreeRotateFixture : ::testing::Test {
  RecordingStore store;
  ScriptedPrompter prompter;
  CProgramSettings settings;
  CServices services;
  std::unique_ptr<CChildView> doc;
  std::unique_ptr<FakeViewSurface> view;

  void SetUp() override {
    services.settings = &store;
    services.prompter = &prompter;
    doc = std::make_unique<CChildView>(services, settings);
    ASSERT_TRUE(doc->m_Dib.Create(200, 150, 24));
    view = std::make_unique<FakeViewSurface>(*doc, 300, 200);
    view->show();
  }
  QWidget* vp() { return view.get(); }
  // Types text into the angle input once it shows, then OK.
  static void TypeAngle(const QString& text) {
    // Call this just before the key that opens the input: that key press does not return until the
    // input is closed, so nothing after it could type the text.
    Later([text] {
      for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* dlg = qobject_cast<CGetTextInput*>(top);
        if (!dlg || !dlg->isVisible()) continue;
        dlg->Edit()->setText(text);
        dlg->accept();
      }
    });
  }
};

TEST_F(FreeRotateFixture, KeysStepAndWrapTheAngle) {
  const QImage before = view->Shown();
  const QString title = view->windowTitle();
  CFreeRotate tool(*view);
  QImage drawn;
  QString during;
  Later([&] {
    drawn = view->Shown();
    // One degree per key: 360 steps reach the full turn and the 361st wraps to 1.
    for (int i = 0; i < 361; ++i) Key(vp(), Qt::Key_PageUp);
    during = view->windowTitle();
    Key(vp(), Qt::Key_Escape);
  });
  EXPECT_EQ(tool.Run(), 0);
  EXPECT_DOUBLE_EQ(tool.m_dAngle, 1.0);
  EXPECT_EQ(during, title + QString::fromUtf8("   1.0\u00b0"));
  EXPECT_EQ(view->windowTitle(), title);
  // The gauge is on screen while the tool runs and leaves nothing behind.
  EXPECT_NE(drawn, before);
  EXPECT_EQ(view->Shown(), before);

  CFreeRotate down(*view);
  Later([&] {
    Key(vp(), Qt::Key_Down);
    Key(vp(), Qt::Key_Escape);
  });
  EXPECT_EQ(down.Run(), 0);
  // Key Down takes off a tenth of a degree, and 0 - 0.1 wraps to 359.9.
  EXPECT_NEAR(down.m_dAngle, 359.9, 1e-9);
}

TEST_F(FreeRotateFixture, LineDrawnWithKeyL) {
  struct Case {
    QPoint p0, p1;
    double angle;
  } cases[] = {
      {{150, 186}, {159, 14}, 357.0},
      {{159, 14}, {150, 186}, 357.0},
      {{7, 95}, {293, 105}, 358.0},
      {{7, 105}, {293, 95}, 2.0},
  };
  for (const Case& c : cases) {
    CFreeRotate tool(*view);
    // The view is shared by all cases, so the count has to start again for each.
    view->rightReleases = 0;
    Later([&] {
      // Queued from within the tool and before Key_L, because that key starts the line input,
      // which runs its own loop. These clicks are meant for the line input, not for the tool.
      Later([&] {
        Press(vp(), c.p0);
        Release(vp(), c.p0);
        Move(vp(), c.p1);
        Press(vp(), c.p1);
        Release(vp(), c.p1);
      });
      Key(vp(), Qt::Key_L);
    });
    // A completed line confirms the tool by itself, with no further key or click.
    EXPECT_EQ(tool.Run(), 1);
    EXPECT_NEAR(tool.m_dAngle, c.angle, 0.01);
    // The confirming right release is posted to the view.
    QApplication::processEvents();
    EXPECT_EQ(view->rightReleases, 1);
  }
  // A line input ended with one point: the tool goes on.
  const QImage before = view->Shown();
  CFreeRotate tool(*view);
  QImage after;
  Later([&] {
    Later([&] {
      Press(vp(), {100, 100});
      Release(vp(), {100, 100});
      // Ends just the line input; the tool needs the second Escape below.
      Key(vp(), Qt::Key_Escape);
    });
    Key(vp(), Qt::Key_L);
    after = view->Shown();
    Key(vp(), Qt::Key_PageUp);
    Key(vp(), Qt::Key_Escape);
  });
  EXPECT_EQ(tool.Run(), 0);
  EXPECT_NE(after, before);  // the gauge is back
  // The PageUp after the broken-off line still counted, so the tool was really listening again.
  EXPECT_DOUBLE_EQ(tool.m_dAngle, 1.0);
  EXPECT_EQ(view->Shown(), before);
}

TEST_F(FreeRotateFixture, TypedAngles) {
  CFreeRotate tool(*view);
  Later([&] {
    TypeAngle("-5");
    Key(vp(), Qt::Key_Tab);
  });
  EXPECT_EQ(tool.Run(), 1);
  // A typed angle is kept as entered: -5 is not wrapped to 355 as it would be when stepping or
  // dragging.
  EXPECT_DOUBLE_EQ(tool.m_dAngle, -5.0);

  CFreeRotate zero(*view);
  // Starts away from zero, so that the 0 at the end must come from the typed text.
  zero.m_dAngle = 12;
  bool running = false;
  Later([&] {
    TypeAngle("0");
    Key(vp(), Qt::Key_Tab);
    // Typing 0 does not confirm: the tool is still running here and needs the Escape to end.
    running = CInteraction::AnyRunning();
    Key(vp(), Qt::Key_Escape);
  });
  EXPECT_EQ(zero.Run(), 0);
  EXPECT_TRUE(running);
  EXPECT_DOUBLE_EQ(zero.m_dAngle, 0.0);
}

TEST_F(FreeRotateFixture, MouseTurnsAndCtrlMovesTheGaugeWithinLimits) {
  CFreeRotate tool(*view);
  Later([&] {
    Press(vp(), {250, 50}, Qt::LeftButton, Qt::ControlModifier);
    Move(vp(), {250, 50}, Qt::ControlModifier);
    Move(vp(), {600, 400}, Qt::ControlModifier);
    Move(vp(), {700, 500}, Qt::ControlModifier);
    Release(vp(), {700, 500});
    Press(vp(), {100, 100}, Qt::RightButton);
  });
  EXPECT_EQ(tool.Run(), 1);
  // The pointer travelled 350 pixels each way, but the offset stops at 32, and moving on does not
  // push it further. With Ctrl held the angle stays untouched.
  EXPECT_EQ(tool.m_ptOffset, (plat::Point{32, 32}));
  EXPECT_DOUBLE_EQ(tool.m_dAngle, 0.0);

  CFreeRotate turn(*view);
  Later([&] {
    Press(vp(), {300, 50});
    Move(vp(), {300, 50});
    Move(vp(), {300, 60});  // right of the centre, down 10: - 150 / 300 * 10
    Release(vp(), {300, 60});
    // The button is up by now, so this move must not change the angle any more.
    Move(vp(), {300, 90});  // not dragging
    Key(vp(), Qt::Key_Escape);
  });
  EXPECT_EQ(turn.Run(), 0);
  // 0 - 150 / 300 * 10 = -5, which wraps to 355.
  EXPECT_DOUBLE_EQ(turn.m_dAngle, 355.0);
}

}  // namespace

// The gauge is confirmed with the right button: the status line says so
// while it runs.
TEST_F(FreeRotateFixture, StatusLineTellsHowToConfirm) {
  CFreeRotate tool(*view);
  std::string during;
  Later([&] {
    // Copied while the tool runs, since the line is empty again once Run has returned.
    during = doc->m_strStatusLine;
    Key(vp(), Qt::Key_Escape);
  });
  EXPECT_EQ(tool.Run(), 0);
  EXPECT_EQ(during, "Right click: apply, Esc: cancel");
  EXPECT_EQ(doc->m_strStatusLine, "");
}

// Rotating freely on the real view, confirmed by a typed angle or a line:
// the image turns, and no context menu opens at the end; the user's own
// right click afterwards still opens it.
TEST_F(FreeRotateFixture, ConfirmingOnTheViewOpensNoContextMenu) {
  RegisterGeometryCommands();
  CChildViewWidget widget(*doc, nullptr);
  widget.resize(400, 300);
  widget.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
  QMenu menu;
  menu.addAction("Undo");
  // Takes over the view's context menu hook, so that an unwanted menu becomes visible to the test.
  widget.Input().contextMenu = [&](const ViewEvent& e) {
    menu.popup(widget.viewport()->mapToGlobal(QPoint(e.pos.x, e.pos.y)));
  };
  QWidget* port = widget.viewport();
  for (const bool typed : {true, false}) {
    SCOPED_TRACE(typed ? "typed" : "line");
    // A fresh picture for each round, because the typed 90 degrees leaves the first one turned.
    ASSERT_TRUE(doc->m_Image.Create(200, 150, 24));
    Later([&] {
      if (typed) {
        TypeAngle("90");
        Key(port, Qt::Key_Tab);
        return;
      }
      Later([&] {
        Press(port, {100, 100});
        Release(port, {100, 100});
        // This line is already horizontal, so the size check below is made for the typed angle
        // only.
        Move(port, {300, 100});
        Press(port, {300, 100});
        Release(port, {300, 100});
      });
      Key(port, Qt::Key_L);
    });
    EXPECT_EQ(RunRotateFreely(widget), 1);
    // The right release that confirms the tool is delivered after the run, so the events must be
    // processed before looking for a menu.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    if (typed) {
      // A quarter turn swaps the sides of the 200 x 150 picture.
      EXPECT_EQ(doc->m_Image.Width(), 150);
    }
    EXPECT_FALSE(menu.isVisible());
    menu.hide();
  }
  // The counter-check: without it, a hook that never fires would pass the test too.
  Press(port, {50, 50}, Qt::RightButton);
  Release(port, {50, 50}, Qt::RightButton);
  EXPECT_TRUE(menu.isVisible());
  menu.hide();
}
