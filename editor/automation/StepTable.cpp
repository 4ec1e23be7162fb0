#include "editor/automation/StepTable.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "editor/shell/KalveroStrings.h"
#include "editor/shell/ToolParams.h"
#include "editor/tools_tone/ToolRegistry.h"
#include "platform/StringTable.h"

namespace {
using F = StepForm;
constexpr StepField I(const char* name, double scale = 1, int offset = 0) { return {name, F::Int, 0, scale, offset}; }

const StepField kGammaF[] = {{"value", F::Real, 0, 0.01, 0}, I("mode")};
const StepField kLinContrastF[] = {{"value", F::Real, 0, 0.01, 0}};
const StepField kContrastUpF[] = {I("value")};
const StepField kDeNoiseF[] = {I("threshold")};
const StepField kSaturationF[] = {I("saturation")};
const StepField kColorF[] = {{"red", F::Lettered, 'R', 1, -128},
                             {"green", F::Lettered, 'G', 1, -128},
                             {"blue", F::Lettered, 'B', 1, -128}};
const StepField kSharpF[] = {I("value", 1, -128)};
const StepField kResizeF[] = {I("width"), I("height")};
const StepField kRenameF[] = {{"pattern", F::Rest, 0, 1, 0}};
const StepField kConvertF[] = {{"extension", F::Word, 0, 1, 0}};
const StepField kTextF[] = {{"text", F::Rest, 0, 1, 0}};
const StepField kCopyrightF[] = {{"photographer", F::UpToBar, 0, 1, 0}, {"editor", F::Rest, 0, 1, 0}};
const StepField kCutF[] = {I("left"), I("top"), I("width"), I("height")};
const StepField kWatermarkF[] = {I("strength"), {"text", F::Rest, 0, 1, 0}};
const StepField kLogoMixF[] = {{"file", F::Quoted, 0, 1, 0}, I("size"), I("hpos"), I("vpos"), I("trans"),
                               I("transparent"), I("key"), I("soft")};
const StepField kWhiteF[] = {{"red", F::Lettered, 'R', 1, 0}, {"green", F::Lettered, 'G', 1, 0},
                             {"blue", F::Lettered, 'B', 1, 0}};
const StepField kZt519F[] = {I("strength")};
const StepField kDatumMixF[] = {I("size"),     I("hpos"),   I("vpos"),  I("trans"),  I("transparent"),
                                I("key"),      I("soft"),   I("colour"), I("withtime"), I("unused"),
                                {"font", F::Quoted, 0, 1, 0}, I("bold"), I("italic"), I("underline")};
const StepField kChannelSharpF[] = {I("value", 1, -128), I("red"), I("green"), I("blue")};
const StepField kTextMixF[] = {I("size"),   I("hpos"),  I("vpos"),  I("trans"), I("transparent"),
                               I("key"),    I("soft"),  I("colour"), I("unused"),
                               {"text", F::Quoted, 0, 1, 0}, {"font", F::Quoted, 0, 1, 0},
                               I("bold"),   I("italic"), I("underline")};
const StepField kStuckF[] = {{"path", F::Quoted, 0, 1, 0}};
const StepField kDarkLightF[] = {I("black"), I("white")};
const StepField kMaskingF[] = {I("value"), I("black"), I("white")};
const StepField kLongestF[] = {{"length", F::Real, 0, 1, 0}};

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

std::string CFormat(const char* format, auto value) {
  char buf[64];
  locale_t c = newlocale(LC_NUMERIC_MASK, "C", nullptr);
  locale_t old = uselocale(c);
  std::snprintf(buf, sizeof buf, format, value);
  uselocale(old);
  freelocale(c);
  return buf;
}

std::string ArgText(const StepField& f, const StepArg& arg) {
  std::string text;
  if (const int* i = std::get_if<int>(&arg))
    text = CFormat("%d", *i);
  else if (const double* d = std::get_if<double>(&arg))
    text = f.form == F::Real ? CFormat("%.2f", *d) : CFormat("%d", int(*d));
  else
    text = std::get<std::string>(arg);
  if (f.form == F::Lettered) return std::string(1, f.letter) + text;
  if (f.form == F::Quoted) return "\"" + text + "\"";
  return text;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

void SkipBlanks(std::string_view s, size_t& at) {
  while (at < s.size() && IsBlank(s[at])) ++at;
}

// A decimal number at the front of s (strtol/strtod rules, C locale).
void ReadNumber(std::string_view s, StepValue& v) {
  const std::string piece(s.substr(0, 64));
  v.num = int(std::strtol(piece.c_str(), nullptr, 10));
  locale_t c = newlocale(LC_NUMERIC_MASK, "C", nullptr);
  v.real = strtod_l(piece.c_str(), nullptr, c);
  freelocale(c);
}
}  // namespace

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

std::string FormatStep(int code, const std::vector<StepArg>& args) {
  const StepDef* def = FindStepDef(code);
  if (!def) return {};
  std::string text = StepName(code);
  for (size_t i = 0; i < def->fields.size() && i < args.size(); ++i) {
    const bool afterBar = i > 0 && def->fields[i - 1].form == F::UpToBar;
    const std::string piece = ArgText(def->fields[i], args[i]);
    if (def->fields[i].form == F::Word && piece.empty()) continue;
    text += afterBar ? "|" : " ";
    text += piece;
  }
  return text + def->suffix;
}

std::vector<StepValue> ParseStep(int code, std::string_view text) {
  const StepDef* def = FindStepDef(code);
  if (!def) return {};
  std::vector<StepValue> out(def->fields.size());
  size_t at = 0;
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
    if (at >= text.size()) break;
    switch (f.form) {
      case F::Lettered:
        ++at;
        [[fallthrough]];
      case F::Int:
      case F::Real: {
        size_t end = at;
        while (end < text.size() && !IsBlank(text[end])) ++end;
        v.text = std::string(text.substr(at, end - at));
        ReadNumber(text.substr(at), v);
        at = end;
        break;
      }
      case F::Word: {
        size_t end = at;
        while (end < text.size() && !IsBlank(text[end])) ++end;
        v.text = std::string(text.substr(at, end - at));
        at = end;
        break;
      }
      case F::Quoted: {
        if (text[at] != '"') break;
        const size_t end = text.find('"', at + 1);
        const size_t stop = end == std::string_view::npos ? text.size() : end;
        v.text = std::string(text.substr(at + 1, stop - at - 1));
        at = end == std::string_view::npos ? text.size() : end + 1;
        break;
      }
      case F::UpToBar: {
        const size_t end = text.find('|', at);
        const size_t stop = end == std::string_view::npos ? text.size() : end;
        v.text = std::string(text.substr(at, stop - at));
        at = end == std::string_view::npos ? text.size() : end + 1;
        break;
      }
      case F::Rest:
        v.text = std::string(text.substr(at));
        at = text.size();
        break;
    }
    if (f.form == F::Word || f.form == F::Quoted || f.form == F::UpToBar || f.form == F::Rest) ReadNumber(v.text, v);
  }
  return out;
}
