#include "editor/tools_tone/ColorCurves.h"

#include <charconv>
#include <cmath>

#include "editor/shell/ImageHelpers.h"

namespace {
const ToolSlot<CurveValues> kCurveSlots[] = {
    {{"red", "", 0, 1, 1, "", KeepRule::Never}, &CurveValues::red},
    {{"green", "", 0, 1, 1, "", KeepRule::Never}, &CurveValues::green},
    {{"blue", "", 0, 1, 1, "", KeepRule::Never}, &CurveValues::blue},
};

long Rounded(double v) { return std::lround(v); }
}  // namespace

std::unique_ptr<CDib> ApplyColorCurves(CDib24Work&, CDib& src, const CurveValues& v) {
  return ApplyToneCurve(src, v.knots, v.red, v.green, v.blue);
}

const CCurveToolDecl kColorCurves(CToolInfo("ColorCurves", 33002, true, 402, ToolInstall::Copy, ToolEnd::Refresh, false,
                                            -1, ""),
                                  kCurveSlots, &ApplyColorCurves, ToolKnotList{"knots", 0, 255, 3, 0, 255},
                                  &CurveValues::knots);

CurveValues CCurveToolDecl::Defaults() const {
  CurveValues v = CToolDecl::Defaults();
  v.*m_member = CurveValues{}.knots;
  return v;
}

bool CCurveToolDecl::ValidKnots(const std::vector<double>& k) const {
  if (k.size() % 2 != 0 || k.size() < size_t(2 * m_list.minKnots)) return false;
  for (double c : k)
    if (!std::isfinite(c) || c < m_list.lo || c > m_list.hi) return false;
  if (k.front() != m_list.firstX || k[k.size() - 2] != m_list.lastX) return false;
  for (size_t i = 2; i < k.size(); i += 2)
    if (!(k[i] > k[i - 2])) return false;
  return true;
}

std::string FormatCurvePreset(int startLevel, int endLevel, const CurveValues& v) {
  // Appended piece by piece: GCC 12 at -O3 warns falsely on chained operator+.
  std::string s = std::to_string(startLevel);
  for (int n : {endLevel, v.red ? 1 : 0, v.green ? 1 : 0, v.blue ? 1 : 0}) {
    s += ',';
    s += std::to_string(n);
  }
  for (double c : v.knots) {
    s += ',';
    s += std::to_string(Rounded(c));
  }
  return s;
}

CurvePresetFields ParseCurvePreset(const std::string& text) {
  CurvePresetFields out;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t comma = text.find(',', pos);
    if (comma == std::string::npos) comma = text.size();
    const std::string_view field(text.data() + pos, comma - pos);
    pos = comma + 1;
    if (field.empty()) continue;
    int value = 0;
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (ec != std::errc() || end != field.data() + field.size()) break;
    out.numbers.push_back(value);
  }
  return out;
}
