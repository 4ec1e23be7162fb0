#pragma once
// Errors of the VBScript interpreter: the record the host turns into its
// error text, the language's error numbers and their descriptions.
#include <string>

namespace vbs {

// Sources named in an error record.
inline constexpr const char* kRuntimeSource = "Microsoft VBScript runtime error";
inline constexpr const char* kCompileSource = "Microsoft VBScript compilation error";

// Error numbers used by the interpreter (the language's own).
enum ErrorNumber : int {
  kErrInvalidCall = 5,
  kErrOverflow = 6,
  kErrOutOfMemory = 7,
  kErrSubscript = 9,
  kErrArrayLocked = 10,
  kErrDivisionByZero = 11,
  kErrTypeMismatch = 13,
  kErrOutOfStringSpace = 14,
  kErrOutOfStack = 28,
  kErrNotDefined = 35,
  kErrObjectNotSet = 91,
  kErrForNotInitialized = 92,
  kErrInvalidNull = 94,
  kErrObjectRequired = 424,
  kErrNoSuchMember = 438,
  kErrArgNotOptional = 449,
  kErrNotCollection = 451,
  kErrWrongArgs = 450,
  kErrUndefinedVariable = 500,
  kErrIllegalAssignment = 501,
  kErrSyntax = 1002,
  kErrExpectedColon = 1003,
  kErrExpectedLParen = 1005,
  kErrExpectedRParen = 1006,
  kErrExpectedIdentifier = 1010,
  kErrExpectedEquals = 1011,
  kErrExpectedIf = 1012,
  kErrExpectedTo = 1013,
  kErrExpectedEnd = 1014,
  kErrExpectedFunction = 1015,
  kErrExpectedSub = 1016,
  kErrExpectedThen = 1017,
  kErrExpectedWend = 1018,
  kErrExpectedLoop = 1019,
  kErrExpectedNext = 1020,
  kErrExpectedCase = 1021,
  kErrExpectedSelect = 1022,
  kErrExpectedExpression = 1023,
  kErrExpectedStatement = 1024,
  kErrExpectedEndOfStatement = 1025,
  kErrExpectedInteger = 1026,
  kErrExpectedWhileUntil = 1027,
  kErrExpectedWhileUntilEnd = 1028,
  kErrIdentifierTooLong = 1030,
  kErrInvalidNumber = 1031,
  kErrInvalidCharacter = 1032,
  kErrUnterminatedString = 1033,
  kErrLoopWithoutDo = 1038,
  kErrInvalidExit = 1039,
  kErrInvalidForVariable = 1040,
  kErrNameRedefined = 1041,
  kErrParensOnSubCall = 1044,
  kErrExpectedLiteral = 1045,
  kErrExpectedIn = 1046,
  kErrUnexpectedNext = 1055,
  // Not part of the subset this interpreter runs (Class, With, Eval ...).
  kErrUnsupported = 1099,
  // A run that went past the steps or the time its host allows (Limits).
  kErrRunLimit = 1100,
};

// The language's description of an error number; "Unknown runtime error"
// for a number it does not know.
const char* ErrorDescription(int number);

// One error: number, description, source, 1-based line and column (0 when
// the position is not known).
struct ScriptError {
  int number = 0;
  std::string description;
  std::string source;
  int line = 0;
  int column = 0;
};

// Thrown inside the interpreter for a run-time error; On Error Resume Next
// may catch it. The position is filled in by the statement that failed.
struct RuntimeError {
  ScriptError error;
};

// A run-time error with the language's description.
[[noreturn]] void Raise(int number);
// A run-time error with its own description (and source, when not empty).
[[noreturn]] void Raise(int number, std::string description, std::string source = {});

}  // namespace vbs
