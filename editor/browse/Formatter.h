#pragma once
// The output-format dialog's size arithmetic.
#include "platform/GeomTypes.h"

// (0, 0, rnd(dpi x w x 0.3937...), rnd(h x dpi x 0.3937...)) in pixels for
// a size in centimetres; border adds 0.4 cm to each side length (2 mm on
// each edge).
void GetPixelRect(double widthCm, double heightCm, int dpi, plat::Rect* out, int border);

class CFormatter {
 public:
  static void GetPixelRect(double widthCm, double heightCm, int dpi, plat::Rect* out, int border) {
    ::GetPixelRect(widthCm, heightCm, dpi, out, border);
  }
};
