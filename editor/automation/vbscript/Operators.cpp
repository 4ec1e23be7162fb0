/*
 * Computes the script language's unary and binary operators on Variants. Apply takes two operands:
 * it first tries ApplyFast for plain Integer, Long and Double pairs, then handles the operators
 * with Null rules of their own, and after them arithmetic, where a Null operand gives Null.
 * Arithmetic reads each operand into a Num, picks a result kind from the two kinds, and builds the
 * Variant through helpers that widen the result or raise an error. Kinds are compared with < and
 * >, so the order of Kind is part of the logic. No state is kept between calls.
 */
#include "editor/automation/vbscript/Operators.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>

#include "editor/automation/vbscript/Conversions.h"
#include "editor/automation/vbscript/Errors.h"
#include "editor/automation/vbscript/ScriptObject.h"

namespace vbs {

namespace {

// Numeric kinds in the order of their width.
enum Kind { kByte, kInteger, kLong, kSingle, kDouble, kCurrency, kDate };

// A numeric operand: its kind and value (whole numbers exact).
struct Num {
  // Tells which of i and d holds the value; the other one is 0.
  Kind kind;
  // A scaled Currency counts ten-thousandths, so 1.5 is held as 15000.
  int64_t i;   // Byte, Integer, Long; Currency scaled
  double d;    // Single, Double, Date
};

Num ToNum(const Variant& v) {
  switch (v.Type()) {
    case VarType::Empty: return {kInteger, 0, 0};
    case VarType::Boolean:
    case VarType::Integer: return {kInteger, v.RawInt(), 0};
    case VarType::Byte: return {kByte, v.RawInt(), 0};
    case VarType::Long: return {kLong, v.RawInt(), 0};
    case VarType::Single: return {kSingle, 0, v.RawDouble()};
    case VarType::Double: return {kDouble, 0, v.RawDouble()};
    case VarType::Currency: return {kCurrency, v.RawInt(), 0};
    case VarType::Date: return {kDate, 0, v.RawDouble()};
    default: return {kDouble, 0, ToDouble(v)};
  }
}

double AsDouble(const Num& n) {
  switch (n.kind) {
    case kByte:
    case kInteger:
    case kLong: return double(n.i);
    case kCurrency: return double(n.i) / 10000.0;
    default: return n.d;
  }
}

// A Currency hands over its count as it is. A detour through double, with its 53 bits of
// precision, would change the last digits of large amounts.
int64_t AsScaled(const Num& n) {
  if (n.kind == kCurrency) return n.i;
  return ToCurrencyScaled(Variant::Double(AsDouble(n)));
}

// A whole number in the narrowest of kind, Integer, Long that holds it;
// beyond Long a Double.
Variant FitWhole(int64_t r, Kind kind) {
  // kind is a lower bound for the result's width: Byte 200 + Byte 100 leaves the Byte range and
  // becomes Integer 300, and Byte 5 - Byte 10 becomes Integer -5.
  if (kind == kByte && r >= 0 && r <= 255) return Variant::Byte(uint8_t(r));
  // A Long operand fails the kind test, so Long 1 + Long 1 stays Long although 2 would fit an
  // Integer.
  if (kind <= kInteger && r >= INT16_MIN && r <= INT16_MAX) return Variant::Integer(int16_t(r));
  if (r >= INT32_MIN && r <= INT32_MAX) return Variant::Long(int32_t(r));
  return Variant::Double(double(r));
}

// Infinity is reported as overflow. NaN, as from a negative base with a fractional power, is
// reported as an invalid call.
Variant CheckedDouble(double r) {
  if (std::isinf(r)) Raise(kErrOverflow);
  if (std::isnan(r)) Raise(kErrInvalidCall);
  return Variant::Double(r);
}

Variant FromKind(Kind kind, double r) {
  if (kind == kSingle) {
    // A result too large for Single widens to Double instead of failing. NaN fails this comparison
    // too and is then raised by CheckedDouble.
    if (std::fabs(r) <= double(FLT_MAX)) return Variant::Single(float(r));
    return CheckedDouble(r);
  }
  if (kind == kDate) {
    // The lower bound is a valid date value, the upper one is already outside. NaN needs its own
    // test because it compares false with both.
    if (std::isnan(r) || r < -657434.0 || r >= 2958466.0) Raise(kErrOverflow);
    return Variant::Date(r);
  }
  return CheckedDouble(r);
}

// The range is symmetric: INT64_MIN is refused although int64_t could hold it, so an accepted
// amount can be negated and still fit.
Variant CheckedCurrency(__int128 scaled) {
  const __int128 limit = INT64_MAX;
  if (scaled > limit || scaled < -limit) Raise(kErrOverflow);
  return Variant::CurrencyScaled(int64_t(scaled));
}

Kind ResultKind(Kind a, Kind b) {
  // The tests run from the strongest kind down: Date wins over all others, then the Currency
  // rules, then Double.
  if (a == kDate || b == kDate) return kDate;
  if (a == kCurrency || b == kCurrency) {
    Kind other = a == kCurrency ? b : a;
    // A floating operand turns Currency into Double, while a whole number keeps it Currency.
    return other == kSingle || other == kDouble ? kDouble : kCurrency;
  }
  if (a == kDouble || b == kDouble) return kDouble;
  // Single has 24 bits of precision and can't hold every Long, so that pair goes to Double. With
  // Byte or Integer the result stays Single.
  if (a == kSingle || b == kSingle) return (a == kLong || b == kLong) ? kDouble : kSingle;
  // Only Byte, Integer and Long are left here, so the larger enum value is the wider kind.
  return a > b ? a : b;
}

Variant AddSubMul(BinaryOp op, const Variant& va, const Variant& vb) {
  Num a = ToNum(va);
  Num b = ToNum(vb);
  Kind k = ResultKind(a.kind, b.kind);
  // The difference of two dates is a plain number of days, not a date.
  if (op == BinaryOp::Sub && a.kind == kDate && b.kind == kDate) k = kDouble;
  if (op == BinaryOp::Mul && k == kDate) k = kDouble;
  // At most Long means both values sit in i. Each has at most 32 bits, so even the product fits in
  // int64_t, and FitWhole then picks the type.
  if (k <= kLong) {
    int64_t r = op == BinaryOp::Add ? a.i + b.i : op == BinaryOp::Sub ? a.i - b.i : a.i * b.i;
    return FitWhole(r, k);
  }
  if (k == kCurrency) {
    __int128 x = AsScaled(a);
    __int128 y = AsScaled(b);
    if (op == BinaryOp::Add) return CheckedCurrency(x + y);
    if (op == BinaryOp::Sub) return CheckedCurrency(x - y);
    // Both factors carry the scale 10000, so the product carries it twice and one division brings
    // it back. Two 64-bit counts can fill 126 bits, hence __int128. Example: 1.5 * 0.0001 is 15000
    // * 1, which gives q = 1 and rem = 5000; q is odd, so it becomes 2, or 0.0002.
    __int128 p = x * y;
    // Round half to even back to four places.
    __int128 q = p / 10000;
    __int128 rem = p % 10000;
    if (rem < 0) rem = -rem;
    // The direction comes from p because q may be 0 for a small negative product and then has no
    // sign. 0.5 * 0.0001 gives q = 0 with rem = 5000; 0 is even, so the result stays 0.
    if (rem > 5000 || (rem == 5000 && (q % 2 != 0))) q += p < 0 ? -1 : 1;
    return CheckedCurrency(q);
  }
  double x = AsDouble(a);
  double y = AsDouble(b);
  double r = op == BinaryOp::Add ? x + y : op == BinaryOp::Sub ? x - y : x * y;
  return FromKind(k, r);
}

// The quotient is floating for whole operands too: 7 / 2 is Double 3.5. IntDivMod handles the
// whole-number division.
Variant Divide(const Variant& va, const Variant& vb) {
  Num a = ToNum(va);
  Num b = ToNum(vb);
  double x = AsDouble(a);
  double y = AsDouble(b);
  // 0 / 0 is raised as overflow, any other division by zero as division by zero.
  if (y == 0.0) Raise(x == 0.0 ? kErrOverflow : kErrDivisionByZero);
  // Single results need one Single operand and a Byte, Integer or Single beside it. Long is
  // excluded by name because it ranks below Single in Kind and would pass the <= tests.
  bool single = (a.kind == kSingle || b.kind == kSingle) && a.kind <= kSingle && b.kind <= kSingle &&
                a.kind != kLong && b.kind != kLong;
  return FromKind(single ? kSingle : kDouble, x / y);
}

// Integer kind for \, Mod and the bit operators: Byte when both are Byte,
// Integer when both are at most Integer, else Long.
Kind WholeKind(const Variant& v) {
  switch (v.Type()) {
    case VarType::Byte: return kByte;
    case VarType::Empty:
    case VarType::Boolean:
    case VarType::Integer: return kInteger;
    default: return kLong;
  }
}

// The Byte and Integer casts don't check the range. IntDivMod must have widened k first where the
// result might not fit.
Variant WholeResult(int64_t r, Kind k) {
  if (k == kByte) return Variant::Byte(uint8_t(r));
  if (k == kInteger) return Variant::Integer(int16_t(r));
  if (r < INT32_MIN || r > INT32_MAX) Raise(kErrOverflow);
  return Variant::Long(int32_t(r));
}

Variant IntDivMod(BinaryOp op, const Variant& va, const Variant& vb) {
  int64_t a = ToLong(va);
  int64_t b = ToLong(vb);
  if (b == 0) Raise(kErrDivisionByZero);
  Kind ka = WholeKind(va);
  Kind kb = WholeKind(vb);
  Kind k = ka > kb ? ka : kb;
  int64_t r = op == BinaryOp::IntDiv ? a / b : a % b;
  if (k == kInteger && (r < INT16_MIN || r > INT16_MAX)) k = kLong;
  return WholeResult(r, k);
}

// Logical operands: Boolean stays Boolean, others become whole numbers.
struct Bits {
  bool isNull;
  bool isBool;
  // Holds 0 for a Null, so isNull must be looked at before this value is used.
  int64_t v;
  Kind kind;
};

Bits ToBits(const Variant& v) {
  if (v.IsNull()) return {true, false, 0, kInteger};
  if (v.Type() == VarType::Boolean) return {false, true, v.RawInt(), kInteger};
  // Text that reads as a number takes part as a Long. Other text is left to ToBoolean and then
  // counts as a Boolean operand.
  if (v.Type() == VarType::String) {
    double d = 0;
    if (!ParseNumber(v.Str(), d)) return {false, true, ToBoolean(v) ? -1 : 0, kInteger};
    return {false, false, ToLong(Variant::Double(d)), kLong};
  }
  Kind k = WholeKind(v);
  return {false, false, ToLong(v), k};
}

Variant Logical(BinaryOp op, const Variant& va, const Variant& vb) {
  Bits a = ToBits(va);
  Bits b = ToBits(vb);
  // A Null doesn't change the type: Boolean with Null stays Boolean, and k likewise comes from the
  // known side.
  bool boolean = (a.isBool || a.isNull) && (b.isBool || b.isNull);
  Kind k = a.isNull ? b.kind : b.isNull ? a.kind : (a.kind > b.kind ? a.kind : b.kind);
  // The casts keep the low bits, which matters for Eqv and Imp on Bytes: 5 Eqv 3 computes ~(5 ^ 3)
  // = -7, and as a Byte that is 249.
  auto make = [&](int64_t r) {
    if (boolean) return Variant::Boolean(r != 0);
    if (k == kByte) return Variant::Byte(uint8_t(r));
    if (k == kInteger) return Variant::Integer(int16_t(r));
    return Variant::Long(int32_t(r));
  };
  if (a.isNull || b.isNull) {
    // Null is an unknown: the result is known only where the other side
    // decides it alone.
    const Bits& known = a.isNull ? b : a;
    // With both sides Null, known refers to a Null whose v is 0. Without this flag, Null And Null
    // would be taken for a known False.
    bool both = a.isNull && b.isNull;
    switch (op) {
      case BinaryOp::And:
        // Only a 0 settles And, since Null And 5 depends on the unknown bits. In the same way only
        // -1, with all bits set, settles Or.
        if (!both && known.v == 0) return make(0);
        return Variant::Null();
      case BinaryOp::Or:
        if (!both && known.v == -1) return make(-1);
        return Variant::Null();
      case BinaryOp::Imp:
        if (!a.isNull && a.v == 0) return make(-1);  // False Imp Null
        if (!b.isNull && b.v == -1) return make(-1); // Null Imp True
        return Variant::Null();
      default: return Variant::Null();
    }
  }
  switch (op) {
    case BinaryOp::And: return make(a.v & b.v);
    case BinaryOp::Or: return make(a.v | b.v);
    case BinaryOp::Xor: return make(a.v ^ b.v);
    case BinaryOp::Eqv: return make(~(a.v ^ b.v));
    default: return make(~a.v | b.v);
  }
}

bool IsNumberLike(const Variant& v) { return v.IsNumeric() || v.IsEmpty(); }

// A string literal read as the kind of value it is compared with: a date
// with a Date, True or False with a Boolean, else a number.
bool LiteralAs(const std::string& text, VarType type, double& out) {
  // Text that is no date falls through and may still be read as a number.
  if (type == VarType::Date && ParseDate(text, out)) return true;
  if (type == VarType::Boolean) {
    std::string t = Lower(text);
    if (t == "true" || t == "false") {
      out = t == "true" ? -1 : 0;
      return true;
    }
  }
  return ParseNumber(text, out);
}

// <0, 0, >0, by the language's comparison rules.
int CompareValues(const Variant& a, const Variant& b, bool aLiteral, bool bLiteral) {
  // Arrays and objects are refused before the string rules, so comparing one with a string raises
  // these errors instead of ranking the string higher.
  if (a.IsArray() || b.IsArray()) Raise(kErrTypeMismatch);
  if (a.IsObject() || b.IsObject()) Raise(kErrNoSuchMember);
  if (a.IsString() && b.IsString()) return CompareBinary(a.Str(), b.Str());
  // Beside a string, Empty counts as the empty string, not as 0.
  if (a.IsEmpty() && b.IsString()) return CompareBinary(std::string(), b.Str());
  if (a.IsString() && b.IsEmpty()) return CompareBinary(a.Str(), std::string());
  // Exactly one side is a string from here on. A variable holding "10" against a variable holding
  // 10 has no literal, so the string ranks higher and they are unequal. Against a 10 written in
  // the text, the string is read as 10 and they are equal.
  if (a.IsString() || b.IsString()) {
    bool stringLeft = a.IsString();
    const Variant& s = stringLeft ? a : b;
    bool numberLiteral = stringLeft ? bLiteral : aLiteral;
    bool stringLiteral = stringLeft ? aLiteral : bLiteral;
    const Variant& other = stringLeft ? b : a;
    double d = 0;
    if (numberLiteral) {
      // A number written in the text reads the string as a number.
      if (!ParseNumber(s.Str(), d)) Raise(kErrTypeMismatch);
    } else if (!stringLiteral || !LiteralAs(s.Str(), other.Type(), d)) {
      // So does a string written in the text that reads as a value of the
      // other side's kind; else a number is less than a string.
      return stringLeft ? 1 : -1;
    }
    double n = ToDouble(stringLeft ? b : a);
    // Puts the two numbers back in the order of a and b, so that the sign of the result fits the
    // caller's operator.
    double x = stringLeft ? d : n;
    double y = stringLeft ? n : d;
    return x < y ? -1 : x > y ? 1 : 0;
  }
  if (!IsNumberLike(a) || !IsNumberLike(b)) Raise(kErrTypeMismatch);
  Num x = ToNum(a);
  Num y = ToNum(b);
  // Two whole numbers or two Currency values compare exactly as integers. Large Currency counts
  // would lose digits as doubles and could compare equal when they aren't.
  if (x.kind <= kLong && y.kind <= kLong) return x.i < y.i ? -1 : x.i > y.i ? 1 : 0;
  if (x.kind == kCurrency && y.kind == kCurrency) return x.i < y.i ? -1 : x.i > y.i ? 1 : 0;
  double dx = AsDouble(x);
  double dy = AsDouble(y);
  return dx < dy ? -1 : dx > dy ? 1 : 0;
}

// Returns false and leaves out alone for operators that aren't comparisons. ApplyFast passes that
// on, so that Div, Concat and the others reach the general rules.
template <class T>
bool CompareFast(BinaryOp op, T x, T y, Variant& out) {
  switch (op) {
    case BinaryOp::Eq: out = Variant::Boolean(x == y); return true;
    case BinaryOp::Ne: out = Variant::Boolean(x != y); return true;
    case BinaryOp::Lt: out = Variant::Boolean(x < y); return true;
    case BinaryOp::Gt: out = Variant::Boolean(x > y); return true;
    case BinaryOp::Le: out = Variant::Boolean(x <= y); return true;
    case BinaryOp::Ge: out = Variant::Boolean(x >= y); return true;
    default: return false;
  }
}

// Integer, Long and Double operands of the common operators, without the
// general rules' detours; false when the general rules must decide.
bool ApplyFast(BinaryOp op, const Variant& a, const Variant& b, Variant& out) {
  // Whatever is decided here must match what AddSubMul and CompareValues give for the same
  // operands. A change to the promotion rules has to be made in both places.
  auto simple = [](VarType t) { return t == VarType::Integer || t == VarType::Long || t == VarType::Double; };
  VarType ta = a.Type(), tb = b.Type();
  if (!simple(ta) || !simple(tb)) return false;
  if (ta != VarType::Double && tb != VarType::Double) {
    // Both values have at most 32 bits, so sum, difference and product can't overflow int64_t.
    int64_t x = a.RawInt(), y = b.RawInt();
    Kind k = ta == VarType::Long || tb == VarType::Long ? kLong : kInteger;
    switch (op) {
      case BinaryOp::Add: out = FitWhole(x + y, k); return true;
      case BinaryOp::Sub: out = FitWhole(x - y, k); return true;
      case BinaryOp::Mul: out = FitWhole(x * y, k); return true;
      default: return CompareFast(op, x, y, out);
    }
  }
  double x = ta == VarType::Double ? a.RawDouble() : double(a.RawInt());
  double y = tb == VarType::Double ? b.RawDouble() : double(b.RawInt());
  switch (op) {
    case BinaryOp::Add: out = CheckedDouble(x + y); return true;
    case BinaryOp::Sub: out = CheckedDouble(x - y); return true;
    case BinaryOp::Mul: out = CheckedDouble(x * y); return true;
    default: return CompareFast(op, x, y, out);
  }
}

// a and b in one string, allocated once.
std::string Joined(const std::string& a, const std::string& b) {
  std::string s;
  s.reserve(a.size() + b.size());
  s.append(a).append(b);
  return s;
}

}  // namespace

// The conditions mirror Apply: + joins only when both sides are strings. "ab" + "c" counts 3
// bytes, while "1" + 2 is arithmetic and counts 0.
size_t StringBytes(BinaryOp op, const Variant& a, const Variant& b) {
  const size_t left = a.IsString() ? a.Str().size() : 0, right = b.IsString() ? b.Str().size() : 0;
  if (op == BinaryOp::Concat) return left + right;
  return op == BinaryOp::Add && a.IsString() && b.IsString() ? left + right : 0;
}

// The order of the steps matters. Concat, Is, the comparisons and the logical operators treat Null
// in their own way and must return before the common Null test further down.
Variant Apply(BinaryOp op, const Variant& a, const Variant& b, bool aLiteral, bool bLiteral) {
  Variant fast;
  if (ApplyFast(op, a, b, fast)) return fast;
  switch (op) {
    case BinaryOp::Concat: {
      // Null & Null is Null, but a single Null counts as empty text: Null & "a" is "a".
      if (a.IsNull() && b.IsNull()) return Variant::Null();
      // These own the converted text that left and right may refer to, so they have to live until
      // the join.
      std::string ta, tb;
      const std::string& left = a.IsString() ? a.Str() : a.IsNull() ? ta : (ta = ToString(a));
      const std::string& right = b.IsString() ? b.Str() : b.IsNull() ? tb : (tb = ToString(b));
      // The limit is tested on the sizes, before the joined string is allocated.
      if (left.size() + right.size() > kMaxStringBytes) Raise(kErrOutOfStringSpace);
      return Variant::String(Joined(left, right));
    }
    case BinaryOp::Is: {
      if (!a.IsObject() || !b.IsObject()) Raise(kErrObjectRequired);
      return Variant::Boolean(a.Obj() == b.Obj());
    }
    case BinaryOp::Eq:
    case BinaryOp::Ne:
    case BinaryOp::Lt:
    case BinaryOp::Gt:
    case BinaryOp::Le:
    case BinaryOp::Ge: {
      // Even Null = Null gives Null. CompareValues has no rule for Null and relies on this test.
      if (a.IsNull() || b.IsNull()) return Variant::Null();
      int c = CompareValues(a, b, aLiteral, bLiteral);
      bool r = op == BinaryOp::Eq ? c == 0 : op == BinaryOp::Ne ? c != 0 : op == BinaryOp::Lt ? c < 0
             : op == BinaryOp::Gt ? c > 0 : op == BinaryOp::Le ? c <= 0 : c >= 0;
      return Variant::Boolean(r);
    }
    case BinaryOp::And:
    case BinaryOp::Or:
    case BinaryOp::Xor:
    case BinaryOp::Eqv:
    case BinaryOp::Imp: return Logical(op, a, b);
    default: break;
  }
  if (a.IsNull() || b.IsNull()) {
    // An array is an error even when the other side is Null, so it is tested before Null is
    // returned.
    if (a.IsArray() || b.IsArray()) Raise(kErrTypeMismatch);
    return Variant::Null();
  }
  if (a.IsArray() || b.IsArray()) Raise(kErrTypeMismatch);
  switch (op) {
    case BinaryOp::Add:
      // Two strings are joined, not added: "1" + "2" is "12". With only one string, as in "1" + 2,
      // AddSubMul reads it as a number and gives Double 3.
      if (a.IsString() && b.IsString()) {
        if (a.Str().size() + b.Str().size() > kMaxStringBytes) Raise(kErrOutOfStringSpace);
        return Variant::String(Joined(a.Str(), b.Str()));
      }
      if (a.IsEmpty() && b.IsString()) return b;
      if (a.IsString() && b.IsEmpty()) return a;
      return AddSubMul(op, a, b);
    case BinaryOp::Sub:
    case BinaryOp::Mul: return AddSubMul(op, a, b);
    case BinaryOp::Div: return Divide(a, b);
    case BinaryOp::IntDiv:
    case BinaryOp::Mod: return IntDivMod(op, a, b);
    case BinaryOp::Pow: {
      double x = ToDouble(a);
      double y = ToDouble(b);
      // std::pow would return infinity here, which CheckedDouble would report as overflow instead
      // of an invalid call.
      if (x == 0.0 && y < 0.0) Raise(kErrInvalidCall);
      return CheckedDouble(std::pow(x, y));
    }
    default: Raise(kErrSyntax);
  }
}

// std::string compares bytes as unsigned values, so "Z" sorts before "a", and a prefix sorts
// before the longer string.
int CompareBinary(const std::string& a, const std::string& b) {
  int c = a.compare(b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

Variant Negate(const Variant& v) {
  switch (v.Type()) {
    case VarType::Null: return v;
    case VarType::Empty: return Variant::Integer(0);
    case VarType::Boolean:
    case VarType::Byte:
    // FitWhole widens where the sign change needs it: Byte 5 gives Integer -5 and Integer -32768
    // gives Long 32768.
    case VarType::Integer: return FitWhole(-v.RawInt(), kInteger);
    case VarType::Long: return FitWhole(-v.RawInt(), kLong);
    case VarType::Single: return Variant::Single(float(-v.RawDouble()));
    case VarType::Double: return Variant::Double(-v.RawDouble());
    // Widened before the sign change, because INT64_MIN has no positive counterpart in 64 bits.
    case VarType::Currency: return CheckedCurrency(-__int128(v.RawInt()));
    // The date range isn't symmetric around 0, so a valid date can have a negative outside it,
    // which raises overflow.
    case VarType::Date: return FromKind(kDate, -v.RawDouble());
    case VarType::Array: Raise(kErrTypeMismatch);
    default: return CheckedDouble(-ToDouble(v));
  }
}

Variant Not(const Variant& v) {
  switch (v.Type()) {
    case VarType::Null: return v;
    // Boolean is inverted as a truth value; the numeric cases flip bits, so Not 5 is -6 for an
    // Integer and 250 for a Byte.
    case VarType::Boolean: return Variant::Boolean(v.RawInt() == 0);
    case VarType::Empty: return Variant::Integer(-1);
    case VarType::Byte: return Variant::Byte(uint8_t(~v.RawInt()));
    case VarType::Integer: return Variant::Integer(int16_t(~v.RawInt()));
    default: {
      Bits b = ToBits(v);
      // ToBits marks text that is no number as Boolean, so such a string gives a Boolean here and
      // numeric text a Long.
      if (b.isBool) return Variant::Boolean(b.v == 0);
      return Variant::Long(int32_t(~b.v));
    }
  }
}

}  // namespace vbs
