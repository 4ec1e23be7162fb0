#include "editor/automation/vbscript/Conversions.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <utility>
#include <vector>

#include "editor/automation/vbscript/Errors.h"
#include "editor/automation/vbscript/Utf8.h"
#include "editor/automation/vbscript/ScriptObject.h"

namespace vbs {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view t) {
  while (!t.empty() && IsBlank(t.front())) t.remove_prefix(1);
  while (!t.empty() && IsBlank(t.back())) t.remove_suffix(1);
  return t;
}

char LowerChar(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// The same case folding as the text compares of the string functions.
bool EqualsNoCase(std::string_view a, std::string_view b) { return FoldText(a) == FoldText(b); }

[[noreturn]] void Mismatch() { Raise(kErrTypeMismatch); }

const char* const kMonths[] = {"january", "february", "march", "april", "may", "june", "july",
                               "august", "september", "october", "november", "december"};

// Days from 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t yy = yoe + era * 400;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  d = int(doy - (153 * mp + 2) / 5 + 1);
  m = int(mp < 10 ? mp + 3 : mp - 9);
  y = int(yy + (m <= 2));
}

// 30 December 1899 in days from 1970-01-01.
const int64_t kEpochOffset = DaysFromCivil(1899, 12, 30);

// Whole-number overflow check of a rounded double into [lo, hi].
int64_t RoundedInRange(double d, int64_t lo, int64_t hi) {
  if (std::isnan(d)) Raise(kErrOverflow);
  double r = RoundHalfEven(d);
  if (r < double(lo) || r > double(hi)) Raise(kErrOverflow);
  return int64_t(r);
}

}  // namespace

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = LowerChar(c);
  return out;
}

bool ParseNumber(std::string_view text, double& out) {
  std::string_view t = Trim(text);
  if (t.empty()) return false;
  bool negative = false;
  if (t.front() == '+' || t.front() == '-') {
    negative = t.front() == '-';
    t.remove_prefix(1);
    t = Trim(t);
  }
  if (t.size() >= 2 && t[0] == '&' && (LowerChar(t[1]) == 'h' || LowerChar(t[1]) == 'o')) {
    int base = LowerChar(t[1]) == 'h' ? 16 : 8;
    std::string_view digits = t.substr(2);
    if (digits.empty() || digits.size() > 11) return false;
    uint64_t value = 0;
    auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    if (ec != std::errc() || p != digits.data() + digits.size() || value > 0xFFFFFFFFull) return false;
    // Four hex digits are an Integer, more a Long, as in literals.
    int64_t v = int64_t(value);
    if (base == 16 && digits.size() <= 4 && v > 0x7FFF) v -= 0x10000;
    else if (v > 0x7FFFFFFF) v -= int64_t(1) << 32;
    out = double(negative ? -v : v);
    return true;
  }
  // Digits, one point, an exponent; from_chars reads the C form only.
  std::string buf;
  size_t i = 0;
  bool digits = false;
  // The English thousands separator may follow any digit before the point.
  while (i < t.size() && ((t[i] >= '0' && t[i] <= '9') || (t[i] == ',' && digits))) {
    if (t[i] != ',') buf += t[i], digits = true;
    ++i;
  }
  if (i < t.size() && t[i] == '.') {
    buf += t[i++];
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') buf += t[i++], digits = true;
  }
  if (!digits) return false;
  if (i < t.size() && (LowerChar(t[i]) == 'e' || LowerChar(t[i]) == 'd')) {
    buf += 'e';
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) buf += t[i++];
    bool expDigits = false;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') buf += t[i++], expDigits = true;
    if (!expDigits) return false;
  }
  if (i != t.size()) return false;
  double v = 0;
  auto [p, ec] = std::from_chars(buf.data(), buf.data() + buf.size(), v);
  if (ec != std::errc() || p != buf.data() + buf.size()) return false;
  out = negative ? -v : v;
  return true;
}

double RoundHalfEven(double value) {
  double r = std::nearbyint(value);  // the default rounding mode: to nearest, ties to even
  return r;
}

double ToDouble(const Variant& v) {
  switch (v.Type()) {
    case VarType::Empty: return 0.0;
    case VarType::Null: Raise(kErrInvalidNull);
    case VarType::Boolean:
    case VarType::Byte:
    case VarType::Integer:
    case VarType::Long:
    case VarType::Error: return double(v.RawInt());
    case VarType::Currency: return double(v.RawInt()) / 10000.0;
    case VarType::Single:
    case VarType::Double:
    case VarType::Date: return v.RawDouble();
    case VarType::String: {
      double d = 0;
      if (ParseNumber(v.Str(), d)) return d;
      if (EqualsNoCase(Trim(v.Str()), "true")) return -1.0;
      if (EqualsNoCase(Trim(v.Str()), "false")) return 0.0;
      if (ParseDate(v.Str(), d)) return d;
      Mismatch();
    }
    case VarType::Object:
      if (!v.Obj()) Raise(kErrObjectNotSet);
      Raise(kErrNoSuchMember);
    default: Mismatch();
  }
}

