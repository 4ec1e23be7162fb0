// The view's commands on the real widget: a mode ended by Esc through the
// widget's key routing, and a Ctrl crop confirmed with the right button.
#include <gtest/gtest.h>

#include <QCursor>
#include <QTest>

#include "editor/view/Crop.h"
#include "editor/view/ViewModes.h"
#include "editor/view/ui/ChildViewWidget.h"
#include "editor/view/ui/ViewCommands.h"
#include "editor/view/ui/ViewInput.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/ViewEvents.h"

namespace {

// An 800 x 400 picture of one colour in a 1000 x 600 widget. The zoom is set to 1 by hand, and
// Relayout must follow so that the picture's place on the screen fits it.
struct CommandsFixture : ::testing::Test {
  testenv::ScriptedPrompter prompter;
  testenv::RecordingStore store;
  CProgramSettings settings;
  CServices services;
  std::unique_ptr<CChildView> doc;
  std::unique_ptr<CChildViewWidget> widget;

  void SetUp() override {
    services.prompter = &prompter;
    services.settings = &store;
    doc = std::make_unique<CChildView>(services, settings);
    ASSERT_TRUE(doc->m_Image.Create(800, 400, 24));
    doc->m_Image.Clear(0x336699);
    widget = std::make_unique<CChildViewWidget>(*doc, nullptr);
    widget->resize(1000, 600);
    widget->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
    doc->m_Geom.m_dZoom = 1.0;
    widget->Relayout();
    RegisterViewCommands();
  }
};

// Both ways out must restore the mode, the mouse capture and leave the picture's size alone. The
// second pass starts from the state the first one left.
TEST_F(CommandsFixture, EscAndRightPressEndAPendingCrop) {
  for (bool esc : {true, false}) {
    widget->Input().Router().SetMode(viewmode::kCrop);
    EXPECT_EQ(widget->viewport()->cursor().shape(), Qt::CrossCursor);
    if (esc)
      testenv::Key(widget.get(), Qt::Key_Escape);
    else
      testenv::Press(widget->viewport(), {50, 50}, Qt::RightButton);
    EXPECT_EQ(doc->m_nMode, 0);
    EXPECT_FALSE(widget->Input().Router().m_bCaptured);
    EXPECT_EQ(doc->m_Image.Width(), 800);
  }
}

TEST_F(CommandsFixture, CtrlCropStartsFromTheLargestRectangleAndCrops) {
  CropState& state = ViewCropState();
  state.m_bCtrlAtCommand = true;
  const plat::Rect v = doc->m_Geom.GetImageRectOnScreen();
  ASSERT_EQ(v.right - v.left, 800);
  testenv::Later([&] { testenv::Press(widget->viewport(), {500, 300}, Qt::RightButton); });
  CropEnv env;
  // The largest 1.5:1 rectangle in 800 x 400 is limited by the height: 400 x 1.5 = 600.
  EXPECT_EQ(RunCrop(*widget, 1.5, env), 1);
  EXPECT_EQ(doc->m_Image.Width(), 600);
  EXPECT_EQ(doc->m_Image.Lines(), 400);
  EXPECT_EQ(doc->m_Undo.UndoCount(), 1);
  EXPECT_EQ(doc->m_nMode, 0);
  EXPECT_FALSE(state.m_bCtrlAtCommand);
}

// A quick drag: by the time the crop starts the mouse has moved on from
// where the button went down; the band still starts at the press.
TEST_F(CommandsFixture, CropBandStartsWhereTheButtonWentDown) {
  const plat::Rect v = doc->m_Geom.GetImageRectOnScreen();
  QWidget* port = widget->viewport();
  const QPoint origin(v.left, v.top), down = origin + QPoint(100, 100), end = origin + QPoint(300, 250);
  // Moves the real cursor as well as sending the event, so code that asks for either gets the same
  // point.
  auto moveTo = [&](QPoint p) {
    QCursor::setPos(port->mapToGlobal(p));
    testenv::SendMouse(port, QEvent::MouseMove, p, Qt::LeftButton);
  };
  // A ratio of 0 leaves the band's shape free, so the drag alone decides the size.
  ViewCropState().m_dCropRatio = 0;
  ViewCropState().m_bCtrlAtCommand = false;
  widget->Input().Router().SetMode(viewmode::kCrop);
  // Puts the cursor at (160, 140) of the picture before the press at (100, 100) is delivered. A
  // band begun at the cursor would be 140 x 110 instead of 200 x 150.
  QCursor::setPos(port->mapToGlobal(origin + QPoint(160, 140)));
  testenv::Later([&] {
    moveTo(end);
    testenv::Release(port, end);
    // The confirming press is queued separately, for the selection that follows once the band has
    // ended.
    testenv::Later([&] { testenv::Press(port, origin + QPoint(200, 180), Qt::RightButton); });
  });
  // The crop runs inside this press, so its script had to be queued first.
  testenv::Press(port, down);
  EXPECT_EQ(doc->m_Image.Width(), 200);
  EXPECT_EQ(doc->m_Image.Lines(), 150);
  EXPECT_EQ(doc->m_Undo.UndoCount(), 1);
}

}  // namespace
