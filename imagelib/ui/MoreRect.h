#pragma once
// A rectangle with operations.
#include "platform/GeomTypes.h"

class CMoreRect : public plat::Rect {
 public:
  CMoreRect() : plat::Rect{0, 0, 0, 0} {}
  CMoreRect(int l, int t, int r, int b) : plat::Rect{l, t, r, b} {}
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  // factor = the larger of this width / r's width and this height / r's
  // height; every coordinate of r is multiplied by it and rounded. 0 when r
  // has no width or height (r unchanged).
  double ScaleInto(plat::Rect* r) const;
};
