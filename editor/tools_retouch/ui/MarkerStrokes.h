#pragma once
// The marker's hard-edged strokes with QPainter, antialiasing off, on the
// image's pixel memory (a bottom-up image through a top-down copy): round
// caps and joins for wide pens, one-pixel lines for width 1.
#include "editor/tools_retouch/MarkerPainter.h"

class CQtMarkerStrokes : public IMarkerStrokes {
 public:
  bool Polygon(CDib& image, const CPoly2D& points, plat::ColorRef colour) override;
  bool Line(CDib& image, plat::Point a, plat::Point b, int width, plat::ColorRef colour) override;
  bool Ellipse(CDib& image, const plat::Rect& rect, int width, plat::ColorRef colour) override;
  bool Polyline(CDib& image, const CPoly2D& points, int width, plat::ColorRef colour) override;
};
