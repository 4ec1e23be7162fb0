#pragma once
// Small value types shared by the pixel operations and drawing surfaces.
#include <cstdint>

// A rectangle in pixels: left and top inclusive, right and bottom exclusive,
// row 0 at the top of the picture.
struct RECT {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

// A 3x3 kernel of nine weights in row order (the row above the pixel first,
// left to right). The weight sum is the divisor; 0 = no division.
struct IMat3 {
  int32_t m[9];
};
