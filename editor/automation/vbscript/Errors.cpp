#include "editor/automation/vbscript/Errors.h"

#include <utility>

namespace vbs {

namespace {

struct Entry {
  int number;
  const char* text;
};

constexpr Entry kDescriptions[] = {
    {kErrInvalidCall, "Invalid procedure call or argument"},
    {kErrOverflow, "Overflow"},
    {kErrOutOfMemory, "Out of memory"},
    {kErrSubscript, "Subscript out of range"},
    {kErrArrayLocked, "This array is fixed or temporarily locked"},
    {kErrDivisionByZero, "Division by zero"},
    {kErrTypeMismatch, "Type mismatch"},
    {kErrOutOfStringSpace, "Out of string space"},
    {kErrOutOfStack, "Out of stack space"},
    {kErrNotDefined, "Sub or Function not defined"},
    {kErrObjectNotSet, "Object variable not set"},
    {kErrForNotInitialized, "For loop not initialized"},
    {kErrInvalidNull, "Invalid use of Null"},
    {kErrObjectRequired, "Object required"},
    {kErrNoSuchMember, "Object doesn't support this property or method"},
    {kErrArgNotOptional, "Argument not optional"},
    {kErrNotCollection, "Object not a collection"},
    {kErrWrongArgs, "Wrong number of arguments or invalid property assignment"},
    {kErrUndefinedVariable, "Variable is undefined"},
    {kErrIllegalAssignment, "Illegal assignment"},
    {kErrSyntax, "Syntax error"},
    {kErrExpectedColon, "Expected ':'"},
    {kErrExpectedLParen, "Expected '('"},
    {kErrExpectedRParen, "Expected ')'"},
    {kErrExpectedIdentifier, "Expected identifier"},
    {kErrExpectedEquals, "Expected '='"},
    {kErrExpectedIf, "Expected 'If'"},
    {kErrExpectedTo, "Expected 'To'"},
    {kErrExpectedEnd, "Expected 'End'"},
    {kErrExpectedFunction, "Expected 'Function'"},
    {kErrExpectedSub, "Expected 'Sub'"},
    {kErrExpectedThen, "Expected 'Then'"},
    {kErrExpectedWend, "Expected 'Wend'"},
    {kErrExpectedLoop, "Expected 'Loop'"},
    {kErrExpectedNext, "Expected 'Next'"},
    {kErrExpectedCase, "Expected 'Case'"},
    {kErrExpectedSelect, "Expected 'Select'"},
    {kErrExpectedExpression, "Expected expression"},
    {kErrExpectedStatement, "Expected statement"},
    {kErrExpectedEndOfStatement, "Expected end of statement"},
    {kErrExpectedInteger, "Expected integer constant"},
    {kErrExpectedWhileUntil, "Expected 'While' or 'Until'"},
    {kErrExpectedWhileUntilEnd, "Expected 'While', 'Until' or end of statement"},
    {kErrIdentifierTooLong, "Identifier too long"},
    {kErrInvalidNumber, "Invalid number"},
    {kErrInvalidCharacter, "Invalid character"},
    {kErrUnterminatedString, "Unterminated string constant"},
    {kErrLoopWithoutDo, "'loop' without 'do'"},
    {kErrInvalidExit, "Invalid 'exit' statement"},
    {kErrInvalidForVariable, "Invalid 'for' loop control variable"},
    {kErrNameRedefined, "Name redefined"},
    {kErrParensOnSubCall, "Cannot use parentheses when calling a Sub"},
    {kErrExpectedLiteral, "Expected literal constant"},
    {kErrExpectedIn, "Expected 'In'"},
    {kErrUnexpectedNext, "Unexpected 'Next'"},
    {kErrUnsupported, "Statement not supported"},
    {kErrRunLimit, "The script ran longer than it may"},
};

}  // namespace

const char* ErrorDescription(int number) {
  for (const Entry& e : kDescriptions)
    if (e.number == number) return e.text;
  return "Unknown runtime error";
}

void Raise(int number) { Raise(number, ErrorDescription(number)); }

void Raise(int number, std::string description, std::string source) {
  RuntimeError e;
  e.error.number = number;
  e.error.description = std::move(description);
  e.error.source = source.empty() ? std::string(kRuntimeSource) : std::move(source);
  throw e;
}

}  // namespace vbs
