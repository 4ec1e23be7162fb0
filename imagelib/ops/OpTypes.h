#pragma once
// Small value types shared by the pixel operations and drawing surfaces.
#include <cstdint>

#include "imagelib/ops/IMat3.h"  // the 3x3 kernel

// A rectangle in pixels: left and top inclusive, right and bottom exclusive,
// row 0 at the top of the picture.
struct RECT {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

