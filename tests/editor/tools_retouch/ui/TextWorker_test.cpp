/*
 * Runs the text tool from its dialog to the confirmed label. A callback replaces the dialog and
 * fills in the model; DoText then shows a movable block in the view and waits there for the mouse
 * or keyboard. Because that wait blocks the test, input is queued with Later before DoText is
 * called. The position and size of the last label live in LabelingState, which is shared between
 * calls, so the tests reset it or check what carries over.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QTest>

#include "editor/shell/ui/FontHeight.h"
#include "editor/tools_retouch/LabelingLayout.h"
#include "editor/tools_retouch/ui/LabelingCommand.h"
#include "editor/view/ChildView.h"
#include "editor/view/ui/ChildViewWidget.h"
#include "editor/view/ui/Interaction.h"
#include "tests/editor/shell/ImageFixtures.h"
#include "tests/support/FakeViewSurface.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/ViewEvents.h"

using namespace testenv;

namespace {

// A 200 x 150 picture in a 300 x 200 view at zoom 1: it lies at (50, 25).
struct TextFixture : ::testing::Test {
  // The order matters: services points to store and prompter, doc is built on services and
  // settings, and view on doc. Members are destroyed in reverse, so the view goes before its
  // document.
  RecordingStore store;
  ScriptedPrompter prompter;
  CProgramSettings settings;
  CServices services;
  std::unique_ptr<CChildView> doc;
  std::unique_ptr<FakeViewSurface> view;
  std::unique_ptr<CDib> original;
  std::vector<std::string> lines{"Kalvero", "label"};
  bool transparent = true;
  int dialogs = 0;

  void SetUp() override {
    services.settings = &store;
    services.prompter = &prompter;
    // This state outlives a test, and without the reset a label would start where an earlier test
    // left it.
    LabelingState() = LabelingPlace{};
    Picture(200, 150);
  }
  void Picture(int w, int h) {
    doc = std::make_unique<CChildView>(services, settings);
    // Each pixel carries its own position, x in the low byte and y in the next, with 100 in the
    // third. Pixel (3, 5) is 0x640503, so a picture shifted by one pixel would not compare equal.
    original = fixtures::Picture(w, h, [](int x, int y) { return uint32_t(x | (y << 8) | (100u << 16)); });
    ASSERT_TRUE(doc->m_Dib.Copy(*original));
    view = std::make_unique<FakeViewSurface>(*doc, 300, 200);
    view->show();
  }
  TextWorkerEnv Env() {
    TextWorkerEnv env;
    // Returning true counts as OK. Capturing this makes each call read the current lines and
    // transparent, so a test can change them between runs.
    env.dialog = [this](CLabelingModel& m) {
      ++dialogs;
      m.values.colour = 0x0000FF;  // red
      m.values.back = 0x00FF00;
      m.values.transparent = transparent;
      m.values.face = "Liberation Sans";
      m.lines = lines;
      return true;
    };
    return env;
  }
  QWidget* vp() { return view.get(); }
};

}  // namespace

TEST_F(TextFixture, EscapeChangesNothing) {
  // A value the document does not take here, so the check for 1 also fails if the queued step
  // never ran.
  int mode = -9;
  Later([&] {
    mode = doc->m_nMode;
    Key(vp(), Qt::Key_Escape);
  });
  EXPECT_EQ(DoText(*view, Env()), 0);
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(doc->m_nMode, 0);
  EXPECT_TRUE(fixtures::SamePixels(doc->m_Dib, *original));
  EXPECT_EQ(doc->m_Undo.UndoCount(), 0);
  EXPECT_FALSE(doc->m_bModified);
}

TEST_F(TextFixture, RightClickDrawsInsideTheBlockAndTheNextStartsThere) {
  for (bool transp : {true, false}) {
    SCOPED_TRACE(transp);
    transparent = transp;
    LabelingState() = LabelingPlace{};
    ASSERT_TRUE(doc->m_Dib.Copy(*original));
    QString firstCaption;
    QImage shown, expected;
    Later([&] {
      // Move the block by (-20, 10), then confirm.
      Press(vp(), {150, 100});
      // The press at (150, 100) hits the centre of the picture, 50 + 200 / 2 and 25 + 150 / 2,
      // where the fresh block is centred as well.
      Move(vp(), {130, 110});
      Release(vp(), {130, 110});
      firstCaption = view->windowTitle();
      // What the tracker shows inside the moved block: the label drawn on
      // the plain picture, nothing left of where it was.
      shown = view->Shown();
      expected = view->RenderedPicture().convertToFormat(QImage::Format_RGB32);
      CLabelingModel m;
      Env().dialog(m);
      const plat::Size b = MeasureLabel(MakeHeightFont("Liberation Sans", 28, false, false, false), lines);
      // Centred in the picture, moved by the picture's place in the view, then by the drag. A
      // block 120 wide starts at (200 - 120) / 2 + 50 - 20 = 70.
      const plat::Point c = {(200 - b.cx) / 2 + 50 - 20, (150 - b.cy) / 2 + 25 + 10};
      LabelDraw draw{&m, 28, b.cx};
      QPainter p(&expected);
      const plat::Rect r{c.x, c.y, c.x + b.cx, c.y + b.cy};
      DrawLabelInTracker(p, &r, &draw);
      p.end();
      // Leaves out 9 pixels along each side, so that a frame drawn by the tracker does not enter
      // the comparison.
      const QRect inner = ToQRect(r).adjusted(9, 9, -9, -9);
      shown = shown.copy(inner);
      expected = expected.copy(inner);
      Press(vp(), {130, 110}, Qt::RightButton);
    });
    ASSERT_EQ(DoText(*view, Env()), 1);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(doc->m_Undo.UndoHistoryText(0), "Text");
    const LabelingPlace place = LabelingState();
    EXPECT_EQ(place.size, 28);
    const plat::Size block = MeasureLabel(MakeHeightFont("Liberation Sans", 28, false, false, false), lines);
    // The stored position is in view coordinates; taking off the picture's offset gives image
    // coordinates.
    const int left = place.pos.x - 50, top = place.pos.y - 25;
    int changed = 0;
    for (int y = 0; y < 150; ++y)
      for (int x = 0; x < 200; ++x) {
        const uint32_t now = fixtures::At(doc->m_Dib, x, y), was = fixtures::At(*original, x, y);
        const bool inside = x >= left && x < left + block.cx && y >= top && y < top + block.cy;
        if (!inside) {
          ASSERT_EQ(now, was) << x << "," << y;
          continue;
        }
        if (now != was) ++changed;
        const uint32_t text = 0x0000FF, other = transp ? was : 0x00FF00;
        for (int shift : {0, 8, 16}) {
          // Smoothed letter edges mix text and background, so each channel must lie between the
          // two, with 1 allowed for rounding. On the green background, red may run from -1 to 256,
          // but blue must stay within 1 of 0.
          const int a = int((text >> shift) & 0xFF), b = int((other >> shift) & 0xFF), c = int((now >> shift) & 0xFF);
          EXPECT_GE(c, std::min(a, b) - 1) << x << "," << y;
          EXPECT_LE(c, std::max(a, b) + 1) << x << "," << y;
        }
      }
    EXPECT_GT(changed, 100);
    if (transp)
      EXPECT_LT(changed, block.cx * block.cy);  // only the letters
    else
      EXPECT_EQ(changed, block.cx * block.cy);  // on the background

    // The next label starts where this one was confirmed, at its size.
    QString nextCaption;
    Later([&] {
      nextCaption = view->windowTitle();
      Key(vp(), Qt::Key_Escape);
    });
    EXPECT_EQ(DoText(*view, Env()), 0);
    EXPECT_EQ(nextCaption, firstCaption);
  }
}

TEST_F(TextFixture, LongTextOnATinyPictureEndsTheSearch) {
  Picture(20, 20);
  lines = {"a text far too long for a picture of twenty pixels", "and a second line"};
  Later([&] { Key(vp(), Qt::Key_Escape); });
  DoText(*view, Env());
  // No size lets this text fit into 20 pixels, so the search has to stop at the lower limit.
  EXPECT_EQ(LabelingState().size, kMinLabelSize);
  EXPECT_TRUE(fixtures::SamePixels(doc->m_Dib, *original));
  EXPECT_EQ(doc->m_nMode, 0);
  QApplication::processEvents();  // the Esc step, when the tracker refused at once
}

TEST_F(TextFixture, PlacedOnTheViewWidgetWithScrollBars) {
  // A picture larger than the view: the scroll bars take part of the client.
  original = fixtures::Picture(800, 600, [](int x, int y) { return uint32_t((x & 0xFF) | ((y & 0xFF) << 8)); });
  // Coordinates are cut to one byte because 800 and 600 exceed it, so this pattern repeats every
  // 256 pixels.
  ASSERT_TRUE(doc->m_Dib.Copy(*original));
  // The fake view from SetUp is dropped first, which leaves the widget as the one surface on this
  // document.
  view.reset();
  CChildViewWidget widget(*doc, nullptr);
  widget.resize(300, 200);
  widget.show();
  QApplication::processEvents();
  QWidget* port = widget.Viewport();
  // Positions are relative to the viewport, which leaves out the scroll bars. The right press
  // confirms the block where it first appears, without a drag.
  Later([&] { Press(port, {port->width() / 2, port->height() / 2}, Qt::RightButton); });
  ASSERT_EQ(DoText(widget, Env()), 1);
  EXPECT_FALSE(fixtures::SamePixels(doc->m_Dib, *original));
  EXPECT_EQ(doc->m_Undo.UndoCount(), 1);
}
