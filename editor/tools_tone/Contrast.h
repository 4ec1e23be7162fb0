#pragma once
// Contrast in five methods: 0 linear (value / 100), 1 histogram
// equalisation blended by value / 256, 2 automatic stretch between black
// and white (-1: found from the histogram), 3 shadows/lights with the
// strengths black and white, 4 local contrast with radius value / 6 + 1.
#include <memory>

#include "editor/shell/ToolParams.h"

struct ContrastValues {
  int value = 100;  // 0..256
  int black = -1;   // -1..255
  int white = -1;   // -1..255
  int method = 0;   // 0..4
};

extern const CToolDecl<ContrastValues> kContrast;

// The method on the whole of src; null on failure. Method 2 writes the
// points it used back into values.
std::unique_ptr<CDib> ApplyContrastFound(CDib24Work& ops, CDib& src, ContrastValues& values);
std::unique_ptr<CDib> ApplyContrast(CDib24Work& ops, CDib& src, const ContrastValues& values);
