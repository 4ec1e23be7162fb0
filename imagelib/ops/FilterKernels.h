#pragma once
// Preset kernels for the 3x3 filters of the operation classes (constant data
// of the library). UnSharp softens: centre weights 12, 8, 4, 2, 1 with every
// other weight 1. Sharp sharpens: centre weights 70, 60, 55, 50, 46, the
// four edge neighbours -10 and the corners 0.
#include "imagelib/ops/OpTypes.h"

extern const IMat3 UnSharp[5];
extern const IMat3 Sharp[5];
