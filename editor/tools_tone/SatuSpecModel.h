#pragma once
// The spectral saturation dialog without its widgets: saturation (edit as
// a factor), centre (slider not inverted) and width, the neutral button
// and the centre picked from a preview colour.
#include <string>

#include "editor/shell/ToolSettings.h"
#include "editor/tools_tone/SatuSpec.h"
#include "editor/tools_tone/ValueAxis.h"
#include "platform/BitmapTypes.h"

class CSatuSpecModel {
 public:
  enum Slider { kSaturation, kCentre, kWidth };

  void Load(const CToolSettings& settings);
  bool Save(CToolSettings& settings) const;

  static CValueAxis Axis(Slider s);
  int& Member(Slider s);
  int Pos(Slider s) const { return Axis(s).Pos(const_cast<CSatuSpecModel*>(this)->Member(s)); }
  std::string Text(Slider s) const { return Axis(s).Show(const_cast<CSatuSpecModel*>(this)->Member(s)); }
  void OnSlider(Slider s, int pos) { Member(s) = Axis(s).FromPos(pos); }
  bool OnEdit(Slider s, const std::string& text) { return Axis(s).Take(text, Member(s)); }
  void Neutral() { values.saturation = 100; }
  // The centre from a picked colour (red in the low byte): its hue in degrees.
  void OnPickedColour(plat::ColorRef colour);

  SatuSpecValues values;
  int preDiv = 256;
};
