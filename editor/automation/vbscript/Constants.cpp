// The language's named constants (True, False, Empty, Null and Nothing are
// words of the parser).
#include "editor/automation/vbscript/Library.h"

namespace vbs {

namespace {

struct NumberConstant {
  const char* name;
  int32_t value;
};

constexpr NumberConstant kNumbers[] = {
    {"vbBlack", 0x000000}, {"vbRed", 0x0000FF}, {"vbGreen", 0x00FF00}, {"vbYellow", 0x00FFFF},
    {"vbBlue", 0xFF0000}, {"vbMagenta", 0xFF00FF}, {"vbCyan", 0xFFFF00}, {"vbWhite", 0xFFFFFF},
    {"vbBinaryCompare", 0}, {"vbTextCompare", 1}, {"vbDatabaseCompare", 2},
    {"vbGeneralDate", 0}, {"vbLongDate", 1}, {"vbShortDate", 2}, {"vbLongTime", 3}, {"vbShortTime", 4},
    {"vbSunday", 1}, {"vbMonday", 2}, {"vbTuesday", 3}, {"vbWednesday", 4}, {"vbThursday", 5},
    {"vbFriday", 6}, {"vbSaturday", 7},
    {"vbFirstJan1", 1}, {"vbFirstFourDays", 2}, {"vbFirstFullWeek", 3}, {"vbUseSystem", 0},
    {"vbUseSystemDayOfWeek", 0},
    {"vbObjectError", int32_t(0x80040000u)},
    {"vbOKOnly", 0}, {"vbOKCancel", 1}, {"vbAbortRetryIgnore", 2}, {"vbYesNoCancel", 3}, {"vbYesNo", 4},
    {"vbRetryCancel", 5}, {"vbCritical", 16}, {"vbQuestion", 32}, {"vbExclamation", 48},
    {"vbInformation", 64}, {"vbDefaultButton1", 0}, {"vbDefaultButton2", 256}, {"vbDefaultButton3", 512},
    {"vbDefaultButton4", 768}, {"vbApplicationModal", 0}, {"vbSystemModal", 4096},
    {"vbMsgBoxHelpButton", 16384}, {"vbMsgBoxSetForeground", 65536}, {"vbMsgBoxRight", 524288},
    {"vbMsgBoxRtlReading", 1048576},
    {"vbUseDefault", -2}, {"vbTrue", -1}, {"vbFalse", 0},
    {"vbEmpty", 0}, {"vbNull", 1}, {"vbInteger", 2}, {"vbLong", 3}, {"vbSingle", 4}, {"vbDouble", 5},
    {"vbCurrency", 6}, {"vbDate", 7}, {"vbString", 8}, {"vbObject", 9}, {"vbError", 10},
    {"vbBoolean", 11}, {"vbVariant", 12}, {"vbDataObject", 13}, {"vbDecimal", 14}, {"vbByte", 17},
    {"vbArray", 8192},
    // The answers of MsgBox.
    {"vbOK", 1}, {"vbCancel", 2}, {"vbAbort", 3}, {"vbRetry", 4}, {"vbIgnore", 5}, {"vbYes", 6}, {"vbNo", 7},
};

struct TextConstant {
  const char* name;
  const char* value;
  size_t size;
};

constexpr TextConstant kTexts[] = {
    {"vbCr", "\r", 1}, {"vbCrLf", "\r\n", 2}, {"vbFormFeed", "\f", 1}, {"vbLf", "\n", 1},
    {"vbNewLine", "\r\n", 2}, {"vbNullChar", "\0", 1}, {"vbNullString", "", 0}, {"vbTab", "\t", 1},
    {"vbVerticalTab", "\v", 1},
};

}  // namespace

void AddConstants(Interpreter& in) {
  for (const NumberConstant& c : kNumbers) in.AddConstant(c.name, Variant::Long(c.value));
  for (const TextConstant& c : kTexts) in.AddConstant(c.name, Variant::String(std::string(c.value, c.size)));
}

}  // namespace vbs
