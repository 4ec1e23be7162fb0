// The built-in functions and constants against the language's published
// results: one short script per row and the text of its r afterwards, or
// the error that ends it.
#include <gtest/gtest.h>

#include <span>
#include <sstream>
#include <string>

#include "editor/automation/vbscript/Library.h"
#include "tests/editor/automation/vbscript/ScriptRun.h"

namespace {

struct Case {
  const char* script;
  const char* r;  // Describe(r), or unused when error is set
  int error = 0;
};

vbs::test::Outcome RunWithLibrary(const std::string& script) {
  vbs::Interpreter in;
  vbs::AddLibrary(in);
  vbs::test::Outcome o;
  o.ok = in.Execute(script);
  o.error = in.Error();
  in.GetGlobal("r", o.r);
  return o;
}

void Check(std::span<const Case> rows) {
  for (const Case& c : rows) {
    SCOPED_TRACE(c.script);
    vbs::test::Outcome o = RunWithLibrary(c.script);
    if (c.error) {
      EXPECT_FALSE(o.ok);
      EXPECT_EQ(o.error.number, c.error) << o.error.description;
      continue;
    }
    if (!o.ok) {
      ADD_FAILURE() << o.error.number << " " << o.error.description;
      continue;
    }
    EXPECT_EQ(vbs::test::Describe(o.r), c.r);
  }
}

const Case kText[] = {
    {"r = Len(\"h\xC3\xA9llo\")", "5"},
    {"r = Len(12.5)", "4"},
    {"r = Len(Null)", "<Null>"},
    {"r = Mid(\"abcdef\", 2, 3)", "bcd"},
    {"r = Mid(\"abc\", 5)", ""},
    {"r = Mid(\"h\xC3\xA9llo\", 2, 2)", "\xC3\xA9l"},
    {"r = Mid(\"abc\", 0)", "", 5},
    {"r = Left(\"abc\", 5) & Right(\"abcdef\", 2)", "abcef"},
    {"r = Left(\"abc\", -1)", "", 5},
    {"r = InStr(1, \"aXa\", \"x\", 1)", "2"},
    {"r = InStr(\"aXa\", \"x\")", "0"},
    {"r = InStr(3, \"abcabc\", \"a\")", "4"},
    {"r = InStr(\"\xC3\xA9t\xC3\xA9\", \"t\")", "2"},
    {"r = InStr(\"\", \"a\") & InStr(\"abc\", \"\") & InStr(9, \"abc\", \"a\")", "010"},
    {"r = InStr(Null, \"a\")", "<Null>"},
    {"r = InStrRev(\"abcabc\", \"b\") & InStrRev(\"abcabc\", \"b\", 4) & InStrRev(\"abc\", \"B\", -1, 1)", "522"},
    {"r = Replace(\"aXbxc\", \"x\", \"-\", 1, -1, 1)", "a-b-c"},
    {"r = Replace(\"abcabc\", \"b\", \"\", 3)", "cac"},
    {"r = Replace(\"aaa\", \"a\", \"b\", 1, 2)", "bba"},
    {"r = UCase(\"stra\xC3\x9F" "e \xC3\xA9\") & LCase(\"\xC3\x89X\")", "STRA\xC3\x9F" "E \xC3\x89\xC3\xA9x"},
    {"r = Trim(\"  a b  \") & \"|\" & LTrim(\" a \") & \"|\" & RTrim(\" a \") & \"|\"", "a b|a | a|"},
    {"r = Trim(vbTab & \"a\")", "\ta"},
    {"r = Space(3) & String(3, \"xy\") & String(2, 65)", "   xxxAA"},
    {"r = StrComp(\"a\", \"B\") & StrComp(\"a\", \"B\", vbTextCompare) & StrComp(\"A\", \"a\", 1)", "1-10"},
    {"r = StrReverse(\"ab\xC3\xA7\")", "\xC3\xA7" "ba"},
    {"a = Split(\"a,,b\", \",\") : r = UBound(a) & \"[\" & a(1) & \"]\" & a(2)", "2[]b"},
    {"r = UBound(Split(\"\"))", "-1"},
    {"r = Split(\"a b c\", \" \", 2)(1)", "b c"},
    {"r = Join(Split(\"aXbxc\", \"x\", -1, 1), \"-\")", "a-b-c"},
    {"r = Join(Array(1, \"x\", 2.5), \"-\") & \"|\" & Join(Array(\"p\", \"q\"))", "1-x-2.5|p q"},
    {"r = Join(Filter(Array(\"ab\", \"cd\", \"xB\"), \"b\", True, 1)) & \"|\" & Join(Filter(Array(\"ab\", \"cd\"), \"b\", False))",
     "ab xB|cd"},
    {"r = Chr(65) & Chr(128) & Asc(\"A\") & Asc(\"\xE2\x82\xAC\") & AscW(\"\xE2\x82\xAC\")", "A\xE2\x82\xAC" "651288364"},
    {"r = ChrW(233) & AscW(ChrW(-1))", "\xC3\xA9-1"},
    {"r = Chr(256)", "", 5},
    {"r = Asc(\"\")", "", 5},
    // An Integer in 16 bits, a Long (or any other number) in 32.
    {"r = Hex(-1)", "FFFF"},
    {"r = Hex(255) & \" \" & Hex(2.5) & \" \" & Oct(8) & \" \" & Oct(-1)", "FF 2 10 177777"},
    {"r = Hex(CInt(-32768)) & \" \" & Hex(-32769) & \" \" & Hex(CLng(-1)) & \" \" & Oct(CLng(-1)) & \" \" & Hex(-1.0)",
     "8000 FFFF7FFF FFFFFFFF 37777777777 FFFFFFFF"},
    {"r = Hex(True) & \" \" & Hex(CByte(200)) & \" \" & Hex(&HFFFF) & \" \" & Hex(&HFFFF&) & \" \" & Hex(Empty)",
     "FFFF C8 FFFF FFFF 0"},
    {"r = Hex(Null)", "<Null>"},
    {"r = Escape(\"a b+c/\xC3\xA9\xE2\x82\xAC%\xF0\x9F\x98\x80\")", "a%20b+c/%E9%u20AC%25%uD83D%uDE00"},
    {"r = Unescape(\"a%20b%E9%u20AC%uD83D%uDE00%zz%\") & Unescape(\"%uD83D\")",
     "a b\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80%zz%\xEF\xBF\xBD"},
    {"r = Unescape(Escape(\"x <y> & \xC3\xBC\")) & Escape(Null)", "x <y> & \xC3\xBC"},
    {"r = UBound(Array()) & LBound(Array(1)) & UBound(Array(1, 2, 3))", "-102"},
    {"Dim m(2, 4) : r = UBound(m, 2) & IsArray(m) & IsArray(1)", "4TrueFalse"},
    {"r = UBound(1)", "", 13},
    {"r = UBound(Array(1), 2)", "", 9},
};

const Case kConversions[] = {
    {"r = IsEmpty(x) & IsEmpty(\"\") & IsNull(Null) & IsNull(x)", "TrueFalseTrueFalse"},
    {"r = IsNumeric(\"1e3\") & IsNumeric(\" &HFF \") & IsNumeric(\"abc\") & IsNumeric(x) & IsNumeric(#1/1/2004#)",
     "TrueTrueFalseTrueFalse"},
    {"r = IsDate(\"1/2/2004\") & IsDate(#1/2/2004#) & IsDate(\"hello\") & IsDate(1)", "TrueTrueFalseFalse"},
    {"r = IsObject(Nothing) & IsObject(1)", "TrueFalse"},
    {"r = VarType(\"a\") & \" \" & VarType(Array()) & \" \" & VarType(CByte(1)) & \" \" & VarType(Null)", "8 8204 17 1"},
    {"r = TypeName(1.5) & TypeName(CCur(1)) & TypeName(Nothing) & TypeName(Array())", "DoubleCurrencyNothingVariant()"},
    {"r = CInt(\"3.5\")", "4"},
    {"r = CInt(2.5) & CLng(\"-2.5\") & CByte(\"7\")", "2-27"},
    {"r = TypeName(CInt(1)) & TypeName(CLng(1)) & TypeName(CSng(1)) & TypeName(CDate(1))", "IntegerLongSingleDate"},
    {"r = CDbl(\"1.5\") + 1", "2.5"},
    {"r = CBool(\"true\") & CBool(0) & CBool(\"-1\")", "TrueFalseTrue"},
    {"r = CSng(1 / 3)", "0.3333333"},
    {"r = CCur(1.23456)", "1.2346"},
    {"r = CDate(\"2004-03-01\")", "3/1/2004"},
    {"r = CStr(True) & CStr(1E+20)", "True1E+20"},
    {"r = CByte(256)", "", 6},
    {"r = CInt(40000)", "", 6},
    {"r = CInt(\"abc\")", "", 13},
    {"r = CStr(Null)", "", 94},
    {"r = CBool(\"maybe\")", "", 13},
};

const Case kMaths[] = {
    {"r = Int(-2.5) & \" \" & Fix(-2.5) & \" \" & Int(2.7) & \" \" & Int(\"3.9\")", "-3 -2 2 3"},
    {"r = TypeName(Int(5)) & TypeName(Int(5.5)) & TypeName(Fix(\"1\"))", "IntegerDoubleDouble"},
    {"r = Round(2.5)", "2"},
    {"r = Round(3.5) & \" \" & Round(-2.5) & \" \" & Round(0.5) & \" \" & Round(2.567, 2)", "4 -2 0 2.57"},
    {"r = TypeName(Round(2.5)) & TypeName(Round(7))", "DoubleInteger"},
    {"r = Abs(-3) & \" \" & Abs(-2.5) & \" \" & TypeName(Abs(-32768))", "3 2.5 Long"},
    {"r = Sgn(-0.5) & Sgn(0) & Sgn(7)", "-101"},
    {"r = Sqr(16) & \" \" & Exp(0) & \" \" & Log(1) & \" \" & Atn(1) * 4", "4 1 0 3.14159265358979"},
    {"r = Round(Sin(0) + Cos(0) + Tan(0), 6)", "1"},
    {"r = Sqr(-1)", "", 5},
    {"r = Log(0)", "", 5},
    {"r = Exp(1000)", "", 6},
    {"r = Rnd", "0.7055475"},
    {"a = Rnd : r = (Rnd(0) = a) & (Rnd <> a)", "TrueTrue"},
    {"a = Rnd(-1) : b = Rnd : c = Rnd(-1) : d = Rnd : r = (a = c) & (b = d) & (a <> b)", "TrueTrueTrue"},
    {"r = Rnd(-1)", "0.224007"},
    {"r = FormatNumber(1234.5, 1)", "1,234.5"},
    {"r = FormatNumber(1234.5) & \" \" & FormatNumber(2.5, 0) & \" \" & FormatNumber(1234567, 0, -1, 0, 0)",
     "1,234.50 3 1234567"},
    {"r = FormatNumber(-0.5, 2, 0) & \" \" & FormatNumber(-3, 0, -1, -1) & \" \" & FormatNumber(0.125, 2)",
     "-.50 (3) 0.13"},
    {"r = FormatNumber(999.995, 2) & \" \" & FormatNumber(\"12\", 1)", "1,000.00 12.0"},
    {"r = FormatPercent(0.125, 1) & \" \" & FormatPercent(0.5)", "12.5% 50.00%"},
    {"r = FormatCurrency(1234.5) & \" \" & FormatCurrency(-1234.5) & \" \" & FormatCurrency(-1234.5, , , -1)",
     "$1,234.50 -$1,234.50 ($1,234.50)"},
    {"r = FormatCurrency(0.5, 0) & \" \" & FormatCurrency(0.25, 1, 0) & \" \" & FormatCurrency(1234567, 0, , , 0)",
     "$1 $.3 $1234567"},
    {"r = FormatCurrency(\"12\") & \" \" & FormatCurrency(-0.001)", "$12.00 $0.00"},
    {"r = FormatCurrency(Null)", "", 13},
    {"r = RGB(255, 0, 0) & \" \" & RGB(0, 128, 300) & \" \" & (RGB(1, 2, 3) = &H030201)", "255 16744448 True"},
    {"r = RGB(-1, 0, 0)", "", 5},
    {"r = ScriptEngine & \" \" & ScriptEngineMajorVersion & \".\" & ScriptEngineMinorVersion", "VBScript 5.8"},
    {"r = GetLocale & \" \" & SetLocale(\"en-us\") & \" \" & SetLocale(1033) & \" \" & FormatNumber(1234.5)",
     "1033 1033 1033 1,234.50"},
    {"r = SetLocale(1031)", "", 5},
    {"r = FormatNumber(1234.5, 1, vbFalse, vbTrue, vbUseDefault) & FormatNumber(-0.5, 1, vbFalse, vbTrue)",
     "1,234.5(.5)"},
    {"r = FormatNumber(\"abc\")", "", 13},
};

const Case kDates[] = {
    {"r = DateDiff(\"d\", #1/1/2004#, #3/1/2004#)", "60"},
    {"r = DateDiff(\"m\", #1/31/2004#, #2/1/2004#) & DateDiff(\"yyyy\", #12/31/2003#, #1/1/2004#) & "
     "DateDiff(\"q\", #3/31/2004#, #4/1/2004#)",
     "111"},
    {"r = DateDiff(\"h\", #1/1/2004 11:59:59 PM#, #1/2/2004#) & DateDiff(\"n\", #1:00:30 AM#, #1:01:00 AM#) & "
     "DateDiff(\"s\", #1:00:00 AM#, #1:01:00 AM#)",
     "1160"},
    {"r = DateDiff(\"ww\", #1/3/2004#, #1/4/2004#) & DateDiff(\"w\", #1/1/2004#, #1/14/2004#) & "
     "DateDiff(\"d\", #3/1/2004#, #1/1/2004#)",
     "11-60"},
    {"r = DateAdd(\"m\", 1, #1/31/2004#) & \" \" & DateAdd(\"yyyy\", 1, #2/29/2004#) & \" \" & "
     "DateAdd(\"d\", -1, #3/1/2004#)",
     "2/29/2004 2/28/2005 2/29/2004"},
    {"r = DateAdd(\"h\", 25, #1/1/2004#) & \"|\" & DateAdd(\"n\", -1, #1/1/2004#) & \"|\" & DateAdd(\"ww\", 2, #1/1/2004#)",
     "1/2/2004 1:00:00 AM|12/31/2003 11:59:00 PM|1/15/2004"},
    {"r = DateAdd(\"x\", 1, #1/1/2004#)", "", 5},
    {"r = DatePart(\"ww\", #1/1/2004#) & \" \" & DatePart(\"y\", #3/1/2004#) & \" \" & DatePart(\"q\", #8/15/2004#) & "
     "\" \" & DatePart(\"w\", #1/1/2004#)",
     "1 61 3 5"},
    {"r = DatePart(\"ww\", #1/4/2004#) & DatePart(\"ww\", #1/1/2005#, vbMonday, vbFirstFourDays) & "
     "DatePart(\"ww\", #1/5/2004#, vbMonday, vbFirstFullWeek)",
     "2531"},
    {"r = Weekday(#1/1/2004#) & Weekday(#1/1/2004#, vbMonday) & Weekday(#1/4/2004#)", "541"},
    {"r = DateSerial(2004, 13, 1) & \" \" & DateSerial(4, 2, 30) & \" \" & DateSerial(2004, 3, 0)",
     "1/1/2005 3/1/2004 2/29/2004"},
    {"r = TimeSerial(13, 30, 0) & \"|\" & TimeSerial(0, 90, 0)", "1:30:00 PM|1:30:00 AM"},
    {"r = DateValue(\"3/1/2004 10:00:00 AM\") & \"|\" & TimeValue(\"3/1/2004 10:00:00 AM\")", "3/1/2004|10:00:00 AM"},
    {"d = #3/1/2004 1:02:03 PM# : r = Year(d) & \" \" & Month(d) & \" \" & Day(d) & \" \" & Hour(d) & \" \" & "
     "Minute(d) & \" \" & Second(d)",
     "2004 3 1 13 2 3"},
    {"r = Year(Null)", "<Null>"},
    {"r = MonthName(2) & MonthName(2, True) & WeekdayName(1) & WeekdayName(1, True, vbMonday)",
     "FebruaryFebSundayMon"},
    {"r = MonthName(13)", "", 5},
    {"d = #3/1/2004 1:05:00 PM# : r = FormatDateTime(d, vbLongDate) & \"|\" & FormatDateTime(d, vbShortDate) & "
     "\"|\" & FormatDateTime(d, vbLongTime) & \"|\" & FormatDateTime(d, vbShortTime) & \"|\" & FormatDateTime(d)",
     "Monday, March 1, 2004|3/1/2004|1:05:00 PM|13:05|3/1/2004 1:05:00 PM"},
    {"r = IsDate(Now) & (Date <= Now) & (Timer >= 0 And Timer < 86400) & (Time < 1)", "TrueTrueTrueTrue"},
};

const Case kConstants[] = {
    {"r = Len(vbCrLf) & Len(vbNewLine) & Asc(vbTab) & Asc(vbVerticalTab) & Asc(vbFormFeed) & Len(vbNullChar) & "
     "Len(vbNullString)",
     "229111210"},
    {"r = vbRed & \" \" & vbBlue & \" \" & vbWhite & \" \" & vbObjectError", "255 16711680 16777215 -2147221504"},
    {"r = vbYesNoCancel + vbQuestion + vbDefaultButton2", "291"},
    {"r = vbYes & vbNo & vbCancel & vbArray & vbByte", "672819217"},
    {"Const vbRed = 1 : r = vbRed", "1"},
};

// Case beyond Latin-1: Unicode's simple mapping and folding, also where a
// letter folds to fewer bytes (the Kelvin sign to "k", the long s to "s").
const Case kUnicodeCase[] = {
    {"r = UCase(\"αβγ абв čāł ß\") & \"|\" & LCase(\"ΑΒΓ АБВ ČĀŁ\")", "ΑΒΓ АБВ ČĀŁ ß|αβγ абв čāł"},
    {"r = StrComp(\"а\", \"А\", vbTextCompare) & StrComp(\"а\", \"А\") & StrComp(\"Ωb\", \"ωA\", 1)", "011"},
    {"r = InStr(1, \"Привет МИР\", \"мир\", vbTextCompare) & \"|\" & InStr(\"Привет МИР\", \"мир\")", "8|0"},
    {"r = InStrRev(\"ΣΟΦΙΑ σοφια\", \"σοφ\", -1, 1) & InStrRev(\"ΣΟΦΙΑ σοφια\", \"σοφ\", 5, 1)", "71"},
    {"r = Replace(\"Łódź ŁÓDŹ łódź\", \"łódź\", \"L\", 1, -1, vbTextCompare)", "L L L"},
    {"r = Replace(\"aKb-kb\", \"kb\", \"Z\", 1, -1, 1) & \"|\" & InStr(2, \"KKk\", \"k\", 1)", "aZ-Z|2"},
    // The Kelvin sign itself (three bytes folding to one) before the start.
    {"r = Replace(\"aKb-kb\", \"kb\", \"Z\", 1, -1, 1) & \"|\" & InStr(2, \"KKk\", \"k\", 1) & InStrRev(\"kKk\", \"k\", 2, 1)", "aZ-Z|22"},
    {"r = UCase(\"az\") & LCase(\"AZ\")", "AZaz"},
    {"r = Join(Split(\"1K2ſ3k4\", \"k\", -1, 1), \"|\") & \" \" & Join(Split(\"xſy\", \"S\", -1, 1), \"|\")", "1|2ſ3|4 x|y"},
    {"r = Join(Filter(Array(\"Ωmega\", \"omega\", \"ЖУК\"), \"ω\", True, 1)) & Join(Filter(Array(\"жук\"), \"Ж\", True, 1))",
     "Ωmegaжук"},
};

TEST(Library, TextFunctions) { Check(kText); }
TEST(Library, TextFunctionsKnowTheCaseOfEveryLetter) { Check(kUnicodeCase); }
TEST(Library, TestsAndConversions) { Check(kConversions); }
TEST(Library, Maths) { Check(kMaths); }
TEST(Library, Dates) { Check(kDates); }
TEST(Library, Constants) { Check(kConstants); }

// Every word of the language's constant list is defined.
TEST(Library, EveryListedConstantIsDefined) {
  const char* const kList =
      "Empty False True Nothing Null vbBlack vbRed vbGreen vbYellow vbBlue vbMagenta vbCyan vbWhite vbBinaryCompare "
      "vbTextCompare vbDatabaseCompare vbGeneralDate vbLongDate vbShortDate vbLongTime vbShortTime vbSunday vbMonday "
      "vbTuesday vbWednesday vbThursday vbFriday vbSaturday vbFirstJan1 vbFirstFourDays vbFirstFullWeek vbUseSystem "
      "vbUseSystemDayOfWeek vbObjectError vbOKOnly vbOKCancel vbAbortRetryIgnore vbYesNoCancel vbYesNo vbRetryCancel "
      "vbCritical vbQuestion vbExclamation vbInformation vbDefaultButton1 vbDefaultButton2 vbDefaultButton3 "
      "vbDefaultButton4 vbApplicationModal vbSystemModal vbCr vbCrLf vbFormFeed vbLf vbNewLine vbNullChar vbNullString "
      "vbTab vbVerticalTab vbEmpty vbNull vbInteger vbLong vbSingle vbDouble vbCurrency vbDate vbString vbObject "
      "vbError vbBoolean vbVariant vbDataObject vbDecimal vbByte vbArray vbMsgBoxHelpButton vbMsgBoxSetForeground "
      "vbMsgBoxRight vbMsgBoxRtlReading vbUseDefault vbTrue vbFalse";
  std::istringstream words(kList);
  std::string word;
  int count = 0;
  while (words >> word) {
    SCOPED_TRACE(word);
    ++count;
    vbs::test::Outcome o = RunWithLibrary("Option Explicit\nDim r\nr = TypeName(" + word + ")");
    EXPECT_TRUE(o.ok) << o.error.description;
  }
  EXPECT_EQ(count, 83);
}

TEST(Library, ObjectFactoriesNameTheOnlyObject) {
  for (const char* script : {"Set o = CreateObject(\"Scripting.FileSystemObject\")", "Set o = GetObject(\"\", \"Word.Application\")"}) {
    SCOPED_TRACE(script);
    vbs::test::Outcome o = RunWithLibrary(script);
    ASSERT_FALSE(o.ok);
    EXPECT_EQ(o.error.number, 429);
    EXPECT_NE(o.error.description.find("no objects but \"Kalvero\" exist on this system"), std::string::npos)
        << o.error.description;
  }
  vbs::test::Outcome o = RunWithLibrary("On Error Resume Next\nCreateObject \"Shell.Application\"\nr = Err.Number");
  ASSERT_TRUE(o.ok);
  EXPECT_EQ(vbs::test::Describe(o.r), "429");
}

// Two-digit years as DateSerial reads them: 0 to 29 in this century, 30 to
// 99 in the last; from 100 on the year as given.
const Case kTwoDigitYears[] = {
    {"r = Year(DateSerial(0, 1, 1)) & \" \" & Year(DateSerial(29, 12, 31)) & \" \" & Year(DateSerial(30, 1, 1)) & "
     "\" \" & Year(DateSerial(99, 12, 31)) & \" \" & Year(DateSerial(100, 1, 1))",
     "2000 2029 1930 1999 100"},
};
TEST(Library, DateSerialReadsTwoDigitYearsByTheirCentury) { Check(kTwoDigitYears); }

}  // namespace
