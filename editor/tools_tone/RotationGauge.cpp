/*
 * Computes a turned grid and the next angle or offset from values the caller passes in, keeping no
 * state between calls.
 */
#include "editor/tools_tone/RotationGauge.h"

#include <algorithm>
#include <cmath>

#include "imagelib/ops/Vect.h"

namespace gauge {

std::vector<Segment> Segments(const plat::Rect& c, double angle, plat::Point offset) {
  const int cx = (c.left + c.right) / 2, cy = (c.top + c.bottom) / 2;
  const int s = std::max(c.right - c.left, c.bottom - c.top);
  // A longer side of 480 gives h = 320, so 21 positions and 42 lines, spanning a third more than
  // that side.
  const int h = 16 * (s / 24);
  const double a = CVect::Rad(360 - angle), ca = std::cos(a), sa = std::sin(a);
  auto turn = [&](int u, int v) {
    return plat::Point{int(cx + u * ca - v * sa) + offset.x, int(cy + u * sa + v * ca) + offset.y};
  };
  std::vector<Segment> out;
  for (int q = -h; q <= h; q += 32) {
    out.push_back({turn(q, -h), turn(q, h)});
    out.push_back({turn(-h, q), turn(h, q)});
  }
  return out;
}

double Wrap(double a) {
  while (a < 0) a += 360;
  while (a > 360) a -= 360;
  return a;
}

double AngleFromLine(plat::Point p0, plat::Point p1) {
  const CVect up(0, -1), line(p1.x - p0.x, p1.y - p0.y);
  double a = 360 - CVect::Arc(up.Angle(line));
  // Folds a to within 45 degrees of 0 or 360: 100 becomes 10, while 80 becomes -10 and then 350.
  if (a >= 45 && a < 135)
    a -= 90;
  else if (a >= 135 && a < 225)
    a -= 180;
  else if (a >= 225 && a < 315)
    a -= 270;
  while (a < 0) a += 360;
  return a;
}

double DragAngle(double angle, plat::Point prev, plat::Point now, const plat::Rect& c) {
  const int cx = (c.left + c.right) / 2, w = c.right - c.left;
  if (w <= 0) return angle;
  // The centre column gives no turn and the two halves turn opposite ways: at the right edge of a
  // width of 200, moving 20 down takes 10 off.
  return Wrap(angle - double(prev.x - cx) / w * (now.y - prev.y));
}

plat::Point MoveOffset(plat::Point o, plat::Point prev, plat::Point now) {
  // Overshoot is not remembered: 30 plus 10 stops at 32, and 10 back gives 22.
  return {std::clamp(o.x + now.x - prev.x, -kMaxOffset, kMaxOffset),
          std::clamp(o.y + now.y - prev.y, -kMaxOffset, kMaxOffset)};
}

}  // namespace gauge
