#pragma once
// A 24-bit drawing surface that also draws antialiased dashed lines (the
// measuring tool's lines): Gupta-Sproull along the major axis, the line
// pixel and its two neighbours across the line blended by their distance,
// the colour changing every three steps. Clipped like every CPaint24 figure.
#include "imagelib/ops/Paint24.h"

class CDashLinePaint24 : public CPaint24 {
 public:
  // From (x1, y1) for max(|dx|, |dy|) steps; the end point is not drawn.
  void DashLine(int x1, int y1, int x2, int y2, plat::ColorRef colour1, plat::ColorRef colour2);
};
