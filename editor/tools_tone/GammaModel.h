#pragma once
// The gamma dialog without its widgets: the value and mode with the
// slider's inverted position, the rules for typed text, the neutral value,
// the keys read at the start and written at OK.
#include <string>

#include "editor/shell/ToolSettings.h"
#include "editor/tools_tone/Gamma.h"

class CGammaModel {
 public:
  // The value slider's range, from the declaration; its position is
  // SliderBase() - value, so the top end means the largest value.
  static int SliderMin();
  static int SliderMax();
  static int SliderBase() { return SliderMin() + SliderMax(); }

  // Mode always from "GammaMode"; the value from "Gamma" with
  // "SaveSettings", else neutral; "PreDiv" by its own rule.
  void Load(const CToolSettings& settings);
  // false when a key could not be written.
  bool Save(CToolSettings& settings) const;

  int SliderPos() const { return SliderBase() - values.value; }
  void OnSlider(int pos);
  // The typed text: taken (true) only when it gives a value in range.
  bool OnEdit(const std::string& text);
  // Neutral: 100 (gamma 1.00) in mode 0, 20 (weight 0) otherwise.
  void Reset();
  // A mode button: the mode, then the neutral value.
  void SetMode(int mode);
  // "%.2f" of the gamma in mode 0, "%d" of the weight otherwise.
  std::string EditText() const;

  GammaValues values;
  int preDiv = 256;
};
