#include "editor/tools_tone/ContrastModel.h"

#include <algorithm>

#include "imagelib/ops/HSV.h"
#include "imagelib/ops/Paint24.h"

namespace {
const ToolField& Field(const char* name) { return *kContrast.Find(name); }
}  // namespace

CValueAxis CContrastModel::Axis(Slider s) {
  if (s == kValue) return {Field("value"), true, 256};
  return {Field(s == kBlack ? "black" : "white"), true, 255};
}

int& CContrastModel::Member(Slider s) {
  return s == kValue ? values.value : s == kBlack ? values.black : values.white;
}

void CContrastModel::Load(const CToolSettings& settings) {
  const ToolField& method = Field("method");
  values = ContrastValues{};
  if (settings.Keeps(method.keep)) {
    values.method = LoadField(method, settings);
    const ToolField& v = Field("value");
    values.value = ClampField(v, settings.ReadInt(v.key, values.method == 0 ? 100 : 0, v.keep));
    for (Slider s : {kBlack, kWhite}) {
      const ToolField& f = Axis(s).field;
      Member(s) = ClampField(f, settings.ReadInt(f.key, 0, f.keep));
    }
  }
  preDiv = LoadField(kPreDivField, settings);
}

bool CContrastModel::Save(CToolSettings& settings) const {
  const bool ok = kContrast.Save(values, settings);
  return SaveField(kPreDivField, preDiv, settings) && ok;
}

int CContrastModel::Pos(Slider s) const { return Axis(s).Pos(Get(s)); }

std::string CContrastModel::Text(Slider s) const { return Axis(s).Show(Get(s)); }

void CContrastModel::OnSlider(Slider s, int pos) {
  int v = Axis(s).FromPos(pos);
  if (values.method == 2 && s == kBlack) v = std::min(v, values.white - 1);
  if (values.method == 2 && s == kWhite) v = std::max(v, values.black + 1);
  Member(s) = ClampField(Axis(s).field, v);
}

bool CContrastModel::OnEdit(Slider s, const std::string& text) {
  int v = 0;
  if (!ReadEditInt(text, v)) return false;
  const bool ok = s == kValue ? v >= 0 && v <= 256 : s == kBlack ? v >= 0 && v < values.white : v > values.black && v <= 255;
  if (ok) Member(s) = v;
  return ok;
}

void CContrastModel::Reset() {
  values.value = values.method == 0 ? 100 : 0;
  if (values.method == 2) values.black = values.white = -1;
  if (values.method >= 3) values.black = values.white = 0;
}

void CContrastModel::SetMethod(int method) {
  values.method = ClampField(Field("method"), method);
  Reset();
}

bool CContrastModel::OnPickedBrightness(int v) {
  if (values.method != 2) return false;
  if (v >= 128)
    values.white = v;
  else
    values.black = v;
  return true;
}

int CContrastModel::PickBrightness(CDib& image, int x, int y) {
  CPaint24 p;
  if (image.Bits() != 24 || !p.Init(image)) return -1;
  int r = 0, g = 0, b = 0;
  for (int j = -1; j <= 1; ++j)
    for (int i = -1; i <= 1; ++i) {
      const plat::ColorRef c = p.GetClipPixel(x + i, y + j);
      r += c & 0xFF;
      g += (c >> 8) & 0xFF;
      b += (c >> 16) & 0xFF;
    }
  return RGB2HSV(plat::ColorRef((r / 9) | ((g / 9) << 8) | ((b / 9) << 16))).value;
}
