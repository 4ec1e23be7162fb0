#pragma once
// The colour adjustment dialog without its widgets: three channel factors
// (shown as factor - 128), the common slider (the smallest factor) that
// shifts all three, the colour-temperature slider and the negative switch.
#include <string>

#include "editor/shell/ToolSettings.h"
#include "editor/tools_tone/ColorAdjust.h"
#include "editor/tools_tone/ValueAxis.h"

class CColorAdjustModel {
 public:
  enum Channel { kRed, kGreen, kBlue };
  static constexpr int kNeutralTemperature = 71;  // 6550 K

  void Load(const CToolSettings& settings);
  bool Save(CToolSettings& settings) const;

  static CValueAxis Axis(Channel c);
  static CValueAxis CommonAxis();
  int& Factor(Channel c);
  int Factor(Channel c) const { return const_cast<CColorAdjustModel*>(this)->Factor(c); }

  void OnChannelSlider(Channel c, int pos);
  bool OnChannelEdit(Channel c, const std::string& text);
  void OnCommonSlider(int pos);
  bool OnCommonEdit(const std::string& text);
  void OnTemperature(int position);
  void OnNegative() { values.negative = 1; }
  void Reset();

  ColorAdjustValues values;
  int common = 128;
  int temperature = kNeutralTemperature;
  int preDiv = 256;

 private:
  void ShiftAll(int newCommon);
  void UpdateCommon();
};
