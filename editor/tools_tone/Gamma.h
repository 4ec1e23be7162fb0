#pragma once
// Gamma correction: mode 0 gamma (value / 100), 1 darken and 2 lighten by
// the weight ((value - 20) * 256) / 480. The same engine serves the
// dialog's preview, the command worker, steps and scripts.
#include <memory>

#include "editor/shell/ToolParams.h"

struct GammaValues {
  int value = 100;  // 20..500
  int mode = 0;     // 0 gamma, 1 darken, 2 lighten
};

extern const CToolDecl<GammaValues> kGamma;

// 0..256 for values 20..500, integer division.
inline int GammaWeight(int value) { return ((value - 20) * 256) / 480; }

// A new image: src through the mode's operation on the whole image; null
// on failure. Every mode other than 0 and 1 lightens.
std::unique_ptr<CDib> ApplyGamma(CDib24Work& ops, CDib& src, const GammaValues& values);
