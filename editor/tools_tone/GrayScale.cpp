/*
 * Turns colour into grey by handing three weights, stored as thousandths, to a colour matrix as
 * fractions. The slot table binds the stored settings to the value fields, and the tool
 * declaration joins that table with the apply function. RebalanceGray is the separate step for
 * interactive changes: it expects the moved weight to be written already and adjusts the other
 * two.
 */
#include "editor/tools_tone/GrayScale.h"

#include <algorithm>

#include "editor/view/ColorMatrix.h"

namespace {
// Ranges are wider than the sliders: a weight that absorbs a fixed one's
// difference may go negative.
const ToolSlot<GrayScaleValues> kGrayScaleSlots[] = {
    {{"red", "BlackWhiteR", -1000, 1000, 309, "1/1000", KeepRule::WithSaveSettings}, &GrayScaleValues::red},
    {{"green", "BlackWhiteG", -1000, 1000, 609, "1/1000", KeepRule::WithSaveSettings}, &GrayScaleValues::green},
    {{"blue", "BlackWhiteB", -1000, 1000, 82, "1/1000", KeepRule::WithSaveSettings}, &GrayScaleValues::blue},
};

int& Weight(GrayScaleValues& v, int i) { return i == 0 ? v.red : i == 1 ? v.green : v.blue; }
}  // namespace

std::unique_ptr<CDib> ApplyGrayScale(CDib24Work&, CDib& src, const GrayScaleValues& v) {
  return CColorMatrixWork().GrayWeighted(src, float(v.red * 0.001), float(v.green * 0.001), float(v.blue * 0.001),
                                         nullptr);
}

void RebalanceGray(GrayScaleValues& v, int moved, int delta, int fixed) {
  const int fi = moved == 0 ? 1 : 0;
  const int si = moved == 2 ? 1 : 2;
  int& m = Weight(v, moved);
  int& f = Weight(v, fi);
  int& s = Weight(v, si);
  if (fixed == fi) {
    s = 1000 - m - f;
    return;
  }
  if (fixed == si) {
    f = 1000 - m - s;
    return;
  }
  // With neither of the other weights held, both take half the change: red going from 309 to 409
  // gives green 559 and blue 32.
  f -= delta / 2;
  s -= delta / 2;
  if (f > 1000) {
    s -= f - 1000;
    f = 1000;
  } else if (f < 0) {
    s += f;
    f = 0;
  }
  s = std::clamp(s, 0, 1000);
  // Computed last from the other two, so an odd delta lost in halving or a clamped s still ends at
  // a sum of 1000.
  f = 1000 - s - m;
}

const CToolDecl<GrayScaleValues> kGrayScale(CToolInfo("BlackWhite", 1110, true, 534, ToolInstall::TakeOver,
                                                      ToolEnd::Refresh, true, -1, ""),
                                            kGrayScaleSlots, &ApplyGrayScale);
