/*
 * Drives the selection, line and polygon trackers with scripted mouse and key events on a fake
 * view surface, then checks the returned code, the resulting points and the pixels drawn. A
 * tracker's Track runs until the input ends, so a test queues its events with Later before it
 * calls Track, and reads what is drawn or shown as text from inside that script. Rectangles in
 * m_rect are in screen coordinates, while LastSelectionRect and the caption use image coordinates,
 * which here are smaller by (50, 25). A result of 1 stands for a confirmed input and 0 for one
 * that was cancelled or never began.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "editor/view/ChildView.h"
#include "editor/view/TrackerGeometry.h"
#include "editor/view/ui/GetRect.h"
#include "editor/view/ui/LineTracker.h"
#include "editor/view/ui/PolyTracker.h"
#include "editor/view/ui/SelTracker.h"
#include "imagelib/ops/Paint24.h"
#include "tests/support/FakeViewSurface.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/ViewEvents.h"

using namespace testenv;

namespace {

// A 200 x 150 gradient in a 300 x 200 view at zoom 1: the image lies at
// (50, 25, 250, 175) on the screen.
struct TrackerFixture : ::testing::Test {
  RecordingStore store;
  ScriptedPrompter prompter;
  ScriptedChooser chooser;
  CProgramSettings settings;
  CServices services;
  // The view is built on doc and declared after it. Members are destroyed in reverse order, so the
  // view goes before the document it refers to.
  std::unique_ptr<CChildView> doc;
  std::unique_ptr<FakeViewSurface> view;
  // The image is centred: (300 - 200) / 2 = 50 and (200 - 150) / 2 = 25.
  const plat::Rect bounds{50, 25, 250, 175};

  // The services are filled in before the document is built from them. A failed ASSERT here makes
  // gtest skip the test body, so the tests can use doc and view without checking them.
  void SetUp() override {
    services.settings = &store;
    services.prompter = &prompter;
    services.files = &chooser;
    doc = std::make_unique<CChildView>(services, settings);
    ASSERT_TRUE(doc->m_Dib.Create(200, 150, 24));
    CPaint24 paint;
    ASSERT_TRUE(paint.Init(doc->m_Dib));
    // The low byte holds x and the next one y, so no two pixels are alike and a picture drawn one
    // pixel off is noticed. Both stay below 256.
    for (int y = 0; y < 150; ++y)
      for (int x = 0; x < 200; ++x) paint.SetPixel(x, y, plat::ColorRef(x | (y << 8) | (200u << 16)));
    view = std::make_unique<FakeViewSurface>(*doc, 300, 200);
    view->show();
  }
  QWidget* vp() { return view.get(); }
  // The colour of a screen point in the rendered picture, to compare with what Shown gives while a
  // tracker is drawing.
  QRgb Original(int x, int y) { return view->RenderedPicture().pixel(x, y); }
  // Applies the view's own Dim to each channel, so the tests check where the picture is dimmed and
  // not the arithmetic of dimming.
  static QRgb Dimmed(QRgb c) {
    return qRgb(trackgeom::Dim(uint8_t(qRed(c))), trackgeom::Dim(uint8_t(qGreen(c))), trackgeom::Dim(uint8_t(qBlue(c))));
  }
};

TEST_F(TrackerFixture, RubberBandThenTrackDimsOutsideAndShowsTheCaption) {
  const QString caption = view->windowTitle();
  CSelTracker t(*view);
  QString during;
  Later([&] {
    Move(vp(), {110, 75});
    Move(vp(), {160, 125});
    // Read before the release, because the old caption is back once the band has ended.
    during = view->windowTitle();
    Release(vp(), {160, 125});
  });
  ASSERT_EQ(t.TrackRubberBand(&bounds, 0, QPoint(60, 45)), 1);
  EXPECT_EQ(t.m_rect, (plat::Rect{60, 45, 160, 125}));
  // The band's corner (60, 45) less the image's (50, 25) gives 10,20; the size is 160 - 60 by 125
  // - 45.
  EXPECT_EQ(during, caption + "   10,20   100 x 80");
  EXPECT_EQ(LastSelectionRect, (plat::Rect{10, 20, 110, 100}));
  EXPECT_EQ(view->windowTitle(), caption);

  QImage shown;
  Later([&] {
    // Taken before the drag, so the pixel checks below refer to the band's rectangle (60, 45, 160,
    // 125).
    shown = view->Shown();
    // Move the whole selection by (20, 10), then confirm.
    Press(vp(), {100, 80});
    Move(vp(), {120, 90});
    Release(vp(), {120, 90});
    Press(vp(), {130, 100}, Qt::RightButton);
  });
  ASSERT_EQ(t.Track(&bounds, 0), 1);
  // The drag from (100, 80) to (120, 90) adds 20 to left and right and 10 to top and bottom, so
  // the size stays 100 x 80.
  EXPECT_EQ(t.m_rect, (plat::Rect{80, 55, 180, 135}));
  EXPECT_EQ(LastSelectionRect, (plat::Rect{30, 30, 130, 110}));
  EXPECT_EQ(t.m_bCtrlConfirm, 0);
  // Outside the selection dimmed by 2/3, inside as it was.
  EXPECT_EQ(shown.pixel(55, 30), Dimmed(Original(55, 30)));
  EXPECT_EQ(shown.pixel(240, 170), Dimmed(Original(240, 170)));
  // Both points lie well inside the rectangle, away from the frame and the handles, where the
  // picture must be untouched.
  EXPECT_EQ(shown.pixel(100, 80), Original(100, 80));
  EXPECT_EQ(shown.pixel(150, 110), Original(150, 110));
  // The frame and a corner handle.
  EXPECT_EQ(shown.pixel(62, 47), qRgb(0, 0, 0));
  EXPECT_EQ(shown.pixel(60, 45), qRgb(255, 255, 255));
  EXPECT_EQ(view->windowTitle(), caption);
}

// A 2:1 selection turned upright by X: the four Shift+arrow keys change its
// size and it keeps the turned ratio 1:2 (both sides change).
TEST_F(TrackerFixture, ShiftArrowsAfterXKeepTheTurnedRatio) {
  const QString caption = view->windowTitle();
  CSelTracker t(*view);
  t.m_rect = {100, 60, 160, 90};
  t.m_dRatio = 2;
  std::vector<std::string> sizes;
  QImage shown;
  Later([&] {
    // The caption ends in three spaces and the size, so the text after the last three spaces is
    // the size alone, such as "30 x 60".
    auto size = [&] {
      const std::string title = view->windowTitle().toStdString();
      sizes.push_back(title.substr(title.rfind("   ") + 3));
    };
    Key(vp(), Qt::Key_X);
    size();
    for (int key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up}) {
      Key(vp(), key, Qt::ShiftModifier);
      size();
    }
    Key(vp(), Qt::Key_Down, Qt::ShiftModifier);
    size();
    // Grabbed after the last key, when the rectangle has its final size of 31 x 62.
    shown = view->Shown();
    Press(vp(), {130, 75}, Qt::RightButton);
  });
  ASSERT_EQ(t.Track(&bounds, CSelTracker::ModeRatio), 1);
  // The first entry follows X alone. Right and Down each add a step, Left and Up each take one
  // away, and the last Down adds one again. A step is 1 in width and 2 in height.
  EXPECT_EQ(sizes, (std::vector<std::string>{"30 x 60", "31 x 62", "32 x 64", "31 x 62", "30 x 60", "31 x 62"}));
  EXPECT_DOUBLE_EQ(t.m_dRatio, 0.5);
  // The centre of (100, 60, 160, 90) is (130, 75). Turned to 30 x 60 about it, the rectangle
  // starts at (115, 45); the final 31 x 62 then ends at (146, 107).
  EXPECT_EQ(t.m_rect, (plat::Rect{115, 45, 146, 107})) << "turned about (130, 75), the top-left corner kept";
  // The bottom-right handle is drawn where the rectangle now ends.
  EXPECT_EQ(shown.pixel(146 - 3, 107 - 3), qRgb(0, 0, 0));
  EXPECT_EQ(view->windowTitle(), caption);
}

// Esc undoes what was drawn and the caption, but not the rectangle: m_rect and LastSelectionRect
// keep the one pixel step made by the Right key.
TEST_F(TrackerFixture, EscRestoresThePixelsAndTheCaption) {
  const QImage before = view->Shown();
  const QString caption = view->windowTitle();
  CSelTracker t(*view);
  t.m_rect = {80, 60, 180, 140};
  QImage during;
  Later([&] {
    Key(vp(), Qt::Key_Right);
    Key(vp(), Qt::Key_G);
    during = view->Shown();
    Key(vp(), Qt::Key_Escape);
  });
  EXPECT_EQ(t.Track(&bounds, CSelTracker::ModeRatio), 0);
  // Without this check the test would also pass if the tracker had drawn nothing at all.
  EXPECT_NE(during, before);
  EXPECT_EQ(view->Shown(), before);
  EXPECT_EQ(view->windowTitle(), caption);
  EXPECT_EQ(t.m_rect, (plat::Rect{81, 60, 181, 140}));
  // The moved rectangle (81, 60, 181, 140) less (50, 25).
  EXPECT_EQ(LastSelectionRect, (plat::Rect{31, 35, 131, 115}));
  EXPECT_FALSE(CInteraction::AnyRunning());
}

// The press alone confirms, so the matching release arrives when Track has already returned. The
// view must neither open its context menu nor count a right release for it.
TEST_F(TrackerFixture, RightClickConfirmsWithoutContextMenu) {
  struct Case {
    Qt::KeyboardModifiers mods;
    int ctrl;
  } cases[] = {{Qt::NoModifier, 0}, {Qt::ControlModifier, 1}};
  for (const Case& c : cases) {
    CSelTracker t(*view);
    t.m_rect = {80, 60, 180, 140};
    Later([&] { QTest::mousePress(vp(), Qt::RightButton, c.mods, QPoint(100, 100)); });
    EXPECT_EQ(t.Track(&bounds, 0), 1);
    EXPECT_EQ(t.m_bCtrlConfirm, c.ctrl);
    // Sent by the test after Track, as a user's finger would lift later; processEvents then
    // delivers a context menu that might have been queued.
    QTest::mouseRelease(vp(), Qt::RightButton, c.mods, QPoint(100, 100));
    QApplication::processEvents();
    EXPECT_EQ(view->contextMenus, 0);
    EXPECT_EQ(view->rightReleases, 0);
  }
}

// No script is queued here: each call has to return by itself, as no event would come to end its
// input.
TEST_F(TrackerFixture, NothingIsShownWithoutASelectionOrAPicture) {
  const QImage before = view->Shown();
  CSelTracker small(*view);
  small.m_rect = {60, 45, 67, 145};  // 7 x 100
  // The height is ample, so it is the width of 67 - 60 = 7 that makes Track refuse the selection.
  EXPECT_EQ(small.Track(&bounds, 0), 0);

  view->noPicture = true;
  CSelTracker t(*view);
  t.m_rect = {60, 45, 160, 145};
  EXPECT_EQ(t.Track(&bounds, 0), 0);
  EXPECT_EQ(t.TrackRubberBand(&bounds, 0, QPoint(60, 45)), 0);
  CLineTracker line(*view);
  const plat::Point start{0, 0};
  EXPECT_EQ(line.Track(&start), 0);
  CPolyTracker poly(*view);
  EXPECT_EQ(poly.Track(&start, nullptr), 0);
  // Neither the small selection nor the four calls without a picture got as far as setting an
  // overlay.
  EXPECT_EQ(view->overlaysSet, 0);
  EXPECT_EQ(view->Shown(), before);
  EXPECT_FALSE(CInteraction::AnyRunning());
}

// While one tracker waits for input, a second Track from inside its event loop returns 0 at once
// and leaves the first one running.
TEST_F(TrackerFixture, OneInteractionAtATime) {
  CSelTracker t(*view);
  t.m_rect = {80, 60, 180, 140};
  // Starting at -1 tells a refused call, which gives 0, from a call that was never made.
  int nested = -1, nestedLine = -1;
  Later([&] {
    CSelTracker second(*view);
    second.m_rect = {60, 45, 160, 145};
    nested = second.Track(&bounds, 0);
    CLineTracker line(*view);
    const plat::Point start{0, 0};
    nestedLine = line.Track(&start);
    Key(vp(), Qt::Key_Escape);
  });
  EXPECT_EQ(t.Track(&bounds, 0), 0);
  EXPECT_EQ(nested, 0);
  EXPECT_EQ(nestedLine, 0);
  // The one overlay is the outer tracker's; the refused ones set none.
  EXPECT_EQ(view->overlaysSet, 1);
}

TEST_F(TrackerFixture, PointsStayInsideTheBounds) {
  // A band started outside the bounds starts at the nearest inside point.
  CSelTracker t(*view);
  Later([&] {
    Move(vp(), {100, 100});
    Release(vp(), {100, 100});
  });
  // The start (10, 10) is moved to (50, 25), the top-left corner of the bounds.
  ASSERT_EQ(t.TrackRubberBand(&bounds, 0, QPoint(10, 10)), 1);
  EXPECT_EQ(t.m_rect, (plat::Rect{50, 25, 100, 100}));

  // Moving the selection against the left edge stops it there.
  t.m_rect = {60, 45, 100, 85};
  Later([&] {
    // Pressing at (80, 65) grabs the 40 x 40 selection inside. The pointer then goes down by 2 and
    // far to the left: the top becomes 47, the left side stops at 50 and the size is kept.
    Press(vp(), {80, 65});
    Move(vp(), {20, 66});
    Move(vp(), {-500, 67});
    Release(vp(), {-500, 67});
    Key(vp(), Qt::Key_Escape);
  });
  EXPECT_EQ(t.Track(&bounds, 0), 0);
  EXPECT_EQ(t.m_rect, (plat::Rect{50, 47, 90, 87}));

  // A corner dragged in ratio mode keeps the ratio and the bounds.
  t.m_rect = {100, 50, 160, 90};
  t.m_dRatio = 1.5;
  Later([&] {
    // The press is one pixel inside the top-left corner, so it takes that corner and leaves the
    // opposite one at (160, 90). With the left side at 50 the width is 110, and 110 / 1.5 gives
    // the height of 73.
    Press(vp(), {101, 51});
    Move(vp(), {0, 51});
    Release(vp(), {0, 51});
    Key(vp(), Qt::Key_Escape);
  });
  EXPECT_EQ(t.Track(&bounds, CSelTracker::ModeRatio), 0);
  // The left bound stops the corner at 50 (height 73), then the top bound
  // at 25: height 65, width trunc(65 x 1.5) = 97.
  EXPECT_EQ(t.m_rect, (plat::Rect{63, 25, 160, 90}));
}

TEST_F(TrackerFixture, TabOpensTheRectangleDialog) {
  CSelTracker t(*view);
  t.m_rect = {80, 60, 180, 140};
  int x = -1, w = -1;
  Later([&] {
    // The inner script is queued before Tab is pressed, so that it runs in the dialog's own event
    // loop; the outer one goes on only after the dialog has closed.
    Later([&] {
      for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* dlg = qobject_cast<CGetRect*>(top);
        if (!dlg || !dlg->isVisible()) continue;
        x = dlg->Edit(CGetRect::IDC_X)->text().toInt();
        w = dlg->Edit(CGetRect::IDC_W)->text().toInt();
        dlg->Edit(CGetRect::IDC_X)->setText("20");
        dlg->Edit(CGetRect::IDC_Y)->setText("30");
        dlg->Edit(CGetRect::IDC_W)->setText("60");
        dlg->Edit(CGetRect::IDC_H)->setText("400");  // clamped to the image
        dlg->accept();
      }
    });
    Key(vp(), Qt::Key_Tab);
    Press(vp(), {100, 100}, Qt::RightButton);
  });
  EXPECT_EQ(t.Track(&bounds, 0), 1);
  // The dialog works in image coordinates: 80 - 50 = 30.
  EXPECT_EQ(x, 30);
  EXPECT_EQ(w, 100);
  // X 20 and Y 30 become (70, 55) on the screen and W 60 ends at 130. H 400 would end at 455, so
  // it is cut at the lower bound 175, which leaves 120 rows.
  EXPECT_EQ(t.m_rect, (plat::Rect{70, 55, 130, 175}));
  EXPECT_EQ(LastSelectionRect, (plat::Rect{20, 30, 80, 150}));
}

// Text that is no integer brings a message and keeps the dialog open with its values as they were.
// Blanks around a number are accepted, and so is a minus sign.
TEST_F(TrackerFixture, RectangleDialogTakesIntegersOnly) {
  CGetRect dlg(nullptr, &services);
  dlg.X = 1, dlg.Y = 2, dlg.W = 3, dlg.H = 4;
  dlg.show();
  EXPECT_EQ(dlg.windowTitle(), "Rectangle");
  EXPECT_EQ(dlg.Edit(CGetRect::IDC_H)->text(), "4");
  dlg.Edit(CGetRect::IDC_X)->setText("12a");
  dlg.accept();
  EXPECT_TRUE(dlg.isVisible());
  ASSERT_EQ(prompter.asked.size(), 1u);
  EXPECT_EQ(prompter.asked[0].text, "Please enter an integer.");
  EXPECT_EQ(dlg.X, 1);
  dlg.Edit(CGetRect::IDC_X)->setText(" -12 ");
  dlg.accept();
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(dlg.X, -12);
  EXPECT_EQ(prompter.asked.size(), 1u);
}

TEST_F(TrackerFixture, LineToolClicksAndBars) {
  const QImage before = view->Shown();
  const plat::Point start{0, 0};
  {
    CLineTracker t(*view);
    // Both clicks fall on one point, which makes no line, so the result is 0.
    Later([&] {
      Press(vp(), {100, 100});
      Press(vp(), {100, 100});
    });
    EXPECT_EQ(t.Track(&start), 0);
  }
  {
    CLineTracker t(*view);
    QImage during;
    Later([&] {
      Press(vp(), {100, 60});
      Move(vp(), {100, 120});
      during = view->Shown();
      Key(vp(), Qt::Key_Escape);
    });
    EXPECT_EQ(t.Track(&start), 0);
    EXPECT_EQ(view->Shown(), before);
    // A vertical line: a horizontal bar 10 pixels either side of each end,
    // black dots on white.
    for (int y : {60, 120}) {
      for (int x = 90; x <= 110; ++x) {
        const QRgb c = during.pixel(x, y);
        EXPECT_TRUE(c == qRgb(0, 0, 0) || c == qRgb(255, 255, 255)) << x << "," << y;
      }
      // Two pixels beyond the bar's ends at 90 and 110 the picture is as before.
      EXPECT_EQ(during.pixel(88, y), before.pixel(88, y));
      EXPECT_EQ(during.pixel(112, y), before.pixel(112, y));
    }
    // One column beside the line at x = 100 nothing is drawn.
    EXPECT_EQ(during.pixel(101, 90), before.pixel(101, 90));
  }
  {
    CLineTracker t(*view);
    Later([&] {
      Press(vp(), {100, 60});
      Move(vp(), {140, 90});
      // The end is where the second press falls, (150, 90), and not the last move at (140, 90).
      Press(vp(), {150, 90});
    });
    EXPECT_EQ(t.Track(&start), 1);
    EXPECT_EQ(t.m_ptStart, (plat::Point{100, 60}));
    EXPECT_EQ(t.m_ptEnd, (plat::Point{150, 90}));
    EXPECT_EQ(view->Shown(), before);
  }
}

TEST_F(TrackerFixture, PolygonToolPointsAndEnds) {
  const QImage before = view->Shown();
  const plat::Point start{0, 0};
  {
    // Limit 2: the second click ends the input.
    CPolyTracker t(*view);
    t.m_nMaxPoints = 2;
    Later([&] {
      Press(vp(), {60, 60});
      Release(vp(), {60, 60});
      Move(vp(), {120, 90});
      Press(vp(), {120, 90});
    });
    EXPECT_EQ(t.Track(&start, &bounds), 1);
    ASSERT_EQ(t.m_poly.GetSize(), 2);
    EXPECT_EQ(t.m_poly[1], (plat::Point{120, 90}));
    // The press that reached the limit ended Track, so its release is sent afterwards to leave no
    // button down for the next block.
    Release(vp(), {120, 90});
  }
  {
    // A repeated click adds once; Delete with no points does nothing; a
    // right click outside the bounds does nothing, inside it finishes.
    CPolyTracker t(*view);
    int calls = 0;
    // The callback has no captures, as a plain function pointer needs; the counter reaches it
    // through m_pMoveData.
    t.m_pfnMove = [](CPoly2D*, void* data) { ++*static_cast<int*>(data); };
    t.m_pMoveData = &calls;
    Later([&] {
      Key(vp(), Qt::Key_Delete);
      Press(vp(), {60, 60});
      Release(vp(), {60, 60});
      Press(vp(), {60, 60});
      Release(vp(), {60, 60});
      Press(vp(), {80, 80});
      Release(vp(), {80, 80});
      Press(vp(), {10, 10}, Qt::RightButton);
      Release(vp(), {10, 10}, Qt::RightButton);
      Press(vp(), {100, 60}, Qt::RightButton);
      Release(vp(), {100, 60}, Qt::RightButton);
    });
    EXPECT_EQ(t.Track(&start, &bounds), 1);
    ASSERT_EQ(t.m_poly.GetSize(), 3);
    EXPECT_EQ(t.m_poly[0], (plat::Point{60, 60}));
    EXPECT_EQ(t.m_poly[1], (plat::Point{80, 80}));
    EXPECT_EQ(t.m_poly[2], (plat::Point{100, 60}));
    // One call for each point that was added. The repeated click, the Delete without points and
    // the right click outside cause none.
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(view->contextMenus, 0);
  }
  {
    // Freehand: moves with the button held add points; Delete drops one.
    CPolyTracker t(*view);
    Later([&] {
      Press(vp(), {60, 60});
      // The held button is passed with each move, which is what makes these moves add points.
      SendMouse(vp(), QEvent::MouseMove, {61, 62}, Qt::LeftButton);
      SendMouse(vp(), QEvent::MouseMove, {63, 65}, Qt::LeftButton);
      SendMouse(vp(), QEvent::MouseMove, {10, 10}, Qt::LeftButton);  // outside
      Release(vp(), {63, 65});
      Key(vp(), Qt::Key_Delete);
      Key(vp(), Qt::Key_Escape);
    });
    EXPECT_EQ(t.Track(&start, &bounds), 0);
    // The press and two moves give three points, the move outside gives none, and Delete takes the
    // last one. Esc returns 0 but leaves the points in m_poly.
    ASSERT_EQ(t.m_poly.GetSize(), 2);
    EXPECT_EQ(t.m_poly[1], (plat::Point{61, 62}));
  }
  EXPECT_EQ(view->Shown(), before);
}

}  // namespace

// The inputs that a right click confirms say so in the status line while
// they run, and give the line before back afterwards.
TEST_F(TrackerFixture, RightClickInputsShowTheirHint) {
  const std::string hint = "Right click: apply, Esc: cancel";
  // An earlier text is set first, so that giving the line back can be told from merely clearing
  // it.
  doc->SetStatusLine("earlier warning");
  std::string during;
  {
    CSelTracker t(*view);
    t.m_rect = {80, 60, 180, 140};
    Later([&] {
      during = doc->m_strStatusLine;
      QTest::keyClick(vp(), Qt::Key_Escape);
    });
    EXPECT_EQ(t.Track(&bounds, 0), 0);
    EXPECT_EQ(during, hint);
    EXPECT_EQ(doc->m_strStatusLine, "earlier warning");
  }
  {
    CPolyTracker t(*view);
    const plat::Point start{100, 100};
    // The first block left the same hint in this string; cleared, it can't pass for the second
    // one.
    during.clear();
    Later([&] {
      during = doc->m_strStatusLine;
      QTest::mouseClick(vp(), Qt::LeftButton, {}, QPoint(120, 110));
      QTest::mouseClick(vp(), Qt::RightButton, {}, QPoint(140, 120));
    });
    EXPECT_EQ(t.Track(&start, &bounds), 1);
    EXPECT_EQ(during, hint);
    EXPECT_EQ(doc->m_strStatusLine, "earlier warning");
  }
}
