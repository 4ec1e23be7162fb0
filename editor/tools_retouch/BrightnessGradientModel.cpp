/*
 * Holds the dialog's values and converts between slider positions, typed text and stored settings.
 * Sliders clamp to the field's range, while typed text outside it is refused and leaves the value
 * alone. The ranges come from the tool's declaration, so dialog and tool share one set of limits.
 */
#include "editor/tools_retouch/BrightnessGradientModel.h"

#include "editor/tools_retouch/MaskImageModel.h"

namespace {
// The result is dereferenced unchecked, so name must be one of the declared slots.
const ToolField& Field(const char* name) { return *kBrightnessGradient.Find(name); }

// A whole number within the field's range.
bool InRange(const char* field, const std::string& text, int& out) {
  int v = 0;
  const ToolField& f = Field(field);
  if (!ParseWholeNumber(text, v) || v < f.lo || v > f.hi) return false;
  out = v;
  return true;
}
}  // namespace

void CBrightnessGradientModel::Load(const CToolSettings& settings) {
  values = kBrightnessGradient.Load(settings);
  preDiv = LoadField(kPreDivField, settings);
}

bool CBrightnessGradientModel::Save(CToolSettings& settings) const {
  const bool ok = kBrightnessGradient.Save(values, settings);
  // The write stands before "&& ok" so that it still happens when saving the values failed.
  return SaveField(kPreDivField, preDiv, settings) && ok;
}

// Inverted scale: position 0 gives 360 degrees, position 270 gives 90.
void CBrightnessGradientModel::OnAngleSlider(int pos) { values.angle = ClampField(Field("angle"), 360 - pos); }
void CBrightnessGradientModel::OnBrightnessSlider(int pos) {
  values.brightness = ClampField(Field("brightness"), 256 - pos);
}
void CBrightnessGradientModel::OnSaturationSlider(int pos) {
  values.saturation = ClampField(Field("saturation"), 256 - pos);
}

bool CBrightnessGradientModel::OnAngleEdit(const std::string& text) {
  static const std::string kDegree = "\xC2\xB0";
  std::string t = text;
  const size_t end = t.find_last_not_of(" \t");
  // Cuts the two-byte UTF-8 degree sign together with blanks after it, so "45° " is parsed as
  // "45".
  if (end != std::string::npos && end + 1 >= kDegree.size() &&
      t.compare(end + 1 - kDegree.size(), kDegree.size(), kDegree) == 0)
    t.erase(end + 1 - kDegree.size());
  return InRange("angle", t, values.angle);
}
bool CBrightnessGradientModel::OnBrightnessEdit(const std::string& text) {
  return InRange("brightness", text, values.brightness);
}
bool CBrightnessGradientModel::OnSaturationEdit(const std::string& text) {
  return InRange("saturation", text, values.saturation);
}

void CBrightnessGradientModel::Reset() {
  values.brightness = 0;
  values.saturation = 0;
}

std::string CBrightnessGradientModel::AngleText() const { return std::to_string(values.angle) + "\xC2\xB0"; }

std::unique_ptr<CDib> CBrightnessGradientModel::Render(CDib& source) const {
  std::unique_ptr<CDib> out = RenderBrightnessGradient(source, values);
  // The line goes into the new image, so source stays free of it.
  if (out) DrawDirectionLine(*out, values.angle);
  return out;
}
