/*
 * Offers hue rotation as a tool: the slot table binds one whole-degree angle to its stored
 * setting, and the apply function passes it to the colour matrix as a float. The declaration ties
 * both together.
 */
#include "editor/tools_tone/HueRotation.h"

#include "editor/view/ColorMatrix.h"

namespace {
const ToolSlot<HueRotationValues> kHueRotationSlots[] = {
    {{"angle", "HueRota", -180, 180, 0, "degree", KeepRule::WithSaveSettings}, &HueRotationValues::angle},
};
}  // namespace

std::unique_ptr<CDib> ApplyHueRotation(CDib24Work&, CDib& src, const HueRotationValues& v) {
  return CColorMatrixWork().HueRotate(src, float(v.angle), nullptr);
}

const CToolDecl<HueRotationValues> kHueRotation(CToolInfo("ColorShift", 32964, true, 415, ToolInstall::TakeOver,
                                                          ToolEnd::Refresh, true, -1, ""),
                                                kHueRotationSlots, &ApplyHueRotation);