int32_t ToLong(const Variant& v) {
  switch (v.Type()) {
    case VarType::Boolean:
    case VarType::Byte:
    case VarType::Integer:
    case VarType::Long: return int32_t(v.RawInt());
    default: return int32_t(RoundedInRange(ToDouble(v), INT32_MIN, INT32_MAX));
  }
}

int16_t ToInteger(const Variant& v) {
  return int16_t(RoundedInRange(ToDouble(v), INT16_MIN, INT16_MAX));
}

uint8_t ToByte(const Variant& v) { return uint8_t(RoundedInRange(ToDouble(v), 0, 255)); }

bool ToBoolean(const Variant& v) {
  if (v.Type() == VarType::String) {
    std::string_view t = Trim(v.Str());
    if (EqualsNoCase(t, "true")) return true;
    if (EqualsNoCase(t, "false")) return false;
    double d = 0;
    if (ParseNumber(t, d)) return d != 0.0;
    Mismatch();
  }
  return ToDouble(v) != 0.0;
}

int64_t ToCurrencyScaled(const Variant& v) {
  if (v.Type() == VarType::Currency) return v.RawInt();
  double d = ToDouble(v) * 10000.0;
  const double limit = 922337203685477.5807 * 10000.0;
  if (std::isnan(d) || d > limit || d < -limit) Raise(kErrOverflow);
  return int64_t(RoundHalfEven(d));
}

double ToDate(const Variant& v) {
  if (v.Type() == VarType::Date) return v.RawDouble();
  if (v.Type() == VarType::String) {
    double d = 0;
    if (ParseDate(v.Str(), d)) return d;
    if (ParseNumber(v.Str(), d)) return d;
    Mismatch();
  }
  double d = ToDouble(v);
  if (d < -657434.0 || d >= 2958466.0) Raise(kErrOverflow);
  return d;
}

std::string FormatNumber(double value, int digits) {
  if (value == 0.0) return "0";
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "1.#INF" : "-1.#INF";
  char buf[64];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, digits);
  std::string out(buf, ec == std::errc() ? p : buf);
  size_t e = out.find('e');
  if (e != std::string::npos) out[e] = 'E';
  return out;
}

std::string ToString(const Variant& v) {
  switch (v.Type()) {
    case VarType::Empty: return {};
    case VarType::Null: Raise(kErrInvalidNull);
    case VarType::Boolean: return v.RawInt() ? "True" : "False";
    case VarType::Byte:
    case VarType::Integer:
    case VarType::Long: return std::to_string(v.RawInt());
    case VarType::Error: return "Error " + std::to_string(v.RawInt());
    case VarType::Single: return FormatNumber(v.RawDouble(), 7);
    case VarType::Double: return FormatNumber(v.RawDouble(), 15);
    case VarType::Currency: {
      int64_t s = v.RawInt();
      bool negative = s < 0;
      uint64_t a = negative ? uint64_t(0) - uint64_t(s) : uint64_t(s);
      std::string out = negative ? "-" : "";
      out += std::to_string(a / 10000);
      std::string frac = std::to_string(10000 + a % 10000).substr(1);
      while (!frac.empty() && frac.back() == '0') frac.pop_back();
      if (!frac.empty()) {
        out += '.';
        out += frac;
      }
      return out;
    }
    case VarType::Date: {
      double serial = v.RawDouble();
      DateParts p = SplitDate(serial);
      std::string date = std::to_string(p.month) + "/" + std::to_string(p.day) + "/" + std::to_string(p.year);
      bool hasTime = p.hour || p.minute || p.second;
      bool hasDate = std::trunc(serial) != 0.0;
      // A whole day prints as its date alone, a time of day 0 as its time alone.
      if (!hasTime && hasDate) return date;
      int h12 = p.hour % 12 == 0 ? 12 : p.hour % 12;
      char t[32];
      std::snprintf(t, sizeof t, "%d:%02d:%02d %s", h12, p.minute, p.second, p.hour < 12 ? "AM" : "PM");
      return hasDate ? date + " " + t : std::string(t);
    }
    case VarType::String: return v.Str();
    case VarType::Object:
      if (!v.Obj()) Raise(kErrObjectNotSet);
      Raise(kErrNoSuchMember);
    default: Mismatch();
  }
}

