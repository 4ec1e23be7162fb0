// The date and time functions, in the proleptic Gregorian calendar with
// English names; the clock is the interpreter's (LocalNow).
#include <cmath>
#include <cstdio>
#include <string>

#include "editor/automation/vbscript/Conversions.h"
#include "editor/automation/vbscript/Errors.h"
#include "editor/automation/vbscript/Library.h"

namespace vbs {

namespace {

using Args = std::span<Variant>;
using lib::Has;

const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
const char* const kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// A serial's whole days and its time of day in seconds, on one time line.
int64_t Seconds(double serial) {
  double day = std::trunc(serial);
  double time = std::fabs(serial - day);
  return int64_t(day) * 86400 + std::llround(time * 86400.0);
}

double FromSeconds(int64_t seconds) {
  int64_t day = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
  double time = double(seconds - day * 86400) / 86400.0;
  return day < 0 ? double(day) - time : double(day) + time;
}

int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The calendar day (days since 30 December 1899) of a serial.
int64_t DayNumber(double serial) { return FloorDiv(Seconds(serial), 86400); }

double DateArg(const Variant& v) {
  if (v.IsNull()) Raise(kErrInvalidNull);
  return ToDate(v);
}

// 1 for the first day of the week (default Sunday) .. 7.
int WeekdayOf(int64_t day, int firstDay) {
  int sunday1 = int(((day + 6) % 7 + 7) % 7) + 1;  // serial 1 is a Sunday
  return (sunday1 - firstDay + 7) % 7 + 1;
}

int FirstDay(Args a, size_t i) {
  if (!Has(a, i) || a[i].IsEmpty()) return 1;
  int32_t d = ToLong(a[i]);
  if (d < 0 || d > 7) Raise(kErrInvalidCall);
  return d == 0 ? 1 : d;
}

int FirstWeek(Args a, size_t i) {
  if (!Has(a, i) || a[i].IsEmpty()) return 1;
  int32_t w = ToLong(a[i]);
  if (w < 0 || w > 3) Raise(kErrInvalidCall);
  return w == 0 ? 1 : w;
}

int64_t YearStart(int year) { return int64_t(DateSerial(year, 1, 1)); }

// The first day of week 1 of a year.
int64_t WeekOneStart(int year, int firstDay, int firstWeek) {
  int64_t jan1 = YearStart(year);
  int wd = WeekdayOf(jan1, firstDay);
  if (firstWeek == 2) return wd <= 4 ? jan1 - (wd - 1) : jan1 + (8 - wd);
  if (firstWeek == 3) return wd == 1 ? jan1 : jan1 + (8 - wd);
  return jan1 - (wd - 1);
}

int WeekOfYear(int64_t day, int year, int firstDay, int firstWeek) {
  int64_t start = WeekOneStart(year, firstDay, firstWeek);
  if (day < start) start = WeekOneStart(year - 1, firstDay, firstWeek);
  return int((day - start) / 7) + 1;
}

enum class Unit { Year, Quarter, Month, DayOfYear, Day, Weekday, Week, Hour, Minute, Second };

Unit ParseUnit(const Variant& v) {
  std::string u = Lower(ToString(v));
  if (u == "yyyy") return Unit::Year;
  if (u == "q") return Unit::Quarter;
  if (u == "m") return Unit::Month;
  if (u == "y") return Unit::DayOfYear;
  if (u == "d") return Unit::Day;
  if (u == "w") return Unit::Weekday;
  if (u == "ww") return Unit::Week;
  if (u == "h") return Unit::Hour;
  if (u == "n") return Unit::Minute;
  if (u == "s") return Unit::Second;
  Raise(kErrInvalidCall);
}

double AddMonths(double serial, int64_t months) {
  DateParts p = SplitDate(serial);
  int64_t total = int64_t(p.year) * 12 + (p.month - 1) + months;
  int year = int(FloorDiv(total, 12));
  int month = int(total - int64_t(year) * 12) + 1;
  if (year < 100 || year > 9999) Raise(kErrInvalidCall);
  int last = int(DateSerial(year, month + 1, 1) - DateSerial(year, month, 1));
  double day = DateSerial(year, month, p.day < last ? p.day : last);
  return FromSeconds(int64_t(day) * 86400 + (int64_t(p.hour) * 3600 + p.minute * 60 + p.second));
}

Variant DateResult(double serial) {
  if (serial < -657434.0 || serial >= 2958466.0) Raise(kErrInvalidCall);
  return Variant::Date(serial);
}

Variant DateAdd(Interpreter&, Args a) {
  Unit unit = ParseUnit(a[0]);
  if (a[1].IsNull() || a[2].IsNull()) Raise(kErrInvalidNull);
  int64_t n = ToLong(a[1]);
  double d = DateArg(a[2]);
  switch (unit) {
    case Unit::Year: return DateResult(AddMonths(d, n * 12));
    case Unit::Quarter: return DateResult(AddMonths(d, n * 3));
    case Unit::Month: return DateResult(AddMonths(d, n));
    case Unit::Week: return DateResult(FromSeconds(Seconds(d) + n * 7 * 86400));
    case Unit::Hour: return DateResult(FromSeconds(Seconds(d) + n * 3600));
    case Unit::Minute: return DateResult(FromSeconds(Seconds(d) + n * 60));
    case Unit::Second: return DateResult(FromSeconds(Seconds(d) + n));
    default: return DateResult(FromSeconds(Seconds(d) + n * 86400));
  }
}

Variant DateDiff(Interpreter&, Args a) {
  Unit unit = ParseUnit(a[0]);
  if (a[1].IsNull() || a[2].IsNull()) return Variant::Null();
  double d1 = DateArg(a[1]), d2 = DateArg(a[2]);
  int firstDay = FirstDay(a, 3);
  FirstWeek(a, 4);
  DateParts p1 = SplitDate(d1), p2 = SplitDate(d2);
  int64_t s1 = Seconds(d1), s2 = Seconds(d2);
  int64_t day1 = FloorDiv(s1, 86400), day2 = FloorDiv(s2, 86400);
  int64_t r = 0;
  switch (unit) {
    case Unit::Year: r = p2.year - p1.year; break;
    case Unit::Quarter: r = (p2.year * 4 + (p2.month - 1) / 3) - (p1.year * 4 + (p1.month - 1) / 3); break;
    case Unit::Month: r = (p2.year * 12 + p2.month) - (p1.year * 12 + p1.month); break;
    case Unit::DayOfYear:
    case Unit::Day: r = day2 - day1; break;
    case Unit::Weekday: r = (day2 - day1) / 7; break;
    case Unit::Week: r = FloorDiv(day2 - firstDay, 7) - FloorDiv(day1 - firstDay, 7); break;
    case Unit::Hour: r = FloorDiv(s2, 3600) - FloorDiv(s1, 3600); break;
    case Unit::Minute: r = FloorDiv(s2, 60) - FloorDiv(s1, 60); break;
    case Unit::Second: r = s2 - s1; break;
  }
  if (r > INT32_MAX || r < INT32_MIN) return Variant::Double(double(r));
  return Variant::Long(int32_t(r));
}

Variant DatePart(Interpreter&, Args a) {
  Unit unit = ParseUnit(a[0]);
  if (a[1].IsNull()) return Variant::Null();
  double d = DateArg(a[1]);
  int firstDay = FirstDay(a, 2), firstWeek = FirstWeek(a, 3);
  DateParts p = SplitDate(d);
  int64_t day = DayNumber(d);
  int r = 0;
  switch (unit) {
    case Unit::Year: r = p.year; break;
    case Unit::Quarter: r = (p.month - 1) / 3 + 1; break;
    case Unit::Month: r = p.month; break;
    case Unit::DayOfYear: r = int(day - YearStart(p.year)) + 1; break;
    case Unit::Day: r = p.day; break;
    case Unit::Weekday: r = WeekdayOf(day, firstDay); break;
    case Unit::Week: r = WeekOfYear(day, p.year, firstDay, firstWeek); break;
    case Unit::Hour: r = p.hour; break;
    case Unit::Minute: r = p.minute; break;
    case Unit::Second: r = p.second; break;
  }
  return Variant::Integer(int16_t(r));
}

// Two-digit years as the language reads them: 0-29 in 2000, 30-99 in 1900.
int FullYear(int32_t y) {
  if (y >= 0 && y < 30) return y + 2000;
  if (y >= 30 && y < 100) return y + 1900;
  return y;
}

int SerialArg(const Variant& v) {
  if (v.IsNull()) Raise(kErrInvalidNull);
  int32_t n = ToLong(v);
  if (n < -32768 || n > 32767) Raise(kErrOverflow);
  return n;
}

template <typename F>
Builtin DateField(const char* name, F f) {
  return {name, 1, 1, [f](Interpreter&, Args a) {
            if (a[0].IsNull()) return Variant::Null();
            return Variant::Integer(int16_t(f(SplitDate(ToDate(a[0])))));
          }};
}

std::string TimeText(const DateParts& p) {
  char buf[32];
  int h12 = p.hour % 12 == 0 ? 12 : p.hour % 12;
  std::snprintf(buf, sizeof buf, "%d:%02d:%02d %s", h12, p.minute, p.second, p.hour < 12 ? "AM" : "PM");
  return buf;
}

Variant FormatDateTime(Interpreter&, Args a) {
  if (a[0].IsNull()) Raise(kErrTypeMismatch);
  double d = ToDate(a[0]);
  int32_t format = Has(a, 1) ? ToLong(a[1]) : 0;
  DateParts p = SplitDate(d);
  char buf[96];
  switch (format) {
    case 0: return Variant::String(ToString(Variant::Date(d)));
    case 1:
      std::snprintf(buf, sizeof buf, "%s, %s %d, %d", kDayNames[WeekdayOf(DayNumber(d), 1) - 1],
                    kMonthNames[p.month - 1], p.day, p.year);
      return Variant::String(buf);
    case 2:
      std::snprintf(buf, sizeof buf, "%d/%d/%d", p.month, p.day, p.year);
      return Variant::String(buf);
    case 3: return Variant::String(TimeText(p));
    case 4:
      std::snprintf(buf, sizeof buf, "%02d:%02d", p.hour, p.minute);
      return Variant::String(buf);
    default: Raise(kErrInvalidCall);
  }
}

}  // namespace

void AddDateFunctions(Interpreter& in) {
  in.AddBuiltin({"Now", 0, 0, [](Interpreter&, Args) { return Variant::Date(LocalNow()); }});
  in.AddBuiltin({"Date", 0, 0, [](Interpreter&, Args) { return Variant::Date(std::floor(LocalNow())); }});
  in.AddBuiltin({"Time", 0, 0, [](Interpreter&, Args) {
                   double n = LocalNow();
                   return Variant::Date(n - std::floor(n));
                 }});
  in.AddBuiltin({"Timer", 0, 0, [](Interpreter&, Args) {
                   double n = LocalNow();
                   return Variant::Single(float((n - std::floor(n)) * 86400.0));
                 }});
  in.AddBuiltin(DateField("Year", [](const DateParts& p) { return p.year; }));
  in.AddBuiltin(DateField("Month", [](const DateParts& p) { return p.month; }));
  in.AddBuiltin(DateField("Day", [](const DateParts& p) { return p.day; }));
  in.AddBuiltin(DateField("Hour", [](const DateParts& p) { return p.hour; }));
  in.AddBuiltin(DateField("Minute", [](const DateParts& p) { return p.minute; }));
  in.AddBuiltin(DateField("Second", [](const DateParts& p) { return p.second; }));
  in.AddBuiltin({"Weekday", 1, 2, [](Interpreter&, Args a) {
                   int first = FirstDay(a, 1);
                   if (a[0].IsNull()) return Variant::Null();
                   return Variant::Integer(int16_t(WeekdayOf(DayNumber(ToDate(a[0])), first)));
                 }});
  in.AddBuiltin({"DateAdd", 3, 3, DateAdd});
  in.AddBuiltin({"DateDiff", 3, 5, DateDiff});
  in.AddBuiltin({"DatePart", 2, 4, DatePart});
  in.AddBuiltin({"DateSerial", 3, 3, [](Interpreter&, Args a) {
                   return DateResult(DateSerial(FullYear(SerialArg(a[0])), SerialArg(a[1]), SerialArg(a[2])));
                 }});
  in.AddBuiltin({"TimeSerial", 3, 3, [](Interpreter&, Args a) {
                   double t = TimeSerial(SerialArg(a[0]), SerialArg(a[1]), SerialArg(a[2]));
                   // A negative time counts back from midnight of 30 December 1899.
                   return DateResult(t < 0 ? FromSeconds(std::llround(t * 86400.0)) : t);
                 }});
  in.AddBuiltin({"DateValue", 1, 1, [](Interpreter&, Args a) {
                   if (a[0].IsNull()) return Variant::Null();
                   return Variant::Date(std::trunc(ToDate(a[0])));
                 }});
  in.AddBuiltin({"TimeValue", 1, 1, [](Interpreter&, Args a) {
                   if (a[0].IsNull()) return Variant::Null();
                   double d = ToDate(a[0]);
                   return Variant::Date(std::fabs(d - std::trunc(d)));
                 }});
  in.AddBuiltin({"MonthName", 1, 2, [](Interpreter&, Args a) {
                   int32_t m = ToLong(a[0]);
                   if (m < 1 || m > 12) Raise(kErrInvalidCall);
                   std::string name = kMonthNames[m - 1];
                   if (Has(a, 1) && ToBoolean(a[1])) name.resize(3);
                   return Variant::String(name);
                 }});
  in.AddBuiltin({"WeekdayName", 1, 3, [](Interpreter&, Args a) {
                   int32_t w = ToLong(a[0]);
                   int first = FirstDay(a, 2);
                   if (w < 1 || w > 7) Raise(kErrInvalidCall);
                   std::string name = kDayNames[(w - 1 + first - 1) % 7];
                   if (Has(a, 1) && ToBoolean(a[1])) name.resize(3);
                   return Variant::String(name);
                 }});
  in.AddBuiltin({"FormatDateTime", 1, 2, FormatDateTime});
}

}  // namespace vbs
