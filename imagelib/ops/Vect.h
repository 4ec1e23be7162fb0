#pragma once
// A 2-D vector of two doubles. Angles are in radians. The default vector is
// (1, 1), not (0, 0).
#include "platform/GeomTypes.h"

class CVect {
 public:
  CVect() : x(1), y(1) {}
  CVect(double ax, double ay) : x(ax), y(ay) {}
  CVect(plat::Point p) : x(p.x), y(p.y) {}
  CVect(const CVect& v) = default;
  virtual ~CVect() = default;

  void operator=(const CVect& v) { x = v.x; y = v.y; }
  void operator=(const plat::Point& p) { x = p.x; y = p.y; }
  void operator+=(const CVect& v) { x += v.x; y += v.y; }
  void operator+=(const plat::Point& p) { x += p.x; y += p.y; }
  void operator-=(const CVect& v) { x -= v.x; y -= v.y; }
  void operator-=(const plat::Point& p) { x -= p.x; y -= p.y; }
  void operator*=(double f) { x *= f; y *= f; }
  void operator/=(double d) { double f = 1 / d; x *= f; y *= f; }

  static double Rad(double degrees) { return degrees * 0.017453292519943295; }
  static double Arc(double radians) { return radians * 57.29577951308232; }

  double Dot(const CVect& v) const { return x * v.x + y * v.y; }
  double Cross(const CVect& v) const { return x * v.y - y * v.x; }
  double Dist(const CVect& v) const;
  // Divides by the length; a zero vector stays unchanged.
  void Unit();
  // Angle from this vector to v in 0..2 pi; with y pointing down, a positive
  // cross product means v lies clockwise. Neither vector changes.
  double Angle(const CVect& v) const;
  void Rotate(double a);

  double x;
  double y;
};
