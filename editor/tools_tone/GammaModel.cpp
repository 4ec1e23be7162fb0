#include "editor/tools_tone/GammaModel.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {
const ToolField& ValueField() { return *kGamma.Find("value"); }

// The leading number of text as atof reads it (C locale); 0 without one.
double LeadingNumber(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  const char* first = text.data() + i;
  const char* last = text.data() + text.size();
  if (first < last && *first == '+') ++first;
  double x = 0;
  const auto r = std::from_chars(first, last, x);
  return r.ec == std::errc() ? x : 0.0;
}
}  // namespace

int CGammaModel::SliderMin() { return ValueField().lo; }
int CGammaModel::SliderMax() { return ValueField().hi; }

void CGammaModel::Load(const CToolSettings& settings) {
  values = kGamma.Load(settings);
  if (!settings.Keeps(ValueField().keep)) Reset();
  preDiv = LoadField(kPreDivField, settings);
}

bool CGammaModel::Save(CToolSettings& settings) const {
  const bool ok = kGamma.Save(values, settings);
  return SaveField(kPreDivField, preDiv, settings) && ok;
}

void CGammaModel::OnSlider(int pos) { values.value = ClampField(ValueField(), SliderBase() - pos); }

bool CGammaModel::OnEdit(const std::string& text) {
  const double x = LeadingNumber(text);
  const double v = values.mode == 0 ? std::trunc(x * 100) : 20 + std::trunc(x * 1.875);
  if (!(v >= ValueField().lo && v <= ValueField().hi)) return false;
  values.value = int(v);
  return true;
}

void CGammaModel::Reset() { values.value = values.mode == 0 ? 100 : 20; }

void CGammaModel::SetMode(int mode) {
  values.mode = mode;
  Reset();
}

std::string CGammaModel::EditText() const {
  char buf[32];
  if (values.mode != 0) {
    const auto r = std::to_chars(buf, buf + sizeof buf, GammaWeight(values.value));
    return std::string(buf, r.ptr);
  }
  const auto r = std::to_chars(buf, buf + sizeof buf, values.value * 0.01, std::chars_format::fixed, 2);
  return std::string(buf, r.ptr);
}
