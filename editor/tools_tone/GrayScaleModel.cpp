/*
 * Keeps the state behind three weight sliders: a slider move becomes a weight, and RebalanceGray
 * then pulls the other two along. Loading and saving go through the kGrayScale declaration, with
 * preDiv as a separate field.
 */
#include "editor/tools_tone/GrayScaleModel.h"

#include <algorithm>
#include <charconv>

int& CGrayScaleModel::Weight(int c) { return c == 0 ? values.red : c == 1 ? values.green : values.blue; }

void CGrayScaleModel::Load(const CToolSettings& settings) {
  values = kGrayScale.Load(settings);
  preDiv = LoadField(kPreDivField, settings);
}

bool CGrayScaleModel::Save(CToolSettings& settings) const {
  const bool ok = kGrayScale.Save(values, settings);
  // SaveField stands before ok so that preDiv is written even when the weights failed to save.
  return SaveField(kPreDivField, preDiv, settings) && ok;
}

int CGrayScaleModel::Pos(int c) const { return std::clamp(1000 - Weight(c), 0, 1000); }

std::string CGrayScaleModel::Text(int c) const {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, Weight(c) * 0.001, std::chars_format::fixed, 2);
  return std::string(buf, r.ptr);
}

void CGrayScaleModel::OnSlider(int c, int pos) {
  const int now = 1000 - std::clamp(pos, 0, 1000);
  // Taken before the weight is overwritten, since RebalanceGray needs the change as well as the
  // new value.
  const int delta = now - Weight(c);
  Weight(c) = now;
  RebalanceGray(values, c, delta, fixed_);
}

void CGrayScaleModel::SetFixed(int c, bool on) { fixed_ = on ? c : -1; }

void CGrayScaleModel::Reset() { values = GrayScaleValues{}; }
