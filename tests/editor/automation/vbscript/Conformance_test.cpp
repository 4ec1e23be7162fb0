// The language's published behaviour, one short script per row: the text
// and TypeName of the script's variable r afterwards, or the number of the
// error that ended it.
#include <gtest/gtest.h>

#include <span>

#include "tests/editor/automation/vbscript/Corpus.h"
#include "tests/editor/automation/vbscript/ScriptRun.h"

namespace {

struct Case {
  const char* script;
  const char* text;   // Describe(r); unused when error is set
  const char* type;   // TypeName of r
  int error;          // the error number expected, 0 for none
};

const Case kCoercion[] = {
    {"r = 32767 + 1", "32768", "Long", 0},
    {"r = 32766 + 1", "32767", "Integer", 0},
    {"r = 2147483647 + 1", "2147483648", "Double", 0},
    {"r = 200 * 200", "40000", "Long", 0},
    {"r = 100000 * 100000", "10000000000", "Double", 0},
    {"r = -32767 - 2", "-32769", "Long", 0},
    {"r = 5 \\ 2", "2", "Integer", 0},
    {"r = 5.5 \\ 2", "3", "Long", 0},
    {"r = 4.5 \\ 1", "4", "Long", 0},
    {"r = -7 Mod 3", "-1", "Integer", 0},
    {"r = 7 Mod -3", "1", "Integer", 0},
    {"r = 10.5 Mod 3", "1", "Long", 0},
    {"r = 11.5 Mod 4", "0", "Long", 0},
    {"r = 2147483647 \\ 1", "2147483647", "Long", 0},
    {"r = 3000000000 \\ 1", "", "", 6},
    {"r = \"1\" + 2", "3", "Double", 0},
    {"r = \"1\" & 2", "12", "String", 0},
    {"r = \"1\" + \"2\"", "12", "String", 0},
    {"r = \"3\" * \"4\"", "12", "Double", 0},
    {"r = Null & \"a\"", "a", "String", 0},
    {"r = Null & Null", "<Null>", "Null", 0},
    {"r = Null + 1", "<Null>", "Null", 0},
    {"r = True + 1", "0", "Integer", 0},
    {"r = True + True", "-2", "Integer", 0},
    {"r = 3 - True", "4", "Integer", 0},
    {"r = x + 1", "1", "Integer", 0},
    {"r = x & \"a\"", "a", "String", 0},
    {"r = x + y", "0", "Integer", 0},
    {"r = -x", "0", "Integer", 0},
    {"r = -\"2\"", "-2", "Double", 0},
    {"r = 10 / 4", "2.5", "Double", 0},
    {"r = 1 / 3", "0.333333333333333", "Double", 0},
    {"r = 0.1 + 0.2", "0.3", "Double", 0},
    {"r = 1.5 + 1", "2.5", "Double", 0},
    {"r = 1.5 * 2", "3", "Double", 0},
    {"r = \"abc\" + 1", "", "", 13},
    {"r = \"abc\" * 2", "", "", 13},
    {"r = 1 / 0", "", "", 11},
    {"r = 5 \\ 0", "", "", 11},
    {"r = 5 Mod 0", "", "", 11},
    {"r = True", "True", "Boolean", 0},
    {"r = \"say \"\"hi\"\"\"", "say \"hi\"", "String", 0},
};

const Case kLiterals[] = {
    {"r = &HFF", "255", "Integer", 0},
    {"r = &HFFFF", "-1", "Integer", 0},
    {"r = &H7FFFFFFF", "2147483647", "Long", 0},
    {"r = &HFF&", "255", "Long", 0},
    {"r = &O17", "15", "Integer", 0},
    {"r = 1E3", "1000", "Double", 0},
    {"r = 1.5E-7", "1.5E-07", "Double", 0},
    {"r = 1E20", "1E+20", "Double", 0},
    {"r = 123456789012345", "123456789012345", "Double", 0},
    {"r = .5", "0.5", "Double", 0},
    {"r = #1/2/2004#", "1/2/2004", "Date", 0},
    {"r = #1/2/2004# + 1", "1/3/2004", "Date", 0},
    {"r = #1/2/2004 10:30:00 PM#", "1/2/2004 10:30:00 PM", "Date", 0},
    {"r = #2004-03-01#", "3/1/2004", "Date", 0},
    {"r = #3/1/2004# - #1/1/2004#", "60", "Double", 0},
    {"r = #14:05#", "2:05:00 PM", "Date", 0},
    {"r = 1 + _\n  2", "3", "Integer", 0},
    {"r = 1 ' note\nRem more\nr = r + 1", "2", "Integer", 0},
    {"DIM X: x = 3: R = X", "3", "Integer", 0},
    {"\xEF\xBB\xBFr = 1\r\nr = r + 1\rr = r * 5", "10", "Integer", 0},
    {"r = \"gr\xC3\xBC\xC3\x9F\" & \" \" & 1", "gr\xC3\xBC\xC3\x9F 1", "String", 0},
};

// Number texts take the English (US) thousands separator before the point.
const Case kNumberTexts[] = {
    {"r = CDbl(\"1,234.5\")", "1234.5", "Double", 0},
    {"r = CLng(\"1,000\")", "1000", "Long", 0},
    {"r = IsNumeric(\"1,000\") & IsNumeric(\"-12,345,678.25\")", "TrueTrue", "String", 0},
    {"r = \"1,000\" + 1", "1001", "Double", 0},
    {"r = CInt(\"2,000\") = 2000", "True", "Boolean", 0},
    {"r = IsNumeric(\"1,000x\")", "False", "Boolean", 0},
    {"r = CDbl(\"1,000 x\")", "", "", 13},
};

// CDate and IsDate take the date forms of the English (US) locale.
const Case kDateTexts[] = {
    {"r = CDate(\"2008/10/22 16:28:39\")", "10/22/2008 4:28:39 PM", "Date", 0},
    {"r = CDate(Replace(\"2008:10:22 16:28:39\", \":\", \"/\", 1, 2))", "10/22/2008 4:28:39 PM", "Date", 0},
    {"r = CDate(\"2008/10/22\")", "10/22/2008", "Date", 0},
    {"r = CDate(\"2008-10-22 16:28\")", "10/22/2008 4:28:00 PM", "Date", 0},
    {"r = CDate(\"10/22/2008\")", "10/22/2008", "Date", 0},
    {"r = CDate(\"22/10/2008\")", "10/22/2008", "Date", 0},
    {"r = CDate(\"10/22/08\")", "10/22/2008", "Date", 0},
    {"r = CDate(\"10/2008\")", "10/1/2008", "Date", 0},
    {"r = CDate(\"22 Oct 2008\")", "10/22/2008", "Date", 0},
    {"r = CDate(\"22 October 2008 16:28:39\")", "10/22/2008 4:28:39 PM", "Date", 0},
    {"r = CDate(\"October 22, 2008\")", "10/22/2008", "Date", 0},
    {"r = CDate(\"Oct 22 2008 4:28 PM\")", "10/22/2008 4:28:00 PM", "Date", 0},
    {"r = CDate(\"22-Oct-2008\")", "10/22/2008", "Date", 0},
    {"r = CDate(\"Wednesday, October 22, 2008\")", "10/22/2008", "Date", 0},
    {"r = CDate(\"sept 1 2008\")", "9/1/2008", "Date", 0},
    {"r = CDate(\"Oct 2008\")", "10/1/2008", "Date", 0},
    {"r = CDate(\"4 PM\")", "4:00:00 PM", "Date", 0},
    {"r = CDate(\"16:28:39 2008/10/22\")", "10/22/2008 4:28:39 PM", "Date", 0},
    {"r = IsDate(\"2008/10/22 16:28:39\") & IsDate(\"22 Oct 2008\") & IsDate(\"October 22, 2008\")", "TrueTrueTrue",
     "String", 0},
    {"r = IsDate(\"2008:10:22 16:28:39\") & IsDate(\"2008/13/22\") & IsDate(\"2/30/2008\") & IsDate(\"32 Oct 2008\")",
     "FalseFalseFalseFalse", "String", 0},
    {"r = IsDate(\"Oct\") & IsDate(\"10 22 2008\") & IsDate(\"2008/10-22\") & IsDate(\"Octo 22 2008 x\")",
     "FalseFalseFalseFalse", "String", 0},
    {"r = CDate(\"2008:10:22 16:28:39\")", "", "", 13},
    {"r = CDate(\"22 Foo 2008\")", "", "", 13},
    // Without a year, the clock's (2011).
    {"r = CDate(\"Oct 22\")", "10/22/2011", "Date", 0},
    {"r = CDate(\"10/22\")", "10/22/2011", "Date", 0},
    {"r = CDate(\"22/10\")", "10/22/2011", "Date", 0},
    {"r = CDate(\"22 October 4:28 PM\")", "10/22/2011 4:28:00 PM", "Date", 0},
    {"r = #10/22#", "10/22/2011", "Date", 0},
    {"r = IsDate(\"10/22\") & IsDate(\"Oct 22\") & IsDate(\"10-22\") & IsDate(\"13/13\") & IsDate(\"Oct 32\")",
     "TrueTrueTrueFalseFalse", "String", 0},
    {"r = CDate(\"10/22\") = DateSerial(Year(Now), 10, 22)", "True", "Boolean", 0},
};

// A date prints as its time alone when its whole part is 0, as its date
// alone when its time is 0, as both otherwise.
const Case kDateDisplay[] = {
    {"r = TimeSerial(0, 0, 0)", "12:00:00 AM", "Date", 0},
    {"r = TimeValue(\"10/22/2008 00:00:00\")", "12:00:00 AM", "Date", 0},
    {"r = FormatDateTime(0)", "12:00:00 AM", "String", 0},
    {"r = CStr(CDate(0)) & \"|\" & CDate(0.5) & \"|\" & CDate(-0.25)", "12:00:00 AM|12:00:00 PM|6:00:00 AM", "String", 0},
    {"r = #00:00:00#", "12:00:00 AM", "Date", 0},
    {"r = CDate(1) & \"|\" & CDate(1.5) & \"|\" & CDate(-1)", "12/31/1899|12/31/1899 12:00:00 PM|12/29/1899", "String",
     0},
    {"r = DateValue(\"10/22/2008 00:00:00\") & \"|\" & FormatDateTime(#10/22/2008#)", "10/22/2008|10/22/2008", "String",
     0},
};

const Case kPrecedence[] = {
    {"r = 2 + 3 * 4", "14", "Integer", 0},
    {"r = (2 + 3) * 4", "20", "Integer", 0},
    {"r = 7 \\ 2 * 2", "1", "Integer", 0},
    {"r = 7 Mod 2 ^ 2", "3", "Long", 0},
    {"r = 10 - 2 - 3", "5", "Integer", 0},
    {"r = 2 ^ 10", "1024", "Double", 0},
    {"r = 2 ^ 3 ^ 2", "64", "Double", 0},
    {"r = -2 ^ 2", "4", "Double", 0},
    {"r = -3 ^ 2", "9", "Double", 0},
    {"x = 3: r = -x ^ 2", "9", "Double", 0},
    {"r = 2 * -3 ^ 2", "18", "Double", 0},
    {"r = 10 - -2 ^ 2", "6", "Double", 0},
    {"r = 2 ^ -1", "0.5", "Double", 0},
    {"r = \"a\" & 1 + 2", "a3", "String", 0},
    {"r = 1 + 2 & 3", "33", "String", 0},
    {"r = 7 - 5 \\ 2", "5", "Integer", 0},
    {"r = 9 Mod 4 + 1", "2", "Integer", 0},
    {"r = Not 1 = 2", "True", "Boolean", 0},
    {"r = 5 > 3 = True", "True", "Boolean", 0},
    {"r = 1 < 2 And 2 < 3", "True", "Boolean", 0},
    {"r = True Or False And False", "True", "Boolean", 0},
    {"r = True Xor True Or True", "False", "Boolean", 0},
    {"r = False Imp False Eqv False", "True", "Boolean", 0},
};

const Case kLogical[] = {
    {"r = Not 0", "-1", "Integer", 0},
    {"r = Not True", "False", "Boolean", 0},
    {"r = Not Null", "<Null>", "Null", 0},
    {"r = True And False", "False", "Boolean", 0},
    {"r = 12 And 10", "8", "Integer", 0},
    {"r = 12 Or 3", "15", "Integer", 0},
    {"r = 12 Xor 10", "6", "Integer", 0},
    {"r = 65536 Or 1", "65537", "Long", 0},
    {"r = True Eqv True", "True", "Boolean", 0},
    {"r = True Imp False", "False", "Boolean", 0},
    {"r = False Imp False", "True", "Boolean", 0},
    {"r = Null And False", "False", "Boolean", 0},
    {"r = Null And True", "<Null>", "Null", 0},
    {"r = Null Or True", "True", "Boolean", 0},
    {"r = Null Or False", "<Null>", "Null", 0},
    {"r = False Imp Null", "True", "Boolean", 0},
    {"r = Null Xor True", "<Null>", "Null", 0},
};

const Case kComparison[] = {
    {"a = \"10\": r = a > 9", "True", "Boolean", 0},
    {"a = \"10\": b = 9: r = a > b", "True", "Boolean", 0},
    {"a = \"5\": r = a < 9", "True", "Boolean", 0},
    {"a = \"5\": b = 9: r = a < b", "False", "Boolean", 0},
    {"a = \"5\": b = 9: r = b < a", "True", "Boolean", 0},
    {"r = \"10\" > 9", "True", "Boolean", 0},
    // A string literal that reads as a number compares as one with a number.
    {"a = 10: r = (a = \"10\")", "True", "Boolean", 0},
    {"a = 10: r = (a < \"9\") & (a = \"ten\") & (a < \"ten\") & (a = \"\")", "FalseFalseTrueFalse", "String", 0},
    {"a = 1.5: r = \" 1.5 \" = a", "True", "Boolean", 0},
    {"a = 10: b = \"10\": r = (a = b) & (a = \"10\")", "FalseTrue", "String", 0},
    {"a = 10: Select Case a: Case \"10\": r = \"ten\": Case Else: r = \"other\": End Select", "ten", "String", 0},
    {"d = #1/2/2020#: r = (d > \"1/1/2020\") & (d = \"1/2/2020\") & (d < \"12/31/2019\")", "TrueTrueFalse", "String", 0},
    {"b = True: r = (b = \"True\") & (b = \"false\") & (b = \"-1\")", "TrueFalseTrue", "String", 0},
    {"r = \"abc\" < \"abd\"", "True", "Boolean", 0},
    {"r = \"a\" < \"B\"", "False", "Boolean", 0},
    {"r = (x = \"\")", "True", "Boolean", 0},
    {"r = (x = 0)", "True", "Boolean", 0},
    {"r = Null = Null", "<Null>", "Null", 0},
    {"r = 1 = 1.0", "True", "Boolean", 0},
    {"r = True = -1", "True", "Boolean", 0},
    {"r = 2 <> 2", "False", "Boolean", 0},
    {"r = 3 >= 3", "True", "Boolean", 0},
    {"r = #1/2/2004# < #1/3/2004#", "True", "Boolean", 0},
    {"Set x = Nothing: r = x Is Nothing", "True", "Boolean", 0},
    {"r = 1 Is 1", "", "", 424},
};

const Case kLoops[] = {
    {"For i = 1 To 10 Step 3: r = r & i & \",\": Next", "1,4,7,10,", "String", 0},
    {"For i = 10 To 1 Step -4: r = r & i & \",\": Next", "10,6,2,", "String", 0},
    {"For i = 0 To 1 Step 0.25: n = n + 1: Next: r = n", "5", "Integer", 0},
    {"For x = 1 To 0 Step -0.5: r = r & x & \" \": Next", "1 0.5 0 ", "String", 0},
    {"r = 0: For i = 1 To 0: r = r + 1: Next", "0", "Integer", 0},
    {"n = 3: For i = 1 To n: n = 10: r = r + 1: Next", "3", "Integer", 0},
    {"For i = 1 To 3: Next: r = i", "4", "Integer", 0},
    {"For i = 1 To 10: If i = 4 Then Exit For\nNext: r = i", "4", "Integer", 0},
    {"For i = 1 To 10: i = i + 1: r = r + 1: Next", "5", "Integer", 0},
    {"For i = 1 To 3: For j = 1 To 3: If j = 2 Then Exit For\nr = r + 1: Next: Next", "3", "Integer", 0},
    {"For i = 1 To \"x\": Next", "", "", 13},
    // Bounds held as strings are numbers.
    {"n = \"3\": For i = 1 To n: r = r + 1: If r > 10 Then Exit For\nNext", "3", "Integer", 0},
    {"For i = \"1\" To 2: r = r & TypeName(i): Next: r = r & i", "DoubleDouble3", "String", 0},
    {"Dim a(2): a(0) = 1: a(1) = 2: a(2) = 3: For Each x In a: r = r + x: Next", "6", "Integer", 0},
    {"Dim a(1, 1): a(0, 0) = 1: a(1, 0) = 2: a(0, 1) = 3: a(1, 1) = 4\nFor Each x In a: r = r & x: Next", "1234",
     "String", 0},
    {"For Each x In 5: Next", "", "", 451},
    {"Do While n < 3: n = n + 1: Loop: r = n", "3", "Integer", 0},
    {"Do Until n = 3: n = n + 1: Loop: r = n", "3", "Integer", 0},
    {"Do: n = n + 1: Loop While n < 5: r = n", "5", "Integer", 0},
    {"n = 10: Do: n = n + 1: Loop Until True: r = n", "11", "Integer", 0},
    {"n = 10: Do While n < 3: n = n + 1: Loop: r = n", "10", "Integer", 0},
    {"Do: n = n + 1: If n = 7 Then Exit Do\nLoop: r = n", "7", "Integer", 0},
    {"While n < 4: n = n + 1: Wend: r = n", "4", "Integer", 0},
    {"Do: For i = 1 To 5: If i = 2 Then Exit Do\nNext: Loop: r = i", "2", "Integer", 0},
    {"Do: Do: Exit Do: Loop: n = n + 1: If n = 3 Then Exit Do\nLoop: r = n", "3", "Integer", 0},
};

const Case kBranches[] = {
    {"If 1 > 2 Then r = \"a\" Else r = \"b\"", "b", "String", 0},
    {"x = 5\nIf x < 3 Then\n r = \"low\"\nElseIf x < 6 Then\n r = \"mid\"\nElse\n r = \"big\"\nEnd If", "mid", "String", 0},
    {"x = 9\nIf x < 3 Then\n r = \"low\"\nElseIf x < 6 Then\n r = \"mid\"\nElse\n r = \"big\"\nEnd If", "big", "String", 0},
    {"If Null Then r = 1 Else r = 2", "2", "Integer", 0},
    {"If True Then a = 1: b = 2: r = a + b", "3", "Integer", 0},
    {"If False Then a = 1: r = 5", "<Empty>", "Empty", 0},
    {"If True Then If False Then r = 1 Else r = 2", "2", "Integer", 0},
    {"If \"True\" Then r = 1", "1", "Integer", 0},
    {"If \"abc\" Then r = 1", "", "", 13},
    {"x = 7: Select Case x: Case 1, 2: r = \"low\": Case 3 To 6: r = \"mid\": Case Is > 6: r = \"high\": End Select",
     "high", "String", 0},
    {"x = 2: Select Case x: Case 1, 2: r = \"low\": Case 3 To 6: r = \"mid\": Case Is > 6: r = \"high\": End Select",
     "low", "String", 0},
    {"x = 4: Select Case x: Case 1, 2: r = \"low\": Case 3 To 6: r = \"mid\": Case Is > 6: r = \"high\": End Select",
     "mid", "String", 0},
    {"Select Case 0\nCase 1\n r = 1\nCase Else\n r = \"none\"\nEnd Select", "none", "String", 0},
    {"Select Case \"b\": Case \"a\": r = 1: Case \"b\", \"c\": r = 2: End Select", "2", "Integer", 0},
    {"Select Case 9: Case 1: r = 1: End Select", "<Empty>", "Empty", 0},
    {"Select Case -1: Case Is <= 0: r = \"neg\": End Select", "neg", "String", 0},
    {"Select Case Null: Case Null: r = 1: Case Else: r = 2: End Select", "2", "Integer", 0},
    // "Then:" and colons: an If closed on its line, or a block.
    {"If True Then: r = 1: End If", "1", "Integer", 0},
    {"If False Then: r = 1: Else: r = 2: End If: r = r & \"!\"", "2!", "String", 0},
    {"If False Then:\nr = 4\nEnd If\nr = r & \"|\"", "|", "String", 0},
    // Statements on the line of ElseIf … Then and of Else in a block.
    {"x = 2\nIf x = 1 Then\nr = \"a\"\nElseIf x = 2 Then r = \"b\"\nEnd If", "b", "String", 0},
    {"x = 3\nIf x = 1 Then\nr = \"a\"\nElse r = \"c\": r = r & \"d\"\nEnd If", "cd", "String", 0},
};

const Case kArrays[] = {
    {"Dim a(3): r = a(3)", "<Empty>", "Empty", 0},
    {"Dim a(3): a(4) = 1", "", "", 9},
    {"Dim a(3): r = a(-1)", "", "", 9},
    {"Dim a(3): r = a", "<Array>", "Variant()", 0},
    {"Dim a(2, 2): r = a(1)", "", "", 9},
    {"Dim a(): ReDim a(2): a(2) = \"x\": ReDim Preserve a(5): r = a(2)", "x", "String", 0},
    {"ReDim a(2): a(1) = 5: ReDim a(3): r = a(1)", "<Empty>", "Empty", 0},
    {"ReDim a(2, 3): a(2, 3) = 7: ReDim Preserve a(2, 5): r = a(2, 3)", "7", "Integer", 0},
    {"ReDim a(2, 3): ReDim Preserve a(4, 3)", "", "", 9},
    {"ReDim a(5): a(1) = 1: ReDim Preserve a(1): r = a(1)", "1", "Integer", 0},
    {"ReDim a(5): ReDim Preserve a(1): r = a(2)", "", "", 9},
    {"Dim a(3): ReDim a(5)", "", "", 10},
    {"Dim a(2): a(1) = 4: Erase a: r = a(1)", "<Empty>", "Empty", 0},
    {"ReDim a(2): Erase a: r = a(0)", "", "", 9},
    {"Dim a(1): a(0) = 1: b = a: b(0) = 2: r = a(0)", "1", "Integer", 0},
    {"ReDim a(1): a(0) = 1: b = a: a(0) = 2: r = b(0)", "1", "Integer", 0},
    {"ReDim a(1): b = a: ReDim b(5): b(5) = 1: a(1) = 2: r = a(1) & b(5)", "21", "String", 0},
    {"Sub Fill(v): v(0) = 9: End Sub\nReDim a(1): b = a: Fill a: r = a(0) & \"/\" & b(0)", "9/", "String", 0},
    {"x = 5: r = x(0)", "", "", 13},
    {"ReDim a(-1): r = 1", "1", "Integer", 0},
    {"ReDim a(1.5): a(2) = 3: r = a(2)", "3", "Integer", 0},
    {"ReDim a(2): a(1.5) = 7: r = a(2)", "7", "Integer", 0},
    {"Dim a(2): a(0) = a: r = 1", "1", "Integer", 0},
    {"ReDim g(1)\nSub S(): ReDim g(4): End Sub\nS: g(4) = 2: r = g(4)", "2", "Integer", 0},
    {"Option Explicit\nDim r\nSub S(): ReDim t(2): t(2) = 1: r = t(2): End Sub\nS", "1", "Integer", 0},
};

const Case kProcedures[] = {
    {"Sub Inc(x): x = x + 1: End Sub\nn = 1: Inc n: r = n", "2", "Integer", 0},
    {"Sub Inc(x): x = x + 1: End Sub\nn = 1: Inc (n): r = n", "1", "Integer", 0},
    {"Sub S(ByVal x): x = 9: End Sub\nn = 1: S n: r = n", "1", "Integer", 0},
    {"Sub Inc(ByRef x): x = x + 1: End Sub\nn = 1: Call Inc(n): r = n", "2", "Integer", 0},
    {"Sub Inc(x): x = x + 1: End Sub\nDim a(2): a(1) = 5: Inc a(1): r = a(1)", "6", "Integer", 0},
    {"Sub Inc(x): x = x + 1: End Sub\nConst K = 1: Inc K: r = K", "1", "Integer", 0},
    {"Function F(a, b): F = a * b: End Function\nr = F(3, 4)", "12", "Integer", 0},
    {"Function Fact(n)\nIf n <= 1 Then Fact = 1 Else Fact = n * Fact(n - 1)\nEnd Function\nr = Fact(10)", "3628800",
     "Long", 0},
    {"Function G(): G = 1: Exit Function: G = 2: End Function\nr = G()", "1", "Integer", 0},
    {"Function H(): H = 5: H = H + 1: End Function\nr = H", "6", "Integer", 0},
    {"Function N(): End Function\nr = N()", "<Empty>", "Empty", 0},
    {"Function F(a, b): F = a * b: End Function\nr = F(1)", "", "", 450},
    {"Dim r\nSub Add2(a, b): r = a + b: End Sub\nAdd2 1, 2", "3", "Integer", 0},
    {"Dim r\nSub Add2(a, b): r = a + b: End Sub\nAdd2 (1) + 1, 2", "4", "Integer", 0},
    {"Dim r\nSub S(): r = 7: End Sub\nCall S", "7", "Integer", 0},
    {"Dim r\nSub S(): r = 7: End Sub\nS", "7", "Integer", 0},
    {"Sub P(): Dim n: n = 5: End Sub\nn = 1: P: r = n", "1", "Integer", 0},
    {"Sub Q(): z = 5: End Sub\nQ: r = z", "<Empty>", "Empty", 0},
    {"g = 1\nSub Q2(): g = 2: End Sub\nQ2: r = g", "2", "Integer", 0},
    {"Dim r\nSub E(): r = 1: Exit Sub: r = 2: End Sub\nE", "1", "Integer", 0},
    {"Public p: Private q: p = 1: q = 2: r = p + q", "3", "Integer", 0},
    {"Dim r\nPublic Sub S(): r = 1: End Sub\nS", "1", "Integer", 0},
    {"r = T(2)\nFunction T(x): T = x * 10: End Function", "20", "Integer", 0},
    {"Function Bump(): n = n + 10: Bump = 1: End Function\nn = 1: r = n + Bump()", "2", "Integer", 0},
    {"Foo 1", "", "", 13},
    {"Const K = 5: r = K * 2", "10", "Integer", 0},
    {"Const K = 5: K = 6", "", "", 501},
    {"Const S = \"x\", N = -3: r = S & N", "x-3", "String", 0},
    {"Dim a, b: a = 1: b = a: a = 2: r = b", "1", "Integer", 0},
    {"Dim a: r = a", "<Empty>", "Empty", 0},
    {"Randomize: Randomize 5: r = 1", "1", "Integer", 0},
    // Procedures in blocks are declared before the code runs, whatever the block.
    {"If False Then\nFunction F(): F = 5: End Function\nEnd If\nr = F()", "5", "Integer", 0},
    {"r = T(1)\nFor i = 1 To 0\nSub S(): End Sub\nFunction T(x): T = x + 1: End Function\nNext", "2", "Integer", 0},
    {"Select Case 1\nCase 2\nPrivate Sub P(): r = 3: End Sub\nEnd Select\nDim r: P", "3", "Integer", 0},
    {"r = 1: Stop: r = r + 1\nIf True Then Stop Else r = 0\nSub S(): Stop\nEnd Sub\nS", "2", "Integer", 0},
};

// Arguments left out: Empty for the script's own procedures, the default
// for the built-in functions.
const Case kArguments[] = {
    {"Dim r\nSub S(a, b, c): r = TypeName(b) & c: End Sub\nS 1, , 3", "Empty3", "String", 0},
    {"Function F(a, b): F = IsEmpty(a) & b: End Function\nr = F(, 2)", "True2", "String", 0},
    {"Function F(a, b): F = IsEmpty(b): End Function\nr = F(1, )", "True", "Boolean", 0},
    {"Function F(a, b): F = 1: End Function\nr = F(1, , 3)", "", "", 450},
    {"On Error Resume Next: Err.Raise 1000, , \"mine\": r = Err.Description & \"|\" & Err.Number", "mine|1000",
     "String", 0},
    {"r = FormatNumber(1234.5, 2, , , 0)", "1234.50", "String", 0},
    {"r = FormatNumber(-0.5, , 0)", "-.50", "String", 0},
    {"r = FormatPercent(0.5, , , , 0) & FormatNumber(-1, 1, , -1)", "50.00%(1.0)", "String", 0},
    {"r = FormatPercent(-0.05, 0, , -1)", "(5%)", "String", 0},
    {"r = FormatPercent(-0.25, 1, , -1) & FormatCurrency(-5, 2, , -1)", "(25.0%)($5.00)", "String", 0},
    {"r = Replace(\"a-b-c\", \"-\", \"+\", , 1)", "a+b-c", "String", 0},
    {"r = Split(\"a b c\", , 2)(1)", "b c", "String", 0},
    {"r = Mid(\"abcdef\", 2, )", "bcdef", "String", 0},
    {"r = InStr(1, \"aXa\", \"x\", )", "0", "Long", 0},
    {"r = Left(\"abc\", )", "", "", 450},
    {"r = Mid(, 2)", "", "", 450},
    {"Dim a(2, 2): r = a(1, )", "", "", 9},
};

const Case kErrors[] = {
    {"On Error Resume Next: x = 1 / 0: r = Err.Number", "11", "Long", 0},
    {"On Error Resume Next: x = 1 / 0: Err.Clear: r = Err.Number", "0", "Long", 0},
    {"On Error Resume Next: x = 1 / 0: r = Err.Description", "Division by zero", "String", 0},
    {"On Error Resume Next: x = 1 / 0: r = Err.Source", "Microsoft VBScript runtime error", "String", 0},
    {"On Error Resume Next: Err.Raise 1000, \"src\", \"my text\"\nr = Err.Description & \"|\" & Err.Source & \"|\" & Err.Number",
     "my text|src|1000", "String", 0},
    {"On Error Resume Next: Err.Raise 13: r = Err.Description", "Type mismatch", "String", 0},
    {"Err.Raise 5", "", "", 5},
    {"On Error Resume Next: Dim a(1): a(5) = 1: r = Err.Number", "9", "Long", 0},
    {"On Error Resume Next: x = \"a\" * 2: r = \"after\"", "after", "String", 0},
    {"On Error Resume Next: On Error GoTo 0: x = 1 / 0", "", "", 11},
    {"On Error Resume Next: x = 1 / 0: On Error GoTo 0: r = Err.Number", "0", "Long", 0},
    {"Sub S(): On Error Resume Next: x = 1 / 0: On Error GoTo 0: r = Err.Number: End Sub\nDim r: S", "0", "Long", 0},
    {"Dim r\nSub S(): r = 1: x = 1 / 0: r = 2: End Sub\nOn Error Resume Next: S: r = r & \"|\" & Err.Number", "1|11", "String", 0},
    {"On Error Resume Next: If 1 / 0 Then r = \"in\" Else r = \"else\"", "in", "String", 0},
    {"On Error Resume Next: x = 1 / 0: If Err Then r = \"yes\"", "yes", "String", 0},
    {"On Error Resume Next: x = 1 / 0: On Error Resume Next: r = Err.Number", "0", "Long", 0},
    {"On Error Resume Next: Err.Number = 6: r = Err.Number", "6", "Long", 0},
    {"r = Err.Number", "0", "Long", 0},
    {"Sub S(): On Error Resume Next: x = 1 / 0: Exit Sub: End Sub\nDim r: S: r = Err.Number", "0", "Long", 0},
    {"Sub S(): On Error Resume Next: End Sub\nS\nx = 1 / 0", "", "", 11},
    {"Function F(): On Error Resume Next: F = 1 / 0: F = 5: End Function\nr = F()", "5", "Integer", 0},
    {"Option Explicit\nx = 1", "", "", 500},
    {"Option Explicit\nDim x, r: x = 1: r = x", "1", "Integer", 0},
    {"Option Explicit\nDim r\nSub S(): y = 1: End Sub\nS", "", "", 500},
    {"Set x = 1", "", "", 424},
    {"x = Nothing", "", "", 91},
    {"Set o = Nothing: x = o.y", "", "", 91},
    {"x = 5: r = x.y", "", "", 424},
    {"r = Err.Nope", "", "", 438},
};

void RunTable(const char* group, const Case* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(std::string(group) + ": " + c.script);
    vbs::test::Outcome o = vbs::test::RunScript(c.script);
    if (c.error) {
      EXPECT_FALSE(o.ok);
      EXPECT_EQ(o.error.number, c.error) << o.error.description;
      continue;
    }
    if (!o.ok) {
      ADD_FAILURE() << o.error.number << " " << o.error.description << " line " << o.error.line;
      continue;
    }
    EXPECT_EQ(vbs::test::Describe(o.r), c.text);
    EXPECT_EQ(o.r.TypeName(), c.type);
  }
}

