/*
 * Checks small controls one at a time, mostly through their state and geometry and, where drawing
 * matters, through the pixels of a rendered image. Where a control follows its surroundings, the
 * state is changed from more than one side: by a call, by a click or sent event, and by the
 * partner control. Cases that depend on language use fixed locales, so the system's settings do
 * not affect them.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QEnterEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>

#include "editor/shell/ui/ClockCtrl.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/FlatComboBox.h"
#include "editor/shell/ui/HintEdit.h"
#include "editor/shell/ui/MiniCalendar.h"
#include "editor/shell/ui/SliderLabels.h"
#include "tests/support/TestEnv.h"

TEST(ClockCtrl, LayoutAndHands) {
  CClockFace face;
  face.Layout(100, 60);
  // The radii are half the size, 50 and 30, so the face is an ellipse that fills the box.
  EXPECT_EQ(face.radiusX, 50);
  EXPECT_EQ(face.radiusY, 30);
  EXPECT_EQ(face.tickSize, 2);
  // Hours share the scale of 60 positions: 3 * 5 is 15, and 30 minutes add 30 / 12, cut to 2,
  // which gives 17.
  EXPECT_EQ(CClockFace::HourPosition(3, 30), 17);
  // Position 0 at the top, 15 at the right, clockwise.
  EXPECT_EQ(face.PointAt(0, 1.0), (plat::Point{50, 0}));
  EXPECT_EQ(face.PointAt(15, 1.0), (plat::Point{100, 30}));
  // Straight down at half length: 30 + 0.5 * 30 = 45.
  EXPECT_EQ(face.PointAt(30, 0.5), (plat::Point{50, 45}));

  CClockCtrl clock;
  // Stopped first, so that the running time can't replace the one set below.
  clock.Run(false);
  EXPECT_FALSE(clock.Running());
  clock.resize(100, 60);
  clock.SetTime(3, 0, 0);
  const QImage img = clock.Render();
  // The minute hand points up in dark blue, the hour hand right in dark red.
  const QColor up = img.pixelColor(50, 12), right = img.pixelColor(66, 30);
  EXPECT_GT(up.blue(), up.red() + 40);
  EXPECT_GT(right.red(), right.blue() + 20);
}

// A hint wider than its box is not cut at both ends: it starts inside the
// box's left edge and ends inside its right one.
TEST(HintEdit, LongHintStaysInsideTheBox) {
  CHintEdit edit;
  edit.resize(120, 24);
  edit.SetHintColor(Qt::black);
  edit.SetHintText("Camera owner / Photographer / Image creator");
  edit.ShowHint(true);
  const QImage shot = edit.grab().toImage().convertToFormat(QImage::Format_RGB32);
  // Both start beyond the opposite edge, so the first dark pixel sets them. If there is none,
  // right stays -1 and the assertion below stops the test.
  int left = shot.width(), right = -1;
  // The outer four rows are left out, so that a dark frame line there is not taken for text.
  for (int y = 4; y < shot.height() - 4; ++y)
    for (int x = 0; x < shot.width(); ++x)
      if (qGray(shot.pixel(x, y)) < 80) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  ASSERT_GE(right, 0) << "no hint drawn";
  EXPECT_GE(left, 3);
  EXPECT_LE(right, shot.width() - 4);
}

TEST(HintEdit, TextLimitAndAutomaticColour) {
  CHintEdit edit;
  edit.SetHintText(std::string(200, 'h').c_str());
  EXPECT_EQ(edit.HintText().size(), 128u);
  // 127 ASCII bytes and a two-byte character: the character is not split.
  edit.SetHintText((std::string(127, 'a') + "\xC3\xA4").c_str());
  EXPECT_EQ(edit.HintText().size(), 127u);
  edit.SetHintText(nullptr);
  EXPECT_TRUE(edit.HintText().empty());
  EXPECT_EQ(CHintEdit::AutomaticColor(Qt::white), QColor(191, 191, 191));
  // Each channel is lowered by 64 and wraps at 256: 10 gives 202, 64 gives 0 and 100 gives 36.
  EXPECT_EQ(CHintEdit::AutomaticColor(QColor(10, 64, 100)), QColor(202, 0, 36));
  // Showing depends on the edit being empty, not on there being a hint: the hint text was cleared
  // just above.
  EXPECT_TRUE(edit.Showing());
  edit.setText("x");
  EXPECT_FALSE(edit.Showing());
  edit.clear();
  EXPECT_TRUE(edit.Showing());
}

TEST(SliderLabels, SelectRangeAndLabelClicks) {
  QWidget dialog;
  auto* v = new QVBoxLayout(&dialog);
  auto* slider = new QSlider(Qt::Horizontal);
  SetControlId(slider, 100);
  v->addWidget(slider);
  std::vector<QLabel*> labels;
  for (int i = 0; i < 5; ++i) {
    labels.push_back(new QLabel(QString("L%1").arg(i)));
    SetControlId(labels.back(), 101 + i);
    v->addWidget(labels.back());
  }
  SliderLabels sl;
  // Before Attach there is no slider, so the position is -1 and a selection is refused.
  EXPECT_EQ(sl.GetPos(), -1);
  EXPECT_FALSE(sl.Select(0));
  ASSERT_TRUE(sl.Attach(&dialog, 100, {101, 102, 103, 104, 105}));
  // Five labels make the positions 0 to 4, which is why 5 is refused below and the position stays
  // 0.
  EXPECT_EQ(slider->maximum(), 4);
  EXPECT_FALSE(sl.Select(5));
  EXPECT_EQ(sl.GetPos(), 0);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  // The third label stands for position 2. Click and slider lead to the same state, with the label
  // at the slider's value in bold.
  QTest::mouseClick(labels[2], Qt::LeftButton);
  EXPECT_EQ(slider->value(), 2);
  EXPECT_TRUE(labels[2]->font().bold());
  EXPECT_FALSE(labels[0]->font().bold());
  slider->setValue(4);
  EXPECT_TRUE(labels[4]->font().bold());

  SliderLabels missing;
  // No control has the id 999, and one label that can't be found makes the whole call fail.
  EXPECT_FALSE(missing.Attach(&dialog, 100, {101, 999}));
}

TEST(MiniCalendar, FirstDayAndSelection) {
  CMonthGrid g(QLocale(QLocale::German, QLocale::Germany));  // weeks start on Monday
  // Days count from Sunday as 1, so Monday is 2. The initials start with the week's first day, not
  // with Sunday.
  EXPECT_EQ(g.firstDayOfWeek, 2);
  EXPECT_EQ(g.dayInitials[0], "M");
  EXPECT_EQ(g.monthNames[2], QString::fromUtf8("M\xC3\xA4rz"));
  EXPECT_EQ(g.selection, QDate(1899, 12, 30));
  g.SetMonthYear(2, 2021);  // 1 Feb 2021 is a Monday, 28 days
  // Cells are addressed by row, then column. The 28 days fill rows 0 to 3 exactly, so row 4 starts
  // in March.
  EXPECT_EQ(g.Cell(0, 0), QDate(2021, 2, 1));
  EXPECT_EQ(g.Cell(4, 0).month(), 3);  // the last two rows hold no day of the month
  g.SetMonthYear(8, 2021);  // 1 Aug 2021 is a Sunday
  EXPECT_EQ(g.Cell(0, 6), QDate(2021, 8, 1));
  // Neither 13 nor 99 is taken, and the old month and year stay. The two are judged separately:
  // below, 2020 is accepted although month 0 is not.
  g.SetMonthYear(13, 99);
  EXPECT_EQ(g.month, 8);
  EXPECT_EQ(g.year, 2021);
  g.SetMonthYear(0, 2020);
  EXPECT_EQ(g.year, 2020);

  CMonthGrid us(QLocale(QLocale::English, QLocale::UnitedStates));  // Sunday
  EXPECT_EQ(us.firstDayOfWeek, 1);
  us.SetMonthYear(8, 2021);
  // The same Sunday that stood in column 6 of the German grid is in column 0 here.
  EXPECT_EQ(us.Cell(0, 0), QDate(2021, 8, 1));
  us.SetSelection(QDate(2021, 8, 14), 0);
  EXPECT_TRUE(us.IsFramed(QDate(2021, 8, 14)));
  us.SetMonthYear(9, 2021);
  EXPECT_FALSE(us.IsFramed(QDate(2021, 8, 14)));  // another month shown
  // The date lies in the month shown, so it is the second argument, 1 instead of 0, that keeps the
  // frame away.
  us.SetSelection(QDate(2021, 9, 3), 1);
  EXPECT_FALSE(us.IsFramed(QDate(2021, 9, 3)));

  CMiniCalendar cal(nullptr, QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(cal.Grid().month, QDate::currentDate().month());
  cal.resize(cal.sizeHint());
  EXPECT_FALSE(cal.grab().isNull());
}

TEST(FlatComboBox, FontNamesAndHoverBorder) {
  CFlatComboBox combo;
  const QStringList families = QFontDatabase::families();
  ASSERT_FALSE(families.isEmpty());
  // The preset name decides which entry is current after filling; the last one differs from the
  // first row whenever there are several families.
  combo.faceName = families.last();
  combo.FillFontNames();
  EXPECT_EQ(combo.count(), families.size());
  EXPECT_EQ(combo.currentText(), families.last());
  combo.setCurrentIndex(0);
  // Setting the index in code does not send this signal, and faceName follows the signal.
  emit combo.textActivated(combo.itemText(0));
  EXPECT_EQ(combo.faceName, families.first());

  // Without focus, and with the cursor far from the box, only the enter event sent below can make
  // it hot.
  combo.setFocusPolicy(Qt::NoFocus);
  combo.setGeometry(300, 300, 200, 24);
  QCursor::setPos(10, 10);
  combo.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&combo));
  EXPECT_FALSE(combo.Hot());
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), combo.mapToGlobal(QPointF(5, 5)));
  QApplication::sendEvent(&combo, &enter);
  EXPECT_TRUE(combo.Hot());
  // The cursor is not over it: the flat border is back at the next tick of
  // the hover timer, however late that comes.
  EXPECT_TRUE(QTest::qWaitFor([&]() { return !combo.Hot(); }, testenv::kHangMs));
}
