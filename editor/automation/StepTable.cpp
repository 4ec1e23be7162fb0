/*
 * Writes, parses and checks step texts from one table, kSteps. FormatStep puts a step's name words
 * before its arguments; ParseStep drops the first skip words of the text and cuts the rest into
 * one value per field. CheckStep runs ParseStep on a text and holds each number against the range
 * StepFieldRange gives, which comes from the tool's own field table where that has a field of the
 * same name. Writer and parser therefore have to agree on blanks, bars, quotes and the number of
 * name words, and numbers are written and read in the C locale so that texts move between systems.
 */
#include "editor/automation/StepTable.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "editor/shell/KalveroStrings.h"
#include "editor/shell/ToolParams.h"
#include "editor/tools_retouch/ToolRegistry.h"
#include "platform/StringTable.h"

namespace {
using F = StepForm;
// Used as both lo and hi, this leaves the range to the tool's table. If the tool has no field of
// that name, the range stays 0 to 0 and CheckStep accepts only 0.
constexpr double kNoRange = 0;
// A number whose range is the tool's (through scale and offset).
constexpr StepField I(const char* name, double scale = 1, int offset = 0) {
  return {name, F::Int, 0, scale, offset, kNoRange, kNoRange, false};
}
// A number of the step's own with its range.
constexpr StepField N(const char* name, double lo, double hi) { return {name, F::Int, 0, 1, 0, lo, hi, false}; }
// With scale 0.01 a tool value of 150 is written as 1.50, and the tool's limits shrink by the same
// factor.
constexpr StepField R(const char* name, double scale, double lo = kNoRange, double hi = kNoRange) {
  return {name, F::Real, 0, scale, 0, lo, hi, false};
}
// With letter R and offset -128 a tool value of 140 is written as R12; with offset 0 it is R140.
constexpr StepField L(const char* name, char letter, int offset) {
  return {name, F::Lettered, letter, 1, offset, kNoRange, kNoRange, false};
}
// Texts made here are optional, so CheckStep passes a step without them. The quoted fields are
// spelled out in their tables instead, because they must be present.
constexpr StepField T(const char* name, StepForm form) { return {name, form, 0, 1, 0, kNoRange, kNoRange, true}; }

// Image sides a step may ask for: the largest a section holds.
constexpr double kSide = 65535;
// The fields that use this bound start at -1, a value no 24-bit colour has.
constexpr double kColour = 0xFFFFFF;
constexpr double kAnyInt = 2147483647;

// The mode may be missing; its num then reads 0 and CheckStep applies the tool's plain range to
// the value.
const StepField kGammaF[] = {R("value", 0.01), {"mode", F::Int, 0, 1, 0, kNoRange, kNoRange, true}};
const StepField kLinContrastF[] = {R("value", 0.01)};
const StepField kContrastUpF[] = {I("value")};
const StepField kDeNoiseF[] = {I("threshold")};
const StepField kSaturationF[] = {I("saturation")};
const StepField kColorF[] = {L("red", 'R', -128), L("green", 'G', -128), L("blue", 'B', -128)};
const StepField kSharpF[] = {I("value", 1, -128)};
const StepField kResizeF[] = {N("width", 0, kSide), N("height", 0, kSide)};
const StepField kRenameF[] = {T("pattern", F::Rest)};
const StepField kConvertF[] = {T("extension", F::Word)};
const StepField kTextF[] = {T("text", F::Rest)};
// The bar ends the first text, so both may contain blanks. A Rest field has to come last, since it
// takes everything left.
const StepField kCopyrightF[] = {T("photographer", F::UpToBar), T("editor", F::Rest)};
// Left and top may be 0, but an area needs at least one pixel each way.
const StepField kCutF[] = {N("left", 0, kSide), N("top", 0, kSide), N("width", 1, kSide), N("height", 1, kSide)};
const StepField kWatermarkF[] = {I("strength"), T("text", F::Rest)};
const StepField kLogoMixF[] = {{"file", F::Quoted, 0, 1, 0, kNoRange, kNoRange, false},
                               I("size"),
                               I("hpos"),
                               I("vpos"),
                               I("trans"),
                               N("transparent", 0, 1),
                               N("key", -1, kColour),
                               N("soft", 0, 1)};
const StepField kWhiteF[] = {L("red", 'R', 0), L("green", 'G', 0), L("blue", 'B', 0)};
const StepField kZt519F[] = {N("strength", 0, 100)};
constexpr StepField kFont = {"font", F::Quoted, 0, 1, 0, kNoRange, kNoRange, false};
// Fields are found by position alone. The tenth must stay although it takes almost any int, or the
// font would be looked for in its place.
const StepField kDatumMixF[] = {I("size"),           I("hpos"),           I("vpos"),
                                I("trans"),          N("transparent", 0, 1), N("key", -1, kColour),
                                N("soft", 0, 1),     N("colour", -1, kColour), N("withtime", 0, 1),
                                N("unused", -kAnyInt, kAnyInt), kFont,   N("bold", 0, 1),
                                N("italic", 0, 1),   N("underline", 0, 1)};
const StepField kChannelSharpF[] = {I("value", 1, -128), I("red"), I("green"), I("blue")};
const StepField kTextMixF[] = {I("size"),
                               I("hpos"),
                               I("vpos"),
                               I("trans"),
                               N("transparent", 0, 1),
                               N("key", -1, kColour),
                               N("soft", 0, 1),
                               N("colour", -1, kColour),
                               N("unused", -kAnyInt, kAnyInt),
                               {"text", F::Quoted, 0, 1, 0, kNoRange, kNoRange, false},
                               kFont,
                               N("bold", 0, 1),
                               N("italic", 0, 1),
                               N("underline", 0, 1)};
const StepField kStuckF[] = {{"path", F::Quoted, 0, 1, 0, kNoRange, kNoRange, false}};
const StepField kDarkLightF[] = {I("black"), I("white")};
const StepField kMaskingF[] = {I("value"), I("black"), I("white")};
// Down to a tenth of a millimetre: the resolution of the longest side then
// still fits an int.
const StepField kLongestF[] = {R("length", 1, 0.01, 100000)};

// code, name id, skip, decoded, batch only, tool, suffix, fields
const StepDef kSteps[kStepCodes] = {
    {0, 2700, 1, true, false, "Gamma", "", kGammaF},
    {1, 2701, 2, true, false, "Contrast", "", kLinContrastF},
    {2, 2702, 2, true, false, "Contrast", "", kContrastUpF},
    {3, 2703, 0, true, false, "Contrast", "", {}},
    {4, 2704, 1, true, false, "DeNoise", "", kDeNoiseF},
    {5, 2705, 1, true, false, "Saturation", "", kSaturationF},
    {6, 2706, 1, true, false, "ColorAdjust", "", kColorF},
    {7, 2707, 0, true, true, "ColorAdjust", "", {}},
    {8, 2708, 2, true, false, "Sharpen", "", kSharpF},
    {9, 2709, 2, true, false, "Sharpen", "", kSharpF},
    {10, 2710, 2, true, false, "Sharpen", "", kSharpF},
    {11, 2711, 1, true, false, "", "", kResizeF},
    {12, 2712, 0, false, false, "", "", {}},
    {13, 2713, 0, false, false, "", "", {}},
    {14, 2714, 0, false, false, "", "", {}},
    {15, 290, 1, false, true, "", "", kRenameF},
    {16, 292, 1, true, true, "", "", kConvertF},
    {17, 294, 1, false, true, "", "", kTextF},
    {18, 296, 1, false, true, "", "", kCopyrightF},
    {19, 2719, 0, true, false, "", "", {}},
    {20, 2720, 1, true, false, "", "", kCutF},
    {21, 2721, 1, true, false, "Copyright", "", kWatermarkF},
    {22, 2722, 1, true, true, "Logo", "", kLogoMixF},
    {23, 2723, 1, true, true, "WhiteBalance", "", kWhiteF},
    {24, 2724, 1, true, false, "", "", kZt519F},
    {25, 2725, 1, true, true, "Logo", "", kDatumMixF},
    {26, 2726, 3, true, false, "Sharpen", "", kChannelSharpF},
    {27, 2727, 1, true, true, "Logo", "", kTextMixF},
    {28, 497, 1, true, true, "", "", kStuckF},
    {29, 2729, 2, true, false, "Contrast", "", kDarkLightF},
    {30, 506, 1, false, true, "", "", kTextF},
    {31, 2731, 1, true, false, "Contrast", "", kMaskingF},
    {32, 2732, 0, true, false, "", "", {}},
    {33, 577, 1, false, true, "", "", kTextF},
    {34, 2734, 2, true, false, "", " cm", kLongestF},
};

// The locale is switched for this thread only, so that "%.2f" writes a point even where the user's
// locale has a comma. The old locale must be back before c is freed.
std::string CFormat(const char* format, auto value) {
  char buf[64];
  locale_t c = newlocale(LC_NUMERIC_MASK, "C", nullptr);
  locale_t old = uselocale(c);
  std::snprintf(buf, sizeof buf, format, value);
  uselocale(old);
  freelocale(c);
  return buf;
}

// A double given to a field that is not Real loses its fraction, so 12.9 becomes 12. A string is
// written as it stands, whatever the form.
std::string ArgText(const StepField& f, const StepArg& arg) {
  std::string text;
  if (const int* i = std::get_if<int>(&arg))
    text = CFormat("%d", *i);
  else if (const double* d = std::get_if<double>(&arg))
    text = f.form == F::Real ? CFormat("%.2f", *d) : CFormat("%d", int(*d));
  else
    text = std::get<std::string>(arg);
  if (f.form == F::Lettered) return std::string(1, f.letter) + text;
  // Nothing is escaped and ParseStep ends the text at the next quote, so the text must not contain
  // one.
  if (f.form == F::Quoted) return "\"" + text + "\"";
  return text;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Moves at to the next character that is not blank, or to the end of s.
void SkipBlanks(std::string_view s, size_t& at) {
  while (at < s.size() && IsBlank(s[at])) ++at;
}

// A decimal number at the front of s (strtol/strtod rules, C locale);
// whole when the number takes all of s.
bool ReadNumber(std::string_view s, StepValue& v, bool integer) {
  // strtol needs a terminated string, hence the copy. It is capped at 64 characters; a longer
  // field fails the size comparison at the end even if it is all digits.
  const std::string piece(s.substr(0, 64));
  char* end = nullptr;
  errno = 0;
  const long n = std::strtol(piece.c_str(), &end, 10);
  // For an empty text end already points at the terminator, so emptiness is tested apart. errno
  // catches numbers too large for long, the comparisons those too large for int.
  const bool wholeInt = !piece.empty() && *end == 0 && errno == 0 && n >= INT_MIN && n <= INT_MAX;
  // The leading number is kept even when the text is not whole: "12abc" gives 12 but returns
  // false.
  v.num = int(std::clamp<long>(n, INT_MIN, INT_MAX));
  locale_t c = newlocale(LC_NUMERIC_MASK, "C", nullptr);
  v.real = strtod_l(piece.c_str(), &end, c);
  freelocale(c);
  // strtod also accepts "inf" and "nan" and overflows to infinity; isfinite turns these down.
  const bool wholeReal = !piece.empty() && *end == 0 && std::isfinite(v.real);
  return piece.size() == s.size() && (integer ? wholeInt : wholeReal);
}
}  // namespace

// The code is used as the index, so the rows of kSteps must stay in code order without gaps.
const StepDef* FindStepDef(int code) { return code >= 0 && code < kStepCodes ? &kSteps[code] : nullptr; }

const CToolInfo* StepTool(const StepDef& def) {
  if (!*def.tool) return nullptr;
  for (const CToolInfo* t : AllTools())
    if (std::string_view(t->id) == def.tool) return t;
  return nullptr;
}

std::string StepName(int code) {
  const StepDef* def = FindStepDef(code);
  return def ? KalveroStrings().Get(def->nameId) : std::string();
}

// Stops at the shorter of fields and arguments. For code 34 the argument 30.0 gives the name, then
// " 30.00", then " cm".
std::string FormatStep(int code, const std::vector<StepArg>& args) {
  const StepDef* def = FindStepDef(code);
  if (!def) return {};
  std::string text = StepName(code);
  for (size_t i = 0; i < def->fields.size() && i < args.size(); ++i) {
    // The bar replaces the blank between the two fields, because ParseStep does not skip blanks
    // after it.
    const bool afterBar = i > 0 && def->fields[i - 1].form == F::UpToBar;
    const std::string piece = ArgText(def->fields[i], args[i]);
    // An empty word is left out together with its blank, so the text does not end in a stray
    // separator.
    if (def->fields[i].form == F::Word && piece.empty()) continue;
    text += afterBar ? "|" : " ";
    text += piece;
  }
  return text + def->suffix;
}

std::vector<StepValue> ParseStep(int code, std::string_view text) {
  const StepDef* def = FindStepDef(code);
  if (!def) return {};
  // There is one value per field even if the text ends early, which lets CheckStep index by field
  // number.
  std::vector<StepValue> out(def->fields.size());
  size_t at = 0;
  // For a step with fields, skip must equal the number of words in its name string; a surplus name
  // word would be read as the first field.
  for (int w = 0; w < def->skip; ++w) {
    SkipBlanks(text, at);
    while (at < text.size() && !IsBlank(text[at])) ++at;
  }
  for (size_t i = 0; i < def->fields.size(); ++i) {
    StepValue& v = out[i];
    const StepField& f = def->fields[i];
    if (i > 0 && def->fields[i - 1].form == F::UpToBar) {
      // right after the bar
    } else {
      SkipBlanks(text, at);
    }
    // The fields not reached stay absent. That includes the second text of "a|", where the bar is
    // the last character.
    if (at >= text.size()) break;
    switch (f.form) {
      case F::Lettered:
      case F::Int:
      case F::Real: {
        // A wrong letter is still consumed: "X12" in a field with the letter R gives num 12 but
        // number false, so CheckStep rejects it.
        const bool letterOk = f.form != F::Lettered || text[at] == f.letter;
        if (f.form == F::Lettered) ++at;
        size_t end = at;
        while (end < text.size() && !IsBlank(text[end])) ++end;
        v.text = std::string(text.substr(at, end - at));
        v.number = ReadNumber(v.text, v, f.form != F::Real) && letterOk;
        v.present = true;
        at = end;
        break;
      }
      case F::Word: {
        v.present = true;
        size_t end = at;
        while (end < text.size() && !IsBlank(text[end])) ++end;
        v.text = std::string(text.substr(at, end - at));
        at = end;
        break;
      }
      case F::Quoted: {
        // Leaves only the switch. The field stays absent and at does not move, so the next field
        // reads from the same place.
        if (text[at] != '"') break;
        const size_t end = text.find('"', at + 1);
        // Without a closing quote the rest of the text is kept, but the field counts as missing.
        v.present = end != std::string_view::npos;
        const size_t stop = end == std::string_view::npos ? text.size() : end;
        v.text = std::string(text.substr(at + 1, stop - at - 1));
        at = end == std::string_view::npos ? text.size() : end + 1;
        break;
      }
      case F::UpToBar: {
        v.present = true;
        // Without a bar the whole remainder goes to this field and the next one stays absent.
        const size_t end = text.find('|', at);
        const size_t stop = end == std::string_view::npos ? text.size() : end;
        v.text = std::string(text.substr(at, stop - at));
        at = end == std::string_view::npos ? text.size() : end + 1;
        break;
      }
      case F::Rest:
        v.present = true;
        v.text = std::string(text.substr(at));
        at = text.size();
        break;
    }
    // Texts get numeric readings too, for callers that want a number from them; CheckStep does not
    // test these.
    if (f.form == F::Word || f.form == F::Quoted || f.form == F::UpToBar || f.form == F::Rest) ReadNumber(v.text, v, true);
  }
  return out;
}


// The tool's range wins over the field's own. Tool limits 10 to 300 with scale 0.01 become 0.1 to
// 3; a negative scale would swap lo and hi.
void StepFieldRange(const StepDef& def, const StepField& field, double& lo, double& hi) {
  lo = field.lo;
  hi = field.hi;
  const CToolInfo* tool = StepTool(def);
  const ToolField* tf = tool ? tool->Find(field.name) : nullptr;
  if (!tf) return;
  lo = tf->lo * field.scale + field.offset;
  hi = tf->hi * field.scale + field.offset;
}

// Returns the first problem in field order. Text fields are only checked for presence, and
// anything after the last field, such as the suffix, is ignored.
std::string CheckStep(int code, std::string_view text) {
  const StepDef* def = FindStepDef(code);
  if (!def) return "unknown step code " + std::to_string(code);
  const std::vector<StepValue> v = ParseStep(code, text);
  for (size_t i = 0; i < def->fields.size(); ++i) {
    const StepField& f = def->fields[i];
    const std::string name = f.name;
    if (!v[i].present) {
      if (f.optional) continue;
      return "the value \"" + name + "\" is missing";
    }
    const bool number = f.form == F::Int || f.form == F::Real || f.form == F::Lettered;
    if (!number) continue;
    if (!v[i].number) return "the value \"" + name + "\" is no number: " + v[i].text;
    double lo, hi;
    StepFieldRange(*def, f, lo, hi);
    // Gamma's factor modes write the factor ((g - 20) * 256) / 480 of the
    // tool's value g in place of g / 100.
    if (code == 0 && i == 0 && v.size() > 1 && v[1].num != 0) {
      // A tool limit of 260 becomes (260 - 20) * 256 / 480 = 128 here instead of 2.60.
      const ToolField* g = StepTool(*def) ? StepTool(*def)->Find("value") : nullptr;
      if (g) {
        lo = (g->lo - 20) * 256 / 480;
        hi = (g->hi - 20) * 256 / 480;
      }
    }
    const double value = f.form == F::Real ? v[i].real : v[i].num;
    // The "%.2f" of a scaled value may round up or down by half a hundredth.
    const double slack = f.form == F::Real && f.scale != 1 ? 0.005 : 0;
    // Fields with scale 1 get no slack, so the length of code 34 must lie within its bounds
    // exactly.
    if (value < lo - slack || value > hi + slack) {
      return "the value \"" + name + "\" is out of range: " + v[i].text + " (" + CFormat("%g", lo) + " to " +
             CFormat("%g", hi) + ")";
    }
  }
  return {};
}
