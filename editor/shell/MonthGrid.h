#pragma once
// The month calendar's data: the month shown, the first day of the week,
// the framed day and the 6 x 7 day grid.
#include <QDate>
#include <QLocale>
#include <QString>
#include <vector>

struct CMonthGrid {
  int month;              // 1..12
  int year;               // 100..9999
  int firstDayOfWeek;     // 1 = Sunday .. 7 = Saturday
  QDate selection;        // invalid: nothing framed
  std::vector<QString> monthNames;   // 12
  std::vector<QString> dayInitials;  // 7, from the first day of the week

  // The current month, day 0 of the date scale (30 Dec 1899) selected, the
  // locale's names and first day.
  explicit CMonthGrid(const QLocale& locale = QLocale());

  // Each value outside its range is ignored on its own.
  void SetMonthYear(int m, int y);
  // A date's status: a valid one is framed, any other (non-zero) status
  // clears the selection.
  enum : int { kValid = 0, kInvalid = 1 };
  void SetSelection(const QDate& date, int status);
  // The date in grid row r (0..5), column c (0..6).
  QDate Cell(int r, int c) const;
  // The selection's day, for a date of the shown month only.
  bool IsFramed(const QDate& d) const;
  // 1 = Sunday .. 7 = Saturday for a Qt day of the week (1 = Monday).
  static int FromQtDay(int qtDay) { return qtDay % 7 + 1; }
};