double DateSerial(int year, int month, int day) {
  // Months and days out of range carry over, as DateSerial does.
  int64_t y = year + (month - 1) / 12;
  int64_t m = (month - 1) % 12;
  if (m < 0) m += 12, --y;
  return double(DaysFromCivil(y, m + 1, 1) + (day - 1) - kEpochOffset);
}

double TimeSerial(int hour, int minute, int second) {
  return (double(hour) * 3600.0 + double(minute) * 60.0 + double(second)) / 86400.0;
}

DateParts SplitDate(double serial) {
  DateParts p{};
  double days = std::floor(serial);
  // A negative serial counts days back and the time forward from that day's
  // midnight in the other direction, as the language stores it.
  double frac = std::fabs(serial - std::trunc(serial));
  if (serial < 0) days = std::trunc(serial);
  int64_t secs = int64_t(std::llround(frac * 86400.0));
  if (secs >= 86400) secs = 86399;
  CivilFromDays(int64_t(days) + kEpochOffset, p.year, p.month, p.day);
  p.hour = int(secs / 3600);
  p.minute = int(secs / 60 % 60);
  p.second = int(secs % 60);
  return p;
}

namespace {

const char* const kWeekdays[] = {"sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday"};

// 1..12 for a month's name or its abbreviation of three letters or more.
int MonthOfWord(const std::string& w) {
  if (w.size() < 3) return 0;
  for (int m = 0; m < 12; ++m)
    if (std::string_view(kMonths[m]).substr(0, w.size()) == w) return m + 1;
  return 0;
}

bool IsWeekday(const std::string& w) {
  if (w.size() < 3) return false;
  for (const char* day : kWeekdays)
    if (std::string_view(day).substr(0, w.size()) == w) return true;
  return false;
}

struct DateNumber {
  int value;
  int digits;
};

int FullYear(const DateNumber& y) {
  if (y.digits <= 2) return y.value + (y.value < 30 ? 2000 : 1900);
  return y.value;
}

thread_local const DateClock* t_clock = nullptr;

int CurrentYear() { return SplitDate(LocalNow()).year; }

bool ValidDay(int y, int m, int d) {
  if (y < 100 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
  const int dim = int(DaysFromCivil(m == 12 ? y + 1 : y, m == 12 ? 1 : m + 1, 1) - DaysFromCivil(y, m, 1));
  return d <= dim;
}

// The day the numbers (and a month's name, 0 for none) give in the English
// (US) order: month before day; a first number of three or four digits, or
// above 31, is the year; a month-first reading that is no day is tried day
// first. A date without a year is in the current year.
bool AssembleDate(const std::vector<DateNumber>& n, int month, double& out) {
  int y = 0, m = 0, d = 0;
  const auto yearFirst = [](const DateNumber& a) { return a.digits >= 3 || a.value > 31; };
  if (month) {
    m = month;
    if (n.size() == 1) {
      if (yearFirst(n[0])) {
        y = n[0].value, d = 1;
      } else {
        y = CurrentYear(), d = n[0].value;
      }
    } else if (n.size() == 2) {
      if (yearFirst(n[0])) {
        y = n[0].value, d = n[1].value;
      } else {
        d = n[0].value, y = FullYear(n[1]);
      }
    } else {
      return false;
    }
    if (!ValidDay(y, m, d)) return false;
  } else if (n.size() == 3) {
    if (yearFirst(n[0])) {
      y = n[0].value, m = n[1].value, d = n[2].value;
    } else {
      y = FullYear(n[2]), m = n[0].value, d = n[1].value;
      if (!ValidDay(y, m, d)) std::swap(m, d);
    }
    if (!ValidDay(y, m, d)) return false;
  } else if (n.size() == 2) {
    if (yearFirst(n[0])) {
      // Month and year, the first of the month.
      y = n[0].value, m = n[1].value, d = 1;
    } else if (yearFirst(n[1])) {
      m = n[0].value, y = n[1].value, d = 1;
    } else {
      // Month and day (or day and month) of this year.
      y = CurrentYear(), m = n[0].value, d = n[1].value;
      if (!ValidDay(y, m, d)) std::swap(m, d);
    }
    if (!ValidDay(y, m, d)) return false;
  } else {
    return false;
  }
  out = DateSerial(y, m, d);
  return true;
}

}  // namespace

double LocalNow() {
  if (t_clock && *t_clock) return (*t_clock)();
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm tm{};
  const time_t t = ts.tv_sec;
  localtime_r(&t, &tm);
  const double today = DateSerial(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  const double seconds = tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec + double(ts.tv_nsec) / 1e9;
  return today + seconds / 86400.0;
}

ScopedClock::ScopedClock(const DateClock& clock) : outer_(t_clock) { t_clock = &clock; }

ScopedClock::~ScopedClock() { t_clock = outer_; }

// The forms of the language's date conversion in the English (US) locale:
// numeric dates with "/" or "-" ("10/22/2008", "2008/10/22", "2008-10-22",
// "22/10/2008" where the month-first reading is no day), month names and
// their abbreviations with blanks, commas, "-" or "." ("22 Oct 2008",
// "October 22, 2008", "22-Oct-2008"), a weekday's name (ignored), and a time
// ("16:28:39", "4:28 PM", "4 PM") before or after the date.
bool ParseDate(std::string_view text, double& out) {
  std::string_view t = Trim(text);
  if (t.empty()) return false;
  double time = 0;
  bool hasTime = false, hasAmPm = false, hasWeekday = false;
  int month = 0;
  std::vector<DateNumber> numbers;
  char numericSep = 0;  // the separator between numbers of a numeric date
  size_t i = 0;
  const auto readNumber = [&](int& n, int& digits) {
    size_t start = i;
    n = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9' && i - start < 6) n = n * 10 + (t[i++] - '0');
    digits = int(i - start);
    return digits > 0;
  };
  const auto isGap = [](char c) { return IsBlank(c) || c == ','; };
  const auto setHour12 = [&](bool pm) {
    int h = int(std::lround(time * 24.0 * 3600.0)) / 3600;
    if (h < 1 || h > 12) return false;
    if (pm && h != 12) time += 12.0 / 24.0;
    if (!pm && h == 12) time -= 12.0 / 24.0;
    hasAmPm = true;
    return true;
  };
  while (i < t.size()) {
    while (i < t.size() && isGap(t[i])) ++i;
    if (i >= t.size()) break;
    if (std::isalpha(static_cast<unsigned char>(t[i]))) {
      size_t start = i;
      while (i < t.size() && std::isalpha(static_cast<unsigned char>(t[i]))) ++i;
      std::string w = Lower(t.substr(start, i - start));
      if (w == "am" || w == "pm") {
        if (!hasTime || hasAmPm || !setHour12(w == "pm")) return false;
      } else if (int m = MonthOfWord(w)) {
        if (month || numericSep) return false;
        month = m;
        if (i < t.size() && (t[i] == '-' || t[i] == '.' || t[i] == '/')) ++i;
      } else if (IsWeekday(w)) {
        if (hasWeekday) return false;
        hasWeekday = true;
      } else {
        return false;
      }
      continue;
    }
    int a = 0, digits = 0;
    if (!readNumber(a, digits)) return false;
    if (i < t.size() && t[i] == ':') {
      if (hasTime) return false;
      int mi = 0, sec = 0, d2 = 0;
      ++i;
      if (!readNumber(mi, d2)) return false;
      if (i < t.size() && t[i] == ':') {
        ++i;
        if (!readNumber(sec, d2)) return false;
      }
      if (a > 23 || mi > 59 || sec > 59) return false;
      time = TimeSerial(a, mi, sec);
      hasTime = true;
      continue;
    }
    // "4 PM": an hour alone.
    size_t after = i;
    while (after < t.size() && IsBlank(t[after])) ++after;
    if (!hasTime && after + 1 < t.size() && (t[after + 1] == 'm' || t[after + 1] == 'M') &&
        (after + 2 == t.size() || !std::isalpha(static_cast<unsigned char>(t[after + 2]))) &&
        (t[after] == 'a' || t[after] == 'A' || t[after] == 'p' || t[after] == 'P')) {
      if (a > 12) return false;
      time = TimeSerial(a, 0, 0);
      hasTime = true;
      continue;
    }
    numbers.push_back({a, digits});
    const bool beforeName = i + 1 < t.size() && std::isalpha(static_cast<unsigned char>(t[i + 1]));
    if (i < t.size() && (t[i] == '-' || t[i] == '.') && beforeName) {
      ++i;  // "22-Oct-2008"
    } else if (i < t.size() && (t[i] == '/' || t[i] == '-' || (month && t[i] == '.'))) {
      if (!month) {
        if (numericSep && t[i] != numericSep) return false;
        numericSep = t[i];
      }
      ++i;
      if (i >= t.size() || !std::isalnum(static_cast<unsigned char>(t[i]))) return false;
    } else if (!month && numericSep && numbers.size() < 2) {
      return false;
    }
  }
  double date = 0;
  const bool hasDate = !numbers.empty() || month;
  if (hasDate) {
    if (!month && !numericSep) return false;  // numbers without a date's separators
    if (!AssembleDate(numbers, month, date)) return false;
  } else if (!hasTime) {
    return false;
  }
  out = date < 0 ? date - time : date + time;
  return true;
}

}  // namespace vbs
