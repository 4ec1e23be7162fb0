/*
 * Drives the zoom view through real Qt events and direct calls, and checks its zoom limits,
 * scrolling, buffered drawing and selection rectangle. The View fixture ties an image, a shown
 * widget and the zoom object together; the zoom object hooks the widget, so keys and mouse events
 * sent to the widget reach it. Selections run either in the background with a callback or as a
 * blocking call that needs its ending event queued beforehand. Many steps start from the scroll
 * position, zoom or selection left by the step before, so they cannot be reordered freely.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QBitmap>
#include <QCursor>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

#include "imagelib/ui/ZoomWin.h"
#include "platform/WindowHandle.h"

namespace {

// Runs the event loop for the given time instead of sleeping, because the delay under test can
// only expire while events are processed.
void Wait(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The zoom object is declared last and so destroyed first, while the image and widget it was given
// still exist. The result of Init is kept in ok, as a constructor cannot return it; tests assert
// it before going on.
struct View {
  explicit View(int w, int h, float zoom = 1.0f) : image(w, h, 24) {
    image.Clear(plat::Rgb(200, 100, 50));
    widget.resize(400, 300);
    widget.show();
    ok = zoom_.Init(&image, plat::ToHWnd(&widget), zoom);
  }
  CDib image;
  QWidget widget;
  CZoomWin zoom_;
  int ok = 0;
};

}  // namespace

TEST(ZoomWin, ZoomLimitsAndLayout) {
  View v(1000, 800);
  ASSERT_EQ(v.ok, 1);
  const QRect c = v.zoom_.ClientRect();
  const QPoint inside = v.widget.mapToGlobal(QPoint(10, 10));
  // 20 is above the upper limit and becomes 10; 0 is below the lower limit and becomes the factor
  // that fits the whole image. In a client area of 400 x 300 that would be 300 / 801, about 0.375,
  // since 400 / 1001 is larger.
  v.zoom_.ZoomPos(20, inside);
  EXPECT_FLOAT_EQ(v.zoom_.ZoomFactor(), 10.0f);
  v.zoom_.ZoomPos(0, inside);
  const float fit = std::min(float(c.height()) / 801, float(c.width()) / 1001);
  EXPECT_FLOAT_EQ(v.zoom_.ZoomFactor(), fit);
  // Fitted: the image is centred and nothing scrolls.
  EXPECT_EQ(v.zoom_.ScrollPos(), QPoint(0, 0));
  EXPECT_EQ(v.zoom_.Offset().x(), int((c.width() - v.zoom_.ZoomedSize().width() + 1) * 0.5));

  // Zooming about a point keeps the image point under it.
  v.zoom_.Zoom(1.0f);
  // ClientToImage and ImageToClient convert in place and use widget coordinates, while ZoomPos
  // takes a global position. The round trip may be off by a pixel because scroll positions are
  // whole numbers.
  const QPoint at(100, 80);
  float ix = float(at.x()), iy = float(at.y());
  v.zoom_.ClientToImage(ix, iy);
  v.zoom_.ZoomPos(4, v.widget.mapToGlobal(at));
  float cx = ix, cy = iy;
  v.zoom_.ImageToClient(cx, cy);
  EXPECT_NEAR(cx, at.x(), 1.0);
  EXPECT_NEAR(cy, at.y(), 1.0);

  // The minimum side is 24 / zoom in image pixels, so it stays 24 pixels on screen: 24 / 4 = 6 and
  // 24 / 0.5 = 48.
  v.zoom_.Zoom(4);
  EXPECT_EQ(v.zoom_.MinSelection(), 6);
  v.zoom_.Zoom(0.5f);
  EXPECT_EQ(v.zoom_.MinSelection(), 48);

  CZoomWin none;
  CDib empty;
  EXPECT_EQ(none.Init(&empty, plat::ToHWnd(&v.widget), 1), 0);
  EXPECT_EQ(none.Init(&v.image, nullptr, 1), 0);
}

TEST(ZoomWin, BufferWaitsForTheDelayBelowZoomOne) {
  // 2400 x 1600 at 0.25 is about 600 x 400, still larger than the 400 x 300 widget, so there is
  // room to scroll.
  View v(2400, 1600, 0.25f);
  ASSERT_EQ(v.ok, 1);
  v.zoom_.SetDelay(200);
  const int before = v.zoom_.BufferBuilds();
  v.zoom_.OnScrollBar(0, CScrollInfo::kLineDown);
  EXPECT_EQ(v.zoom_.ScrollPos().x(), 1);
  EXPECT_TRUE(v.zoom_.BufferPending());
  Wait(100);
  v.zoom_.OnScrollBar(0, CScrollInfo::kLineDown);  // restarts the delay
  // Now 250 ms after the first scroll but only 150 ms after the second, so a delay that had not
  // restarted would already have built the buffer. The next wait brings it to 300 ms, and both
  // scrolls share one build.
  Wait(150);
  EXPECT_EQ(v.zoom_.BufferBuilds(), before);
  Wait(150);
  EXPECT_EQ(v.zoom_.BufferBuilds(), before + 1);
  EXPECT_FALSE(v.zoom_.BufferPending());

  v.zoom_.Zoom(2);
  // The bar's own actions go through the same steps (page = maximum / 16).
  QScrollBar* bar = v.widget.findChildren<QScrollBar*>()[0];
  // Either bar may be the first child found, so the expected step follows its orientation: about
  // 4800 / 16 = 300 across or 3200 / 16 = 200 down.
  const QPoint was = v.zoom_.ScrollPos();
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  const int moved = bar->orientation() == Qt::Horizontal ? v.zoom_.ScrollPos().x() - was.x()
                                                         : v.zoom_.ScrollPos().y() - was.y();
  EXPECT_EQ(moved, (bar->orientation() == Qt::Horizontal ? v.zoom_.ZoomedSize().width()
                                                          : v.zoom_.ZoomedSize().height()) / 16);
  EXPECT_EQ(bar->value(), was.x() + moved);
  const int at2 = v.zoom_.BufferBuilds();
  // At zoom 2 the buffer is rebuilt within the call, with no delay left pending.
  v.zoom_.OnScrollBar(1, CScrollInfo::kPageDown);
  EXPECT_EQ(v.zoom_.BufferBuilds(), at2 + 1);
  EXPECT_FALSE(v.zoom_.BufferPending());
  // The buffer is the visible part stretched nearest-neighbour.
  EXPECT_EQ(v.zoom_.Buffer().pixel(3, 3), qRgb(200, 100, 50));
}

TEST(ZoomWin, SelectionHandlesCursorsAndEnd) {
  View v(1000, 800);
  ASSERT_EQ(v.ok, 1);
  // A side of 7 is too short to start a selection, so the call returns 0 and nothing becomes
  // active.
  EXPECT_EQ(v.zoom_.GetFRect(CFRect(10.f, 10.f, 17.f, 110.f), 0, false), 0);  // 7 x 100
  EXPECT_FALSE(v.zoom_.SelectionActive());
  int result = -1;
  ASSERT_EQ(v.zoom_.GetFRect(CFRect(220.f, 120.f, 20.f, 20.f), 0, false, [&](int r) { result = r; }), 1);
  EXPECT_EQ(v.zoom_.Selection().left, 20.f);  // normalised
  struct Hit {
    QPoint at;
    // Corners are 0 to 3 clockwise from the top left, sides 4 to 7 clockwise from the top, and 8
    // is the inside.
    int handle;
    // Cursor text, padded to four characters: x and y of the handle, then width and height. Handle
    // 5 shows 220 and the middle height (20 + 120) / 2 = 70; the inside shows the top-left corner.
    std::vector<std::string> lines;
  } hits[] = {
      {{24, 24}, 0, {"  20", "  20", " 200", " 100"}},  {{216, 24}, 1, {" 220", "  20", " 200", " 100"}},
      {{216, 116}, 2, {" 220", " 120", " 200", " 100"}}, {{24, 116}, 3, {"  20", " 120", " 200", " 100"}},
      {{120, 24}, 4, {" 120", "  20", " 200", " 100"}},  {{216, 70}, 5, {" 220", "  70", " 200", " 100"}},
      {{120, 116}, 6, {" 120", " 120", " 200", " 100"}}, {{24, 70}, 7, {"  20", "  70", " 200", " 100"}},
      {{150, 90}, 8, {"  20", "  20", " 200", " 100"}},
  };
  // Builds the expected cursor from the same handle and lines, so the comparison covers the
  // picture, the mask and the hot spot.
  CCoordCursor oracle;
  for (const Hit& h : hits) {
    EXPECT_EQ(v.zoom_.HitTest(h.at), h.handle);
    v.zoom_.MatchCursor(h.at);
    EXPECT_EQ(v.zoom_.CursorType(), h.handle);
    EXPECT_EQ(v.zoom_.CursorLines(), h.lines) << h.handle;
    std::unique_ptr<QCursor> want = oracle.BuildCursor(h.handle, h.lines);
    ASSERT_TRUE(want && v.zoom_.Cursor());
    EXPECT_EQ(v.zoom_.Cursor()->bitmap().toImage(), want->bitmap().toImage()) << h.handle;
    EXPECT_EQ(v.zoom_.Cursor()->mask().toImage(), want->mask().toImage()) << h.handle;
    EXPECT_EQ(v.zoom_.Cursor()->hotSpot(), want->hotSpot()) << h.handle;
  }
  EXPECT_EQ(v.zoom_.HitTest(QPoint(300, 200)), -1);

  // Dragging the top-left corner stops at the minimum size (24 at zoom 1).
  v.zoom_.PropScale(0, 500, 500);
  EXPECT_FLOAT_EQ(v.zoom_.Selection().left, 220.f - 24.f);
  EXPECT_FLOAT_EQ(v.zoom_.Selection().top, 120.f - 24.f);
  // Arrow keys move the rectangle; with Shift the bottom-right corner.
  QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::ControlModifier);
  // With Ctrl the step is 10, taking left from 196 to 206; the Shift key press below moves by 1
  // and leaves the top at 96.
  QApplication::sendEvent(&v.widget, &right);
  EXPECT_FLOAT_EQ(v.zoom_.Selection().left, 206.f);
  QKeyEvent grow(QEvent::KeyPress, Qt::Key_Down, Qt::ShiftModifier);
  QApplication::sendEvent(&v.widget, &grow);
  EXPECT_FLOAT_EQ(v.zoom_.Selection().bottom, 121.f);
  EXPECT_FLOAT_EQ(v.zoom_.Selection().top, 96.f);

  // Releasing the right button accepts the selection with 1. The rectangle stays readable
  // afterwards, with right at 220 + 10 = 230.
  QMouseEvent up(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::RightButton, Qt::NoButton,
                 Qt::NoModifier);
  QApplication::sendEvent(&v.widget, &up);
  EXPECT_EQ(result, 1);
  EXPECT_FALSE(v.zoom_.SelectionActive());
  EXPECT_FLOAT_EQ(v.zoom_.Selection().right, 230.f);

  // The blocking run ends with Escape: 0.
  QCoreApplication::postEvent(&v.widget, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  // The key is posted before the call because the call does not return until the selection ends;
  // its own event loop then delivers it. An event sent directly would arrive before the run had
  // begun.
  EXPECT_EQ(v.zoom_.GetFRect(CFRect(0.f, 0.f, 50.f, 50.f), CZoomWin::kKeepProportions), 0);
  QCoreApplication::postEvent(&v.widget, new QMouseEvent(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5),
                                                         Qt::RightButton, Qt::NoButton, Qt::NoModifier));
  EXPECT_EQ(v.zoom_.GetFRect(CFRect(0.f, 0.f, 50.f, 50.f), 0), 1);

  // The widget going away ends a blocking run with 0.
  CDib img(100, 100, 24);
  auto* w = new QWidget;
  w->resize(200, 200);
  CZoomWin z;
  ASSERT_EQ(z.Init(&img, plat::ToHWnd(w), 1), 1);
  // The timer fires inside the blocking call's event loop, so the widget is deleted while the
  // selection is still running.
  QTimer::singleShot(0, [w] { delete w; });
  EXPECT_EQ(z.GetFRect(CFRect(0.f, 0.f, 50.f, 50.f), 0), 0);
  EXPECT_FALSE(z.SelectionActive());
}

TEST(ZoomWin, DraggingBeyondTheVisibleAreaScrollsAQuarter) {
  View v(1000, 800);
  ASSERT_EQ(v.ok, 1);
  ASSERT_EQ(v.zoom_.GetFRect(CFRect(20.f, 20.f, 220.f, 120.f), 0, false), 1);
  // The held argument is the button state after the event, which is why a release passes NoButton.
  auto mouse = [&](QEvent::Type t, QPoint at, Qt::MouseButtons held) {
    QMouseEvent e(t, QPointF(at), QPointF(v.widget.mapToGlobal(at)), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(&v.widget, &e);
  };
  mouse(QEvent::MouseButtonPress, QPoint(216, 116), Qt::LeftButton);  // bottom-right gripper
  const QSize vis = v.zoom_.VisibleSize();
  // Only x lies outside the view, so only the horizontal position moves, by a quarter of the
  // visible width.
  mouse(QEvent::MouseMove, QPoint(vis.width() + 20, 116), Qt::LeftButton);
  EXPECT_EQ(v.zoom_.ScrollPos().x(), vis.width() / 4);
  EXPECT_EQ(v.zoom_.ScrollPos().y(), 0);
  mouse(QEvent::MouseButtonRelease, QPoint(vis.width() + 20, 116), Qt::NoButton);
  // Left of the view at scroll 0 the left side goes onto the image border.
  v.zoom_.OnScrollBar(0, CScrollInfo::kTop);
  // The first drag pulled the bottom-right corner, so the top-left one is still at (20, 20) and
  // this press grabs it once the view is scrolled back.
  mouse(QEvent::MouseButtonPress, QPoint(24, 24), Qt::LeftButton);
  mouse(QEvent::MouseMove, QPoint(-30, 24), Qt::LeftButton);
  EXPECT_EQ(v.zoom_.Selection().left, 0.f);
}

TEST(ZoomWin, DigitKeysZoomAndWidgetDeathUnhooks) {
  {
    CDib img(50, 50, 24);
    CZoomWin z;
    auto* w = new QWidget;
    ASSERT_EQ(z.Init(&img, plat::ToHWnd(w), 1), 1);
    // The widget goes first here, and the zoom object has to notice and drop its hook; the View
    // deleted at the end of the test covers the opposite order.
    delete w;
    EXPECT_FALSE(z.IsHooked());
    z.Update();  // no widget: nothing happens
  }
  auto* v = new View(1000, 800);
  ASSERT_EQ(v->ok, 1);
  QKeyEvent three(QEvent::KeyPress, Qt::Key_3, Qt::NoModifier);
  QApplication::sendEvent(&v->widget, &three);
  EXPECT_FLOAT_EQ(v->zoom_.ZoomFactor(), 3.0f);
  QKeyEvent plus(QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier);
  // Plus multiplies the current factor by 1.1, so 3 becomes 3.3, well under the limit of 10.
  QApplication::sendEvent(&v->widget, &plus);
  EXPECT_FLOAT_EQ(v->zoom_.ZoomFactor(), 3.0f * 1.1f);
  v->widget.repaint();  // paints through the hook without a crash
  delete v;
}
