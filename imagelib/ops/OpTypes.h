#pragma once
// Small value types shared by the pixel operations and drawing surfaces.
#include <cstdint>

#include "platform/GeomTypes.h"

// A rectangle in pixels: left and top inclusive, right and bottom exclusive,
// row 0 at the top of the picture. The platform's rectangle, so geometry,
// drawing surfaces, regions and operations pass the same type.
using RECT = plat::Rect;

// A 3x3 kernel of nine weights in row order (the row above the pixel first,
// left to right). The weight sum is the divisor; 0 = no division.
struct IMat3 {
  int32_t m[9];
};
