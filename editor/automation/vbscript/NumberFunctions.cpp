// Tests, conversions, maths, number formats and the object factories.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "editor/automation/vbscript/Conversions.h"
#include "editor/automation/vbscript/Errors.h"
#include "editor/automation/vbscript/Library.h"
#include "editor/automation/vbscript/ScriptObject.h"

namespace vbs {

namespace {

using Args = std::span<Variant>;
using lib::Has;

// A value as a number for the maths functions: strings become Double.
Variant Numeric(const Variant& v) {
  if (v.IsEmpty()) return Variant::Integer(0);
  if (v.Type() == VarType::Boolean) return Variant::Integer(int16_t(v.RawInt()));
  if (v.IsNumeric()) return v;
  return Variant::Double(ToDouble(v));
}

// Applies a rounding to a number, keeping its subtype.
Variant Rounded(const Variant& v, double (*f)(double)) {
  if (v.IsNull()) return Variant::Null();
  Variant n = Numeric(v);
  switch (n.Type()) {
    case VarType::Byte:
    case VarType::Integer:
    case VarType::Long: return n;
    case VarType::Single: return Variant::Single(float(f(n.RawDouble())));
    case VarType::Date: return Variant::Date(f(n.RawDouble()));
    case VarType::Currency: return Variant::CurrencyScaled(int64_t(f(double(n.RawInt()) / 10000.0)) * 10000);
    default: return Variant::Double(f(n.RawDouble()));
  }
}

double Checked(double r) {
  if (std::isnan(r)) Raise(kErrInvalidCall);
  if (std::isinf(r)) Raise(kErrOverflow);
  return r;
}

// A Double function of one argument; Null gives Null.
template <typename F>
Builtin Math(const char* name, F f) {
  return {name, 1, 1, [f](Interpreter&, Args a) {
            if (a[0].IsNull()) return Variant::Null();
            return Variant::Double(Checked(f(ToDouble(a[0]))));
          }};
}

bool LooksNumeric(const Variant& v) {
  double d = 0;
  if (v.IsString()) return ParseNumber(v.Str(), d);
  return v.IsEmpty() || (v.IsNumeric() && v.Type() != VarType::Date);
}

// The next number of the language's generator from a 24-bit state.
uint32_t NextRandom(uint32_t x) { return uint32_t((uint64_t(x) * 0x43FD43FDull + 0xC39EC3ull) & 0xFFFFFF); }

// Rnd: a negative argument seeds from the number's bits, 0 repeats the last
// number, anything else gives the next.
Variant Rnd(Interpreter& in, Args a) {
  uint32_t& state = in.RandomState();
  if (Has(a, 0)) {
    if (a[0].IsNull()) Raise(kErrInvalidNull);
    double d = ToDouble(a[0]);
    if (d < 0) {
      float f = float(d);
      uint32_t bits = 0;
      std::memcpy(&bits, &f, sizeof bits);
      state = NextRandom((bits + (bits >> 24)) & 0xFFFFFF);
      return Variant::Single(float(state) / 16777216.0f);
    }
    if (d == 0) return Variant::Single(float(state & 0xFFFFFF) / 16777216.0f);
  }
  state = NextRandom(state & 0xFFFFFF);
  return Variant::Single(float(state) / 16777216.0f);
}

// Rounds half to even at the given number of decimals.
double RoundTo(double x, int digits) {
  if (digits == 0) return RoundHalfEven(x);
  double scale = std::pow(10.0, digits);
  double scaled = x * scale;
  if (std::isinf(scaled)) return x;
  // A scaled value that prints as an exact half is a tie.
  double r = RoundHalfEven(scaled);
  double back = r / scale;
  return std::isfinite(back) ? back : x;
}

// A tristate argument: -1 true, 0 false, -2 (or missing) the default.
bool Tristate(Args a, size_t i, bool fallback) {
  if (!Has(a, i) || a[i].IsEmpty()) return fallback;
  int32_t v = ToLong(a[i]);
  if (v == -2) return fallback;
  if (v != 0 && v != -1) Raise(kErrInvalidCall);
  return v == -1;
}

// Digits of |value| rounded half away from zero to `decimals` places, with
// the grouping and sign options of FormatNumber.
std::string FormatFixed(double value, int decimals, bool leadingDigit, bool parens, bool group) {
  bool negative = value < 0;
  double a = std::fabs(value);
  // Shortest decimal form first, so 1234.5 rounds as it reads.
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::fixed);
  std::string s(buf, res.ptr);
  size_t dot = s.find('.');
  std::string whole = dot == std::string::npos ? s : s.substr(0, dot);
  std::string frac = dot == std::string::npos ? "" : s.substr(dot + 1);
  bool up = int(frac.size()) > decimals && frac[size_t(decimals)] >= '5';
  frac.resize(size_t(decimals), '0');
  std::string digits = whole + frac;
  if (up) {
    size_t i = digits.size();
    while (i > 0) {
      --i;
      if (digits[i] == '9') {
        digits[i] = '0';
        if (i == 0) digits.insert(digits.begin(), '1');
      } else {
        ++digits[i];
        break;
      }
    }
  }
  whole = digits.substr(0, digits.size() - size_t(decimals));
  frac = digits.substr(digits.size() - size_t(decimals));
  if (whole.empty()) whole.assign(1, '0');
  bool zero = whole.find_first_not_of('0') == std::string::npos && frac.find_first_not_of('0') == std::string::npos;
  if (whole == "0" && !leadingDigit && decimals > 0) whole.clear();
  if (group && whole.size() > 3) {
    std::string g;
    for (size_t i = 0; i < whole.size(); ++i) {
      if (i && (whole.size() - i) % 3 == 0) g += ',';
      g += whole[i];
    }
    whole = g;
  }
  std::string out = decimals > 0 ? whole + "." + frac : whole;
  if (negative && !zero) out = parens ? "(" + out + ")" : "-" + out;
  return out;
}

// FormatNumber, FormatPercent (scale 100, "%" after) and FormatCurrency
// ("$" before the digits, inside the parentheses or after the sign).
Variant FormatNumeric(Args a, double scale, const char* prefix, const char* suffix) {
  if (a[0].IsNull()) Raise(kErrTypeMismatch);
  double v = ToDouble(a[0]) * scale;
  int32_t decimals = Has(a, 1) && !a[1].IsEmpty() ? ToLong(a[1]) : -1;
  if (decimals == -1) decimals = 2;
  if (decimals < 0 || decimals > 255) Raise(kErrInvalidCall);
  std::string out = FormatFixed(v, decimals, Tristate(a, 2, true), Tristate(a, 3, false), Tristate(a, 4, true));
  if (*prefix) out.insert(out[0] == '-' || out[0] == '(' ? 1 : 0, prefix);
  // The suffix stays inside the parentheses, as the prefix does.
  out.insert(out.back() == ')' ? out.size() - 1 : out.size(), suffix);
  return Variant::String(out);
}

// RGB: a colour as red + green * 256 + blue * 65536, each part at most 255.
Variant Rgb(Args a) {
  int32_t colour = 0;
  for (int i = 2; i >= 0; --i) {
    if (a[size_t(i)].IsNull()) Raise(kErrInvalidNull);
    int32_t part = ToLong(a[size_t(i)]);
    if (part < 0) Raise(kErrInvalidCall);
    colour = colour << 8 | std::min(part, 255);
  }
  return Variant::Long(colour);
}

// Numbers and dates are always written the English (United States) way:
// SetLocale takes that locale only and keeps it.
constexpr int32_t kEnglishLocale = 1033;

Variant SetLocale(Args a) {
  if (Has(a, 0)) {
    const Variant& v = a[0];
    bool english = v.IsString() ? (Lower(v.Str()) == "en-us" || Lower(v.Str()) == "en" || v.Str().empty())
                                : (ToLong(v) == 0 || ToLong(v) == kEnglishLocale);
    if (!english)
      Raise(kErrInvalidCall, std::string(ErrorDescription(kErrInvalidCall)) +
                                 ": numbers and dates are written the English (United States) way only");
  }
  return Variant::Long(kEnglishLocale);
}

[[noreturn]] void NoObjects(const Variant& name) {
  std::string n = name.IsString() ? name.Str() : std::string();
  Raise(429, "ActiveX component can't create object" + (n.empty() ? std::string() : " '" + n + "'") +
                 ": no objects but \"Kalvero\" exist on this system");
}

}  // namespace

