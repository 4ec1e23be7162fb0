/*
 * Checks scroll bar arithmetic, the scaling and centring of dialogs, a picture window sized from
 * its bitmap, and a rectangle scale factor. Widgets are passed to most helpers as handles made by
 * plat::ToHWnd, and many results are read back from the widgets themselves. The scroll and scaling
 * tests carry state from one step to the next, so their order matters. Values that depend on the
 * screen are computed from the primary screen, so a QApplication must exist before these tests
 * run.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

#include "imagelib/ui/MoreRect.h"
#include "imagelib/ui/PicView.h"
#include "imagelib/ui/ScaleWin.h"
#include "imagelib/ui/ScrollInfo.h"
#include "platform/WindowHandle.h"

TEST(ScrollInfo, InvertedBarAndSteps) {
  QScrollBar bar(Qt::Vertical);
  // The limits arrive as 100 and 0, so the bar itself runs from 0 to 100 and holds the mirrored
  // value 100 - 30 = 70. Scroll answers in the caller's terms, 30, while GetPos gives the bar's
  // own value.
  CScrollInfo inv(&bar, 30, 100, 0, 0);
  EXPECT_TRUE(inv.Inverted());
  EXPECT_EQ(inv.Min(), 0);
  EXPECT_EQ(inv.Max(), 100);
  EXPECT_EQ(inv.GetPos(), 70);
  EXPECT_EQ(bar.value(), 70);
  EXPECT_EQ(inv.Scroll(CScrollInfo::kThumbPosition), 30);
  EXPECT_EQ(inv.Scroll(CScrollInfo::kEndScroll), 30);
  EXPECT_EQ(inv.GetPos(), 70);
  inv.SetPos(10);
  EXPECT_EQ(inv.GetPos(), 90);

  QScrollBar h(Qt::Horizontal);
  // A range of 160 gives a page step of 160 / 16 = 10. The Scroll calls build on one another: 0 to
  // 10, back to 9, then to the ends, where further steps stay clamped at 160 and 0.
  CScrollInfo s(&h, 0, 0, 160, 0);
  EXPECT_EQ(s.LineStep(), 1);
  EXPECT_EQ(s.PageStep(), 10);
  EXPECT_EQ(s.Scroll(CScrollInfo::kPageDown), 10);
  EXPECT_EQ(s.Scroll(CScrollInfo::kLineUp), 9);
  EXPECT_EQ(s.Scroll(CScrollInfo::kBottom), 160);
  EXPECT_EQ(s.Scroll(CScrollInfo::kPageDown), 160);
  EXPECT_EQ(s.Scroll(CScrollInfo::kTop), 0);
  EXPECT_EQ(s.Scroll(CScrollInfo::kLineUp), 0);
  // A scroll area's own bars by number.
  QScrollArea area;
  EXPECT_EQ(CScrollInfo::BarOf(plat::ToHWnd(&area), 0), area.horizontalScrollBar());
  EXPECT_EQ(CScrollInfo::BarOf(plat::ToHWnd(&area), 1), area.verticalScrollBar());
  EXPECT_EQ(CScrollInfo::BarOf(plat::ToHWnd(&h), 2), &h);
  CScrollInfo own(plat::ToHWnd(&area), 1, 5, 0, 100, 10);
  EXPECT_EQ(area.verticalScrollBar()->value(), 5);
  EXPECT_EQ(area.verticalScrollBar()->maximum(), 91);  // maximum - page + 1
  // A bar with a page larger than its range isn't needed: disabled, shown.
  CScrollInfo idle(&h, 0, 0, 50, 100);
  EXPECT_FALSE(h.isEnabled());
}

TEST(ScaleWin, ScalesEveryChildAndAppliesTheFont) {
  QWidget dlg;
  dlg.setGeometry(0, 0, 200, 100);
  QWidget ref;
  ref.resize(200, 100);
  auto* box = new QWidget(&dlg);
  box->setGeometry(10, 20, 40, 30);
  auto* inner = new QLabel("x", box);
  inner->setGeometry(2, 4, 10, 6);
  CScaleWin scale;
  // 300 / 200 and 150 / 100 both give 1.5. A nested child is scaled in its parent's coordinates,
  // so inner goes from (2, 4) to (3, 6).
  ASSERT_EQ(scale.ScaleWindow(plat::ToHWnd(&dlg), plat::ToHWnd(&ref), 300, 150, 700, "Arial", 5), 1);
  EXPECT_DOUBLE_EQ(scale.ScaleX(), 1.5);
  EXPECT_DOUBLE_EQ(scale.ScaleY(), 1.5);
  EXPECT_EQ(scale.Flags(), 5);
  EXPECT_EQ(box->geometry(), QRect(15, 30, 60, 45));
  EXPECT_EQ(inner->geometry(), QRect(3, 6, 15, 9));
  EXPECT_EQ(dlg.size(), QSize(300, 150));
  ASSERT_NE(scale.Font(), nullptr);
  EXPECT_EQ(scale.Font()->pixelSize(), int(QFontMetrics(ref.font()).height() * 1.5));
  EXPECT_EQ(inner->font().weight(), QFont::Bold);
  // Width and height 0: nothing moves, the font is still applied.
  auto* late = new QLabel("y", &dlg);
  late->setGeometry(1, 1, 5, 5);
  // No font is passed here: the label added after the first call gets the font that call left in
  // scale.
  ASSERT_EQ(scale.ScaleOnlyWindow(plat::ToHWnd(&dlg), plat::ToHWnd(&ref), 0, 0), 1);
  EXPECT_EQ(box->geometry(), QRect(15, 30, 60, 45));
  EXPECT_EQ(late->font().pixelSize(), scale.Font()->pixelSize());
  EXPECT_EQ(scale.ScaleWindow(plat::ToHWnd(&dlg), nullptr, 1, 1, 400, "Arial", 0), 0);
  static_assert(!std::is_copy_constructible_v<CScaleWin>);

  QWidget top;
  top.resize(100, 50);
  ASSERT_EQ(CScaleWin::CenterWindow(plat::ToHWnd(&top), nullptr), 1);
  const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
  EXPECT_EQ(top.frameGeometry().left(), (screen.width() - top.frameGeometry().width()) / 2);
}

TEST(PicView, LargeBitmapGetsAScreenSizedWindowWithBothBars) {
  const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
  // Must exceed the screen in both directions, or the count of two usable bars below would not
  // hold.
  CDib big(3000, 3000, 24);
  CPicView view(big);
  QWidget* w = view.Window();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->objectName(), "CPicView");
  EXPECT_LE(w->width(), screen.width());
  EXPECT_LE(w->height(), screen.height());
  EXPECT_GE(w->width(), screen.width() - 16);  // the frame comes off the screen size
  QApplication::processEvents();
  auto bars = w->findChildren<QScrollBar*>();
  int enabled = 0;
  for (QScrollBar* b : bars) enabled += b->isVisible() && b->isEnabled() && b->maximum() > 0;
  EXPECT_EQ(enabled, 2);

  CDib empty;
  // The constructor reports an unusable bitmap by throwing an int; Init reports through its return
  // value.
  EXPECT_THROW(CPicView bad(empty), int);
  CPicView small;
  CDib tiny(20, 10, 24);
  ASSERT_EQ(small.Init(tiny, nullptr, "tiny"), 1);
  EXPECT_EQ(small.Window()->windowTitle(), "tiny");
}

TEST(MoreRect, ScaleInto) {
  CMoreRect box(0, 0, 200, 200);
  plat::Rect r{0, 0, 100, 50};
  // The factors are 200 / 100 = 2 and 200 / 50 = 4. The larger one wins, so the result covers the
  // box and extends past it in width.
  EXPECT_DOUBLE_EQ(box.ScaleInto(&r), 4.0);
  EXPECT_EQ(r, (plat::Rect{0, 0, 400, 200}));
  plat::Rect flat{0, 0, 0, 10};
  EXPECT_EQ(box.ScaleInto(&flat), 0.0);
}
