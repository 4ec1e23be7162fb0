#include "editor/tools_tone/SatuSpecModel.h"

#include "imagelib/ops/HSV.h"

CValueAxis CSatuSpecModel::Axis(Slider s) {
  if (s == kSaturation) return {*kSatuSpec.Find("saturation"), true, 400, CValueAxis::Text::Hundredths};
  if (s == kCentre) return {*kSatuSpec.Find("centre"), false, 0};
  return {*kSatuSpec.Find("width"), true, 360};
}

int& CSatuSpecModel::Member(Slider s) {
  return s == kSaturation ? values.saturation : s == kCentre ? values.centre : values.width;
}

void CSatuSpecModel::Load(const CToolSettings& settings) {
  values = kSatuSpec.Load(settings);
  preDiv = LoadField(kPreDivField, settings);
}

bool CSatuSpecModel::Save(CToolSettings& settings) const {
  const bool ok = kSatuSpec.Save(values, settings);
  return SaveField(kPreDivField, preDiv, settings) && ok;
}

void CSatuSpecModel::OnPickedColour(plat::ColorRef colour) {
  values.centre = ClampField(Axis(kCentre).field, (RGB2HSV(colour).hue * 60) >> 13);
}
