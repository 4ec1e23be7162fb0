#pragma once
// The language's built-in functions and constants, registered with an
// interpreter. Strings count characters (code points of the UTF-8 text);
// numbers and dates are read and written in the C locale with English names.
#include <cstddef>
#include <span>
#include <string>

#include "editor/automation/vbscript/Interpreter.h"

namespace vbs {

// All of them: text, numbers, dates and the constants.
void AddLibrary(Interpreter& in);

void AddTextFunctions(Interpreter& in);
void AddNumberFunctions(Interpreter& in);
void AddDateFunctions(Interpreter& in);
void AddConstants(Interpreter& in);

namespace lib {

// Whether the optional argument i was given (not left out: f(a, , c)).
inline bool Has(std::span<Variant> args, size_t i) { return i < args.size() && !args[i].IsMissing(); }
// A count or position argument (error 5 when negative unless allowed).
int32_t Count(const Variant& v);
// The compare argument: true for a text (case-blind) compare.
bool TextCompare(std::span<Variant> args, size_t i);
// A Variant array of the strings.
Variant StringArray(std::vector<std::string> items);

}  // namespace lib

}  // namespace vbs
