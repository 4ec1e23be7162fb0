#pragma once
// The colour-border measuring tool without its widgets: from the image's
// lens coefficient k0 it tunes green and blue against red (sliders 0..3500,
// 500 neutral, 5e-7 per step), measures the mean HSV value of the corrected
// visible region at each rendering and writes the ".crf" file.
#include <memory>
#include <string>

#include "editor/tools_tone/SaumFile.h"
#include "imagelib/ops/Dib24Work.h"
#include "platform/GeomTypes.h"

class CLensCalibration;

// The mean of the largest channel over a 24-bit image's pixels (0 for none).
double GetMeanBrightness(const CDib& image);

class CSaumModel {
 public:
  static constexpr int kMax = 3500, kNeutral = 500;

  // k0 from the focal length; false (the dialog ends) when it is 0.
  bool Start(const CLensCalibration& cal, double focal);

  // A slider position: the value 3500 - pos and its coefficient.
  void OnGreenSlider(int pos);
  void OnBlueSlider(int pos);
  std::string GreenText() const;  // "%d" of value - 500
  std::string BlueText() const;
  std::string BrightnessText() const;  // "%.3f"

  // The corrected region of image; brightness measured, the previous one
  // kept. Null on failure (both brightness values stay).
  std::unique_ptr<CDib> RenderPreview(const CDib& image, const plat::Rect& region);
  // Green when the last rendering was not brighter than the one before.
  bool Improved() const { return brightness <= previous; }

  SaumRecord Record() const { return {focal, red, green, blue}; }

  int greenValue = kNeutral, blueValue = kNeutral;
  double k0 = 0, red = 0, green = 0, blue = 0;
  double brightness = 0, previous = 0;
  double focal = 0;
};
