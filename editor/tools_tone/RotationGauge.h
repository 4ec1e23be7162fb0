#pragma once
// The free rotation's arithmetic: the gauge's segments, the angle steps and
// the angle that makes a drawn line vertical or horizontal. Degrees.
#include <vector>

#include "platform/GeomTypes.h"

namespace gauge {

constexpr int kMaxOffset = 32;

struct Segment {
  plat::Point a, b;
  friend bool operator==(const Segment&, const Segment&) = default;
};

// The grid of 32-pixel spacing about the client centre, turned by angle and
// moved by the offset.
std::vector<Segment> Segments(const plat::Rect& client, double angle, plat::Point offset);
// Into 0..360: 360 added while below 0, subtracted while above 360.
double Wrap(double angle);
// The angle that turns the line p0 -> p1 onto the nearer of vertical and
// horizontal.
double AngleFromLine(plat::Point p0, plat::Point p1);
// A mouse drag without Ctrl: angle - (previous x - centre x) / width *
// (new y - previous y), wrapped.
double DragAngle(double angle, plat::Point previous, plat::Point now, const plat::Rect& client);
// The offset moved by the mouse movement, each component within +-32.
plat::Point MoveOffset(plat::Point offset, plat::Point previous, plat::Point now);

}  // namespace gauge
