#pragma once
// The integer line stepper shared by polygons and drawing surfaces: from
// (x1, y1) towards (x2, y2), e = max(|dx|, |dy|) pixels, the end point not
// included. The first step never moves along the longer axis. f(x, y) is
// called for the start pixel and after every step that moved.
#include <cstdlib>

template <class F>
void StepLine(int x1, int y1, int x2, int y2, F&& f) {
  int dx = x2 - x1, dy = y2 - y1;
  int adx = std::abs(dx), ady = std::abs(dy);
  int e = adx > ady ? adx : ady;
  int sx = dx >= 0 ? 1 : -1, sy = dy >= 0 ? 1 : -1;
  int x = x1, y = y1;
  f(x, y);
  int ex = (e - adx) >> 1, ey = (e - ady) >> 1;
  for (int i = 0; i < e; ++i) {
    bool moved = false;
    ey += ady;
    if (ey > e) {
      y += sy;
      ey -= e;
      moved = true;
    }
    ex += adx;
    if (ex > e) {
      x += sx;
      ex -= e;
      moved = true;
    }
    if (moved) f(x, y);
  }
}
