#include "imagelib/ops/Vect.h"

#include <cmath>

double CVect::Dist(const CVect& v) const {
  double dx = v.x - x, dy = v.y - y;
  return std::sqrt(dx * dx + dy * dy);
}

void CVect::Unit() {
  double len = std::sqrt(x * x + y * y);
  if (len != 0) {
    x /= len;
    y /= len;
  }
}

double CVect::Angle(const CVect& v) const {
  // (Anti)parallel vectors: the unit vectors' dot product may miss +-1 by
  // a rounding step, which acos turns into an angle off by 1e-8.
  if (Cross(v) == 0 && (x != 0 || y != 0) && (v.x != 0 || v.y != 0)) return Dot(v) < 0 ? 3.141592653589793 : 0.0;
  CVect a(*this), b(v);
  a.Unit();
  b.Unit();
  double d = a.Dot(b);
  // Rounding can push the dot product of (anti)parallel unit vectors just
  // past +-1, where acos has no value.
  if (d < -1) d = -1;
  if (d > 1) d = 1;
  double c = a.Cross(b);
  return c >= 0 ? std::acos(d) : 6.283185307179586 - std::acos(d);
}

void CVect::Rotate(double a) {
  double c = std::cos(a), s = std::sin(a);
  double nx = c * x - s * y;
  double ny = s * x + c * y;
  x = nx;
  y = ny;
}
