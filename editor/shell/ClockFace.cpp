#include "editor/shell/ClockFace.h"

#include <algorithm>
#include <cmath>

void CClockFace::Layout(int width, int height) {
  centerX = radiusX = width / 2;
  centerY = radiusY = height / 2;
  tickSize = std::max(2, std::min(radiusX, radiusY) / 20);
}

plat::Point CClockFace::PointAt(double k, double f) const {
  const double a = (k - 15.0) * 6.0 * 3.14159265358979323846 / 180.0;
  return {centerX + int(std::lround(std::cos(a) * radiusX * f)),
          centerY + int(std::lround(std::sin(a) * radiusY * f))};
}

void CClockFace::Hand(int k, double length, plat::Point out[4]) const {
  out[0] = PointAt(k + 30, 0.1);
  out[1] = PointAt(k + 15, 0.05);
  out[2] = PointAt(k, length);
  out[3] = PointAt(k - 15, 0.05);
}
