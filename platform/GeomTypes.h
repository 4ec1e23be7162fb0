#pragma once
// Integer points, sizes and rectangles in pixels (y grows downwards). A
// rectangle's right and bottom are exclusive. Plain data, no Qt.
#include <cstdint>

namespace plat {

struct Point {
  int32_t x;
  int32_t y;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  int32_t cx;
  int32_t cy;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The system's integer rectangle rules: empty = no area; an empty operand
// adds nothing to a union, an empty intersection is stored as all zero.
// Both return 1 when the result has area.
inline bool IsEmptyRect(const Rect& r) { return r.left >= r.right || r.top >= r.bottom; }
int IntersectRects(Rect& out, const Rect& a, const Rect& b);
int UnionRects(Rect& out, const Rect& a, const Rect& b);

}  // namespace plat
