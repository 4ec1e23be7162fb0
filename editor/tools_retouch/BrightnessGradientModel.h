#pragma once
// The brightness gradient dialog without its widgets: angle, brightness and
// saturation with their inverted slider positions, the typed-text rules,
// the reset, the keys "HArc", "HBright", "HSatu" and "PreDiv", and the
// preview's picture with the direction line.
#include <memory>
#include <string>

#include "editor/shell/ToolSettings.h"
#include "editor/tools_retouch/BrightnessGradient.h"

class CBrightnessGradientModel {
 public:
  void Load(const CToolSettings& settings);
  bool Save(CToolSettings& settings) const;

  // Positions: 360 - angle, 256 - brightness, 256 - saturation.
  int AnglePos() const { return 360 - values.angle; }
  int BrightnessPos() const { return 256 - values.brightness; }
  int SaturationPos() const { return 256 - values.saturation; }
  void OnAngleSlider(int pos);
  void OnBrightnessSlider(int pos);
  void OnSaturationSlider(int pos);
  // Typed texts: the angle as "%d°" or the bare number 0..360, the strengths
  // -256..256; other texts are ignored (false).
  bool OnAngleEdit(const std::string& text);
  bool OnBrightnessEdit(const std::string& text);
  bool OnSaturationEdit(const std::string& text);
  // "0-Position": brightness and saturation 0, the angle stays.
  void Reset();

  std::string AngleText() const;  // "%d°"

  // The gradient of source with the direction line; null on failure.
  std::unique_ptr<CDib> Render(CDib& source) const;

  BrightnessGradientValues values;
  int preDiv = 256;
};
