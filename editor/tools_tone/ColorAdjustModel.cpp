#include "editor/tools_tone/ColorAdjustModel.h"

#include <algorithm>

namespace {
const char* const kNames[3] = {"red", "green", "blue"};
const ToolField kCommonField{"common", "", 0, 256, 128, "1/128", KeepRule::Never};
}  // namespace

CValueAxis CColorAdjustModel::Axis(Channel c) {
  return {*kColorAdjust.Find(kNames[c]), true, 256, CValueAxis::Text::Int, -128};
}

CValueAxis CColorAdjustModel::CommonAxis() { return {kCommonField, true, 256}; }

int& CColorAdjustModel::Factor(Channel c) { return c == kRed ? values.red : c == kGreen ? values.green : values.blue; }

void CColorAdjustModel::Load(const CToolSettings& settings) {
  values = kColorAdjust.Load(settings);
  preDiv = LoadField(kPreDivField, settings);
  temperature = kNeutralTemperature;
  UpdateCommon();
}

bool CColorAdjustModel::Save(CToolSettings& settings) const {
  const bool ok = kColorAdjust.Save(values, settings);
  return SaveField(kPreDivField, preDiv, settings) && ok;
}

void CColorAdjustModel::UpdateCommon() { common = std::min({values.red, values.green, values.blue}); }

void CColorAdjustModel::OnChannelSlider(Channel c, int pos) {
  Factor(c) = Axis(c).FromPos(pos);
  UpdateCommon();
  values.negative = 0;
}

bool CColorAdjustModel::OnChannelEdit(Channel c, const std::string& text) {
  values.negative = 0;
  if (!Axis(c).Take(text, Factor(c))) return false;
  UpdateCommon();
  return true;
}

void CColorAdjustModel::ShiftAll(int newCommon) {
  const int d = newCommon - common;
  for (Channel c : {kRed, kGreen, kBlue}) Factor(c) = std::clamp(Factor(c) + d, 0, 255);
  common = newCommon;
  values.negative = 0;
}

void CColorAdjustModel::OnCommonSlider(int pos) { ShiftAll(CommonAxis().FromPos(pos)); }

bool CColorAdjustModel::OnCommonEdit(const std::string& text) {
  int v = common;
  if (!CommonAxis().Take(text, v)) return false;
  ShiftAll(v);
  return true;
}

void CColorAdjustModel::OnTemperature(int position) {
  temperature = std::clamp(position, 0, 256);
  int r, g, b;
  TemperatureFactors(temperature, r, g, b);
  values.red = ClampField(Axis(kRed).field, r);
  values.green = ClampField(Axis(kGreen).field, g);
  values.blue = ClampField(Axis(kBlue).field, b);
  UpdateCommon();
}

void CColorAdjustModel::Reset() {
  values.red = values.green = values.blue = common = 128;
  values.negative = 0;
  temperature = kNeutralTemperature;
}
