#pragma once
// A painted month calendar for display: month and year between two arrows,
// the weekday initials and the days of the month, the selected day framed
// in dark red. Takes no mouse input.
#include <QWidget>

#include "editor/shell/MonthGrid.h"

class CMiniCalendar : public QWidget {
  Q_OBJECT
 public:
  explicit CMiniCalendar(QWidget* parent = nullptr, const QLocale& locale = QLocale());

  CMonthGrid& Grid() { return grid_; }
  void SetMonthYear(int m, int y) { grid_.SetMonthYear(m, y); }
  void SetSelection(const QDate& date, int status) { grid_.SetSelection(date, status); }
  QColor backColor;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override {}
  void mouseReleaseEvent(QMouseEvent*) override {}
  void mouseDoubleClickEvent(QMouseEvent*) override {}

 private:
  CMonthGrid grid_;
  QFont font_, bold_;
};
