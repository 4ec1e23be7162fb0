#pragma once
// Black-and-white: every channel becomes the weighted sum of red, green
// and blue with weights in thousandths that add up to 1000.
#include <memory>

#include "editor/shell/ToolParams.h"

struct GrayScaleValues {
  int red = 309, green = 609, blue = 82;
};

extern const CToolDecl<GrayScaleValues> kGrayScale;

std::unique_ptr<CDib> ApplyGrayScale(CDib24Work& ops, CDib& src, const GrayScaleValues& values);

// After weight `moved` (0 red, 1 green, 2 blue) changed by delta: the other
// two keep the sum at 1000; fixed (0..2, or -1) takes no part, the last one
// then absorbs the whole difference, unclamped.
void RebalanceGray(GrayScaleValues& values, int moved, int delta, int fixed);
