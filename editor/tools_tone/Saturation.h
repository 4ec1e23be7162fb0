#pragma once
// Saturation through the colour matrix: factor saturation / 100 around the
// weighted grey (0 grey, -100 complementary colours).
#include <memory>

#include "editor/shell/ToolParams.h"

struct SaturationValues {
  int saturation = 100;  // -400..400
};

extern const CToolDecl<SaturationValues> kSaturation;

std::unique_ptr<CDib> ApplySaturation(CDib24Work& ops, CDib& src, const SaturationValues& values);
