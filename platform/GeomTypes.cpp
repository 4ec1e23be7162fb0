/*
 * Computes intersections and unions; both operands are read before out is stored, so out may be
 * one of them.
 */
#include "platform/GeomTypes.h"

#include <algorithm>

namespace plat {

int IntersectRects(Rect& out, const Rect& a, const Rect& b) {
  Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  // Rectangles that only touch don't intersect: 0 to 10 and 10 to 20 give left 10 and right 10.
  if (IsEmptyRect(a) || IsEmptyRect(b) || IsEmptyRect(r)) {
    out = Rect{0, 0, 0, 0};
    return 0;
  }
  out = r;
  return 1;
}

int UnionRects(Rect& out, const Rect& a, const Rect& b) {
  bool ea = IsEmptyRect(a), eb = IsEmptyRect(b);
  if (ea && eb) {
    out = Rect{0, 0, 0, 0};
    return 0;
  }
  if (ea) {
    out = b;
  } else if (eb) {
    out = a;
  } else {
    out = Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
               std::max(a.bottom, b.bottom)};
  }
  return 1;
}

}  // namespace plat
