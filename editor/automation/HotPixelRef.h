#pragma once
// Hot-pixel repair: a copy of a reference image (memory only, one for the
// whole program) and a brightness threshold. Wherever a channel of the
// reference is above the threshold, an image of the same size gets the mean
// of the pixel's eight neighbours.
#include <cstdint>
#include <functional>

#include "imagelib/core/Dib.h"

class CHotPixelRef {
 public:
  // Shows the 256 counts and lets the user pick the threshold; false = cancelled.
  using ThresholdChooser = std::function<bool(const uint32_t* histogram, int& threshold)>;

  static CHotPixelRef& Instance();

  // Takes a 24-bit image as the reference and a threshold from chooser.
  // On failure (also on cancel) no reference is left, not even an earlier one.
  bool Define(CDib& image, const ThresholdChooser& chooser);
  // False (image untouched) when CanApply is false. changed (may be null)
  // gets the number of pixels whose value the correction altered.
  bool Apply(CDib& image, int* changed = nullptr) const;
  // A reference of the image's width and height is there.
  bool CanApply(const CDib& image) const;

  bool HasReference() const { return m_Reference.Bits() != 0; }
  int Threshold() const { return m_nThreshold; }

 private:
  CDib m_Reference;
  int m_nThreshold = 0;
};

// The initial threshold from the two main peaks of the histogram (counts
// summed in pairs): halfway between their positions, 0 without peaks.
int HotPixelThreshold(const uint32_t* histogram);
