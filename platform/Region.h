#pragma once
// A region: a set of pixels made of rectangles (right and bottom exclusive),
// in picture coordinates. A value type; copies are independent. No Qt here.
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/GeomTypes.h"

namespace plat {

class Region {
 public:
  // Results of Combine, as the system gives them.
  enum : int { kError = 0, kNullRegion = 1, kSimpleRegion = 2, kComplexRegion = 3 };
  enum CombineMode : int { kAnd = 1, kOr = 2, kXor = 3, kDiff = 4, kCopy = 5 };

  Region();
  explicit Region(const Rect& r);
  Region(const Region& other);
  Region& operator=(const Region& other);
  ~Region();

  // The union of the rectangles; empty ones add nothing.
  static Region FromRects(const Rect* rects, size_t n);

  bool IsEmpty() const;
  // The bounding box; all zero for an empty region.
  Rect Box() const;
  // Non-overlapping rectangles covering the region, sorted by top, then left.
  std::vector<Rect> Rects() const;
  bool Contains(int x, int y) const;
  void Offset(int dx, int dy);
  // this = a op b (kCopy: this = a). Returns kNullRegion, kSimpleRegion or
  // kComplexRegion.
  int Combine(const Region& a, const Region& b, CombineMode mode);
  bool operator==(const Region& other) const;

  struct Impl;

 private:
  std::unique_ptr<Impl> d_;
};

}  // namespace plat