void AddNumberFunctions(Interpreter& in) {
  in.AddBuiltin({"IsEmpty", 1, 1, [](Interpreter&, Args a) { return Variant::Boolean(a[0].IsEmpty()); }});
  in.AddBuiltin({"IsNull", 1, 1, [](Interpreter&, Args a) { return Variant::Boolean(a[0].IsNull()); }});
  in.AddBuiltin({"IsNumeric", 1, 1, [](Interpreter&, Args a) { return Variant::Boolean(LooksNumeric(a[0])); }});
  in.AddBuiltin({"IsDate", 1, 1, [](Interpreter&, Args a) {
                   double d = 0;
                   return Variant::Boolean(a[0].Type() == VarType::Date || (a[0].IsString() && ParseDate(a[0].Str(), d)));
                 }});
  in.AddBuiltin({"IsObject", 1, 1, [](Interpreter&, Args a) { return Variant::Boolean(a[0].IsObject()); }});
  in.AddBuiltin({"VarType", 1, 1, [](Interpreter&, Args a) { return Variant::Integer(int16_t(a[0].VarTypeNumber())); }});
  in.AddBuiltin({"TypeName", 1, 1, [](Interpreter&, Args a) { return Variant::String(a[0].TypeName()); }});

  in.AddBuiltin({"CStr", 1, 1, [](Interpreter&, Args a) { return Variant::String(ToString(a[0])); }});
  in.AddBuiltin({"CInt", 1, 1, [](Interpreter&, Args a) { return Variant::Integer(ToInteger(a[0])); }});
  in.AddBuiltin({"CLng", 1, 1, [](Interpreter&, Args a) { return Variant::Long(ToLong(a[0])); }});
  in.AddBuiltin({"CByte", 1, 1, [](Interpreter&, Args a) { return Variant::Byte(ToByte(a[0])); }});
  in.AddBuiltin({"CBool", 1, 1, [](Interpreter&, Args a) { return Variant::Boolean(ToBoolean(a[0])); }});
  in.AddBuiltin({"CDbl", 1, 1, [](Interpreter&, Args a) { return Variant::Double(ToDouble(a[0])); }});
  in.AddBuiltin({"CSng", 1, 1, [](Interpreter&, Args a) {
                   double d = ToDouble(a[0]);
                   if (std::fabs(d) > double(std::numeric_limits<float>::max())) Raise(kErrOverflow);
                   return Variant::Single(float(d));
                 }});
  in.AddBuiltin({"CCur", 1, 1, [](Interpreter&, Args a) { return Variant::CurrencyScaled(ToCurrencyScaled(a[0])); }});
  in.AddBuiltin({"CDate", 1, 1, [](Interpreter&, Args a) { return Variant::Date(ToDate(a[0])); }});

  in.AddBuiltin({"Int", 1, 1, [](Interpreter&, Args a) { return Rounded(a[0], [](double d) { return std::floor(d); }); }});
  in.AddBuiltin({"Fix", 1, 1, [](Interpreter&, Args a) { return Rounded(a[0], [](double d) { return std::trunc(d); }); }});
  in.AddBuiltin({"Round", 1, 2, [](Interpreter&, Args a) {
                   if (a[0].IsNull()) return Variant::Null();
                   int32_t digits = Has(a, 1) ? ToLong(a[1]) : 0;
                   if (digits < 0) Raise(kErrInvalidCall);
                   Variant n = Numeric(a[0]);
                   switch (n.Type()) {
                     case VarType::Byte:
                     case VarType::Integer:
                     case VarType::Long: return n;
                     case VarType::Single: return Variant::Single(float(RoundTo(n.RawDouble(), digits)));
                     case VarType::Currency:
                       return Variant::CurrencyScaled(ToCurrencyScaled(Variant::Double(RoundTo(ToDouble(n), digits))));
                     case VarType::Date: return Variant::Date(RoundTo(n.RawDouble(), digits));
                     default: return Variant::Double(RoundTo(n.RawDouble(), digits));
                   }
                 }});
  in.AddBuiltin({"Abs", 1, 1, [](Interpreter&, Args a) {
                   if (a[0].IsNull()) return Variant::Null();
                   Variant n = Numeric(a[0]);
                   switch (n.Type()) {
                     case VarType::Byte: return n;
                     case VarType::Integer:
                       if (n.RawInt() == INT16_MIN) return Variant::Long(32768);
                       return Variant::Integer(int16_t(std::abs(n.RawInt())));
                     case VarType::Long:
                       if (n.RawInt() == INT32_MIN) return Variant::Double(2147483648.0);
                       return Variant::Long(int32_t(std::abs(n.RawInt())));
                     case VarType::Single: return Variant::Single(std::fabs(float(n.RawDouble())));
                     case VarType::Currency: return Variant::CurrencyScaled(std::abs(n.RawInt()));
                     default: return Variant::Double(std::fabs(ToDouble(n)));
                   }
                 }});
  in.AddBuiltin({"Sgn", 1, 1, [](Interpreter&, Args a) {
                   if (a[0].IsNull()) Raise(kErrInvalidNull);
                   double d = ToDouble(a[0]);
                   return Variant::Integer(int16_t(d > 0 ? 1 : d < 0 ? -1 : 0));
                 }});
  in.AddBuiltin(Math("Sqr", [](double d) {
    if (d < 0) Raise(kErrInvalidCall);
    return std::sqrt(d);
  }));
  in.AddBuiltin(Math("Exp", [](double d) { return std::exp(d); }));
  in.AddBuiltin(Math("Log", [](double d) {
    if (d <= 0) Raise(kErrInvalidCall);
    return std::log(d);
  }));
  in.AddBuiltin(Math("Sin", [](double d) { return std::sin(d); }));
  in.AddBuiltin(Math("Cos", [](double d) { return std::cos(d); }));
  in.AddBuiltin(Math("Tan", [](double d) { return std::tan(d); }));
  in.AddBuiltin(Math("Atn", [](double d) { return std::atan(d); }));
  in.AddBuiltin({"Rnd", 0, 1, Rnd});

  in.AddBuiltin({"FormatNumber", 1, 5, [](Interpreter&, Args a) { return FormatNumeric(a, 1.0, "", ""); }});
  in.AddBuiltin({"FormatPercent", 1, 5, [](Interpreter&, Args a) { return FormatNumeric(a, 100.0, "", "%"); }});
  in.AddBuiltin({"FormatCurrency", 1, 5, [](Interpreter&, Args a) { return FormatNumeric(a, 1.0, "$", ""); }});

  in.AddBuiltin({"RGB", 3, 3, [](Interpreter&, Args a) { return Rgb(a); }});
  in.AddBuiltin({"GetLocale", 0, 0, [](Interpreter&, Args) { return Variant::Long(kEnglishLocale); }});
  in.AddBuiltin({"SetLocale", 0, 1, [](Interpreter&, Args a) { return SetLocale(a); }});
  in.AddBuiltin({"ScriptEngine", 0, 0, [](Interpreter&, Args) { return Variant::String("VBScript"); }});
  in.AddBuiltin({"ScriptEngineMajorVersion", 0, 0, [](Interpreter&, Args) { return Variant::Long(5); }});
  in.AddBuiltin({"ScriptEngineMinorVersion", 0, 0, [](Interpreter&, Args) { return Variant::Long(8); }});
  in.AddBuiltin({"ScriptEngineBuildVersion", 0, 0, [](Interpreter&, Args) { return Variant::Long(0); }});

  in.AddBuiltin({"CreateObject", 1, 2, [](Interpreter&, Args a) -> Variant { NoObjects(a[0]); }});
  in.AddBuiltin({"GetObject", 0, 2, [](Interpreter&, Args a) -> Variant {
                   NoObjects(Has(a, 1) ? a[1] : Has(a, 0) ? a[0] : Variant());
                 }});
}

}  // namespace vbs
