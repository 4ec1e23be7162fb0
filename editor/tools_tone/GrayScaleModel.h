#pragma once
// The black-and-white dialog without its widgets: three weights on sliders
// at 1000 - weight, rebalanced to a sum of 1000, at most one fixed.
#include <string>

#include "editor/shell/ToolSettings.h"
#include "editor/tools_tone/GrayScale.h"

class CGrayScaleModel {
 public:
  void Load(const CToolSettings& settings);
  bool Save(CToolSettings& settings) const;

  int& Weight(int channel);
  int Weight(int channel) const { return const_cast<CGrayScaleModel*>(this)->Weight(channel); }
  // Slider position (kept within 0..1000) and "%.2f" text of a weight.
  int Pos(int channel) const;
  std::string Text(int channel) const;
  void OnSlider(int channel, int pos);
  // A fixed button: its state, the other two cleared.
  void SetFixed(int channel, bool on);
  bool Fixed(int channel) const { return fixed_ == channel; }
  void Reset();

  GrayScaleValues values;
  int preDiv = 256;

 private:
  int fixed_ = -1;
};
