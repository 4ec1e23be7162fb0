#pragma once
// The analog clock's geometry: centre and radii from the control's size,
// the tick size and points on the dial by minute position (0 at the top,
// clockwise on the screen).
#include "platform/GeomTypes.h"

struct CClockFace {
  int centerX = -1, centerY = -1, radiusX = -1, radiusY = -1, tickSize = 0;

  void Layout(int width, int height);
  // The point at minute position k (fractional for the hour hand) and
  // fraction f of the radius.
  plat::Point PointAt(double k, double f) const;
  // The hour hand's position: hour * 5 + minute / 12 (integer division).
  static int HourPosition(int hour, int minute) { return hour * 5 + minute / 12; }
  // The hand's quadrilateral for position k and length (0.8 minute, 0.5 hour).
  void Hand(int k, double length, plat::Point out[4]) const;
};
