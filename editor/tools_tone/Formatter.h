#pragma once
// The output-format dialog's size arithmetic.
#include "platform/GeomTypes.h"

class CFormatter {
 public:
  // (0, 0, dpi x width, dpi x height) in pixels for a size in centimetres,
  // rounded; border adds 0.4 cm to each side length.
  static void GetPixelRect(double widthCm, double heightCm, int dpi, plat::Rect* out, int border);
};
