#pragma once
// Colour adjustment: each channel times its factor / 128 (128 unchanged),
// or the negative image instead.
#include <memory>

#include "editor/shell/ToolParams.h"

struct ColorAdjustValues {
  int red = 128, green = 128, blue = 128;  // 0..256
  int negative = 0;
};

extern const CToolDecl<ColorAdjustValues> kColorAdjust;

std::unique_ptr<CDib> ApplyColorAdjust(CDib24Work& ops, CDib& src, const ColorAdjustValues& values);

// The three factors for the temperature slider's position (3000 + 50 pos
// kelvin) measured against 6550 K: all 128 at position 71.
void TemperatureFactors(int position, int& red, int& green, int& blue);
