#pragma once
// The language's operators on Variants: result subtypes, overflow
// promotion, Null propagation. Failures throw RuntimeError (13, 6, 11, 94).
#include <cstddef>

#include "editor/automation/vbscript/Variant.h"

namespace vbs {

enum class BinaryOp {
  Pow, Mul, Div, IntDiv, Mod, Add, Sub, Concat,
  Eq, Ne, Lt, Gt, Le, Ge, Is,
  And, Or, Xor, Eqv, Imp,
};

// a op b. For the comparisons, aLiteral/bLiteral say that a side is a
// number or a string written in the text. A string compared with a number
// literal is read as a number (error 13 when it is none); a string literal
// that reads as a number compares as one with a number; otherwise a number
// is less than any string.
Variant Apply(BinaryOp op, const Variant& a, const Variant& b, bool aLiteral = false, bool bLiteral = false);
// The bytes of the one string a op b makes: a & b, or a + b of two
// strings; 0 for any other. Only string operands are counted (a number's
// text is a few bytes).
size_t StringBytes(BinaryOp op, const Variant& a, const Variant& b);
Variant Negate(const Variant& v);
Variant Not(const Variant& v);

// Compares two strings by code (binary compare): <0, 0, >0.
int CompareBinary(const std::string& a, const std::string& b);

}  // namespace vbs
