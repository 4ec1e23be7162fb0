/*
 * Steps along the longer axis and blends three pixels per step by their distance from the ideal
 * line, switching colour every third step.
 */
#include "editor/tools_retouch/DashLinePaint24.h"

#include <cmath>
#include <cstdlib>

void CDashLinePaint24::DashLine(int x1, int y1, int x2, int y2, plat::ColorRef colour1, plat::ColorRef colour2) {
  const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  const bool xMajor = dx >= dy;
  const int major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
  // Equal end points would make the square root below zero and the division invalid.
  if (major == 0) return;
  const int sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
  const double inv = 1.0 / (2.0 * std::sqrt(double(dx) * dx + double(dy) * dy));
  // Distance of a neighbour when the line passes through the pixel centre: dx 3, dy 4 gives 2 * 4
  // / (2 * 5) = 0.8.
  const double across = 2.0 * major * inv;
  // The neighbour across the line: one step along the minor axis.
  const int nx = xMajor ? 0 : sx, ny = xMajor ? sy : 0;
  long long d = 2LL * minor - major;
  double D = 0;
  int x = x1, y = y1;
  for (int i = 0; i < major; ++i) {
    const plat::ColorRef c = (i / 3) % 2 == 0 ? colour1 : colour2;
    IntensifyPixel(x, y, D * inv, c);
    IntensifyPixel(x + nx, y + ny, across - D * inv, c);
    IntensifyPixel(x - nx, y - ny, across + D * inv, c);
    if (d < 0) {
      // D needs the old d, so it is taken before d advances.
      D = double(d + major);
      d += 2LL * minor;
    } else {
      D = double(d - major);
      d += 2LL * (minor - major);
      if (xMajor)
        y += sy;
      else
        x += sx;
    }
    if (xMajor)
      x += sx;
    else
      y += sy;
  }
}
