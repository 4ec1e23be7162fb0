#pragma once
// The pincushion tool: one value 0..344 (172 neutral) for the percentage
// 100 + (value - 172) / 32 that the middle of the top edge keeps of its
// distance from the centre; the lens engine corrects with the coefficient
// of that percentage. The dialog's model adds the slider (position 344 -
// value), the typed text, the grid, the calibration names and the keys
// written at every close.
#include <memory>
#include <string>
#include <vector>

#include "editor/shell/ToolParams.h"
#include "editor/tools_tone/LensCalibration.h"

struct PinCushionValues {
  int value = 172;
  int autoCut = 0;  // "PAutoCut": the result cut to its inner rectangle (not a parameter)
};

extern const CToolDecl<PinCushionValues> kPinCushion;

double PinCushionPercent(int value);
// The correction of the whole image; null on failure.
std::unique_ptr<CDib> ApplyPinCushion(CDib24Work& ops, CDib& src, const PinCushionValues& values);
// Inverts the grid of 32-pixel cells (centred, shifted by ox, oy) in a
// 24-bit image; crossings are inverted twice.
void DrawNotGrid(CDib& image, int ox, int oy);

class CGetPinCushionModel {
 public:
  static constexpr int kMax = 344, kNeutral = 172;

  // "PinCushion" with "SaveSettings", else neutral.
  void Load(const CToolSettings& settings);
  // The value key at OK (only with "SaveSettings").
  bool SaveValue(CToolSettings& settings) const;
  // At every close: "PinCushionRaster", "CalFile", "CCalFile"; false when a
  // key could not be written.
  bool SaveClose(plat::SettingsStore& store) const;

  int SliderPos() const { return kMax - values.value; }
  void OnSlider(int pos);
  // The typed text, taken only when value - 172 stays in -172..172.
  bool OnEdit(const std::string& text);
  void Reset() { values.value = kNeutral; }
  std::string EditText() const;

  // The preview: the correction of source by the value, the grid when
  // raster is set (ox, oy: the preview's Ctrl offset).
  std::unique_ptr<CDib> Render(const CDib& source, int ox, int oy) const;

  // The names of "*.<ext>" in folder without folder and extension, sorted.
  static std::vector<std::string> CalibrationNames(const std::string& folder, const char* ext);

  PinCushionValues values;
  bool raster = false;
  std::string curveName, tableName;
};

// The automatic buttons: the lens coefficient (withColor: the three channel
// coefficients) of the focal length; null when the calibration has none.
std::unique_ptr<CDib> AutoLensCorrect(const CDib& image, const CLensCalibration& cal, double focal, bool withColor,
                                      int autoCut);
