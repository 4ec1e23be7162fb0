#pragma once
// The 64-sample rotation of 24-bit images: result pixel (x, y) averages an
// 8 x 8 grid of source samples an eighth of a pixel apart, samples outside
// the source taking the background. A scalar kernel and an AVX2 kernel
// (chosen at run time when the processor has it) give the same bytes.
#include <cstdint>

#include "imagelib/ops/PixelRows.h"

namespace rastel {

struct SmoothRotation {
  PixelRows src;
  int W = 0, H = 0;       // result size
  int cx = 0, cy = 0;     // source centre
  double c = 0, sn = 0;   // cosine and sine of the turn
  int64_t C = 0, S = 0;   // the same in 16.16 fixed point
  int bg[3] = {0, 0, 0};  // background blue, green, red
  bool fixedPoint = false;

  // Result pixels x0..x1-1 of row y into out (3 bytes a pixel); x1 - x0 <= 64.
  void Pixels(int y, int x0, int x1, uint8_t* out) const;
  void ScalarPixels(int y, int x0, int x1, uint8_t* out) const;
  // False (and nothing written) when the vector kernel can't serve this image.
  bool VectorPixels(int y, int x0, int x1, uint8_t* out) const;
};

// Whether Pixels may take the vector kernel (default: when the processor
// supports it). Tests switch it off to compare the two kernels.
void UseVectorKernels(bool on);
bool VectorKernelsAvailable();

}  // namespace rastel
