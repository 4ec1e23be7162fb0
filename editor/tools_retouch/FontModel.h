#pragma once
// The font dialog's values: face, colour, bold, italic, underline and a
// relative size -12..12 set by a slider 0..24 (position - 12).
#include <string>

#include "platform/BitmapTypes.h"

struct FontValues {
  std::string face = "Arial";
  plat::ColorRef colour = 0;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  int size = 0;  // -12..12
};

class CFontModel {
 public:
  static constexpr int kSliderMin = 0, kSliderMax = 24;

  int SliderPos() const { return values.size + 12; }
  // The slider at pos (clamped to its range).
  void OnSlider(int pos);
  // "%d" of the size.
  std::string SizeText() const { return std::to_string(values.size); }

  FontValues values;
};
