#pragma once
// Colour shift: luminance-preserving hue rotation by angle degrees.
#include <memory>

#include "editor/shell/ToolParams.h"

struct HueRotationValues {
  int angle = 0;  // -180..180
};

extern const CToolDecl<HueRotationValues> kHueRotation;

std::unique_ptr<CDib> ApplyHueRotation(CDib24Work& ops, CDib& src, const HueRotationValues& values);
