#pragma once
// The language's coercions between subtypes, number and date text in the C
// locale with English names. Every function throws RuntimeError: 13 for a
// value that does not convert, 94 for Null where a value is needed, 6 for
// overflow.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "editor/automation/vbscript/Variant.h"

namespace vbs {

// A numeric text: blanks around, a sign, digits (thousands may be separated
// by ',') with one '.', an exponent (E or D), or "&H"/"&O" digits. False when the text is not one.
bool ParseNumber(std::string_view text, double& out);

// Rounds half to even, as the language's conversions to whole numbers do.
double RoundHalfEven(double value);

double ToDouble(const Variant& v);
int32_t ToLong(const Variant& v);
int16_t ToInteger(const Variant& v);
uint8_t ToByte(const Variant& v);
bool ToBoolean(const Variant& v);
// Currency scaled by 10,000.
int64_t ToCurrencyScaled(const Variant& v);
double ToDate(const Variant& v);
// CStr: "True"/"False", numbers with up to 15 (Single 7) significant
// digits, dates as "m/d/yyyy h:mm:ss AM"; Empty gives "".
std::string ToString(const Variant& v);

// A Double as the language writes it: 15 significant digits, exponent form
// "1E+20" outside the fixed range.
std::string FormatNumber(double value, int digits = 15);

// Date serials (days since 30 December 1899, the fraction the time).
double DateSerial(int year, int month, int day);
double TimeSerial(int hour, int minute, int second);
struct DateParts {
  int year, month, day, hour, minute, second;
};
DateParts SplitDate(double serial);
// A date text: "m/d/yyyy", "yyyy-m-d", "Month d, yyyy" and/or a time
// "h:mm[:ss] [AM|PM]"; a date without its year takes LocalNow()'s. False
// when it is not one.
bool ParseDate(std::string_view text, double& out);

// Local time now as a date serial.
using DateClock = std::function<double()>;
// The clock of the interpreter that compiles or runs on this thread (see
// ScopedClock), else the system's local time.
double LocalNow();
// Makes clock (unset: the system's) this thread's while it lives.
class ScopedClock {
 public:
  explicit ScopedClock(const DateClock& clock);
  ~ScopedClock();
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  const DateClock* outer_;
};

// Lower-case ASCII copy, for names.
std::string Lower(std::string_view text);

}  // namespace vbs