#define TABLE(name, cases) \
  TEST(VbsConformance, name) { RunTable(#name, cases, std::size(cases)); }

TABLE(Coercion, kCoercion)
TABLE(Literals, kLiterals)
TABLE(NumberTexts, kNumberTexts)
TABLE(Precedence, kPrecedence)
TABLE(Logical, kLogical)
TABLE(Comparison, kComparison)
TABLE(Loops, kLoops)
TABLE(Branches, kBranches)
TABLE(Arrays, kArrays)
TABLE(Procedures, kProcedures)
TABLE(Errors, kErrors)
TABLE(Arguments, kArguments)
TABLE(DateTexts, kDateTexts)
TABLE(DateDisplay, kDateDisplay)

}  // namespace

std::vector<std::string> vbs::test::ConformanceSnippets() {
  std::vector<std::string> out;
  for (auto table : {std::span<const Case>(kCoercion), std::span<const Case>(kLiterals), std::span<const Case>(kNumberTexts),
                     std::span<const Case>(kPrecedence),
                     std::span<const Case>(kLogical), std::span<const Case>(kComparison), std::span<const Case>(kLoops),
                     std::span<const Case>(kBranches), std::span<const Case>(kArrays), std::span<const Case>(kProcedures),
                     std::span<const Case>(kErrors), std::span<const Case>(kArguments),
                     std::span<const Case>(kDateTexts), std::span<const Case>(kDateDisplay)})
    for (const Case& c : table) out.emplace_back(c.script);
  return out;
}
