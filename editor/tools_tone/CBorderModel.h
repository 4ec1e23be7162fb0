#pragma once
// The colour-border tool: one value -2000..2000 (0 neutral), coefficient
// value * 1e-6 for blue and its negative for red, green kept; shown as
// value / 1000 with three decimals, the slider at 2000 - value.
#include <memory>
#include <string>

#include "editor/shell/ToolParams.h"
#include "platform/GeomTypes.h"

class ViewGeometry;

struct CBorderValues {
  int value = 0;
  int autoCut = 0;  // "PAutoCut" (not a parameter)
};

extern const CToolDecl<CBorderValues> kCBorder;

std::unique_ptr<CDib> ApplyCBorder(CDib24Work& ops, CDib& src, const CBorderValues& values);

// The part of the image the view shows: its client rectangle in image
// pixels, clipped to the image.
plat::Rect VisibleImageRect(const ViewGeometry& geometry, int clientWidth, int clientHeight);
// The corrected region of image (red, green, blue coefficients) fitted into
// width x height with the aspect ratio kept; null on failure.
std::unique_ptr<CDib> RenderRegionFitted(CDib24Work& ops, const CDib& image, const double k[3],
                                         const plat::Rect& region, int width, int height);

class CCBorderModel {
 public:
  static constexpr int kRange = 2000;

  void Load(const CToolSettings& settings);
  bool Save(CToolSettings& settings) const { return kCBorder.Save(values, settings); }

  int SliderPos() const { return kRange - values.value; }
  void OnSlider(int pos);
  // The text times 1000, truncated; taken when the slider can show it.
  bool OnEdit(const std::string& text);
  void Reset() { values.value = 0; }
  std::string EditText() const;
  double Coefficient() const { return values.value * 1e-6; }

  CBorderValues values;
};
