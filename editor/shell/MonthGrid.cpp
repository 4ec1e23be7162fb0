#include "editor/shell/MonthGrid.h"

CMonthGrid::CMonthGrid(const QLocale& locale)
    : month(QDate::currentDate().month()), year(QDate::currentDate().year()),
      firstDayOfWeek(FromQtDay(int(locale.firstDayOfWeek()))), selection(1899, 12, 30) {
  for (int m = 1; m <= 12; ++m) monthNames.push_back(locale.standaloneMonthName(m, QLocale::LongFormat));
  for (int i = 0; i < 7; ++i) {
    const int qtDay = (firstDayOfWeek + 5 + i) % 7 + 1;  // 1 = Sunday -> Qt 7
    dayInitials.push_back(locale.standaloneDayName(qtDay, QLocale::LongFormat).left(1));
  }
}

void CMonthGrid::SetMonthYear(int m, int y) {
  if (m >= 1 && m <= 12) month = m;
  if (y >= 100 && y <= 9999) year = y;
}

void CMonthGrid::SetSelection(const QDate& date, int status) {
  selection = status == 0 ? date : QDate();
}

QDate CMonthGrid::Cell(int r, int c) const {
  QDate first(year, month, 1);
  while (FromQtDay(first.dayOfWeek()) != firstDayOfWeek) first = first.addDays(-1);
  return first.addDays(r * 7 + c);
}

bool CMonthGrid::IsFramed(const QDate& d) const {
  return selection.isValid() && d.isValid() && d == selection && d.month() == month && d.year() == year;
}
