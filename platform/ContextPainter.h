#pragma once
// Shapes drawn on the section selected into a memory context (or on a
// section directly), in picture coordinates (row 0 at the top whatever the
// row order). 24- and 32-bit pixels get the colour itself (the fourth byte of
// a 32-bit pixel is kept); for 1, 4 and 8 bits the colour maps to the nearest
// colour-table entry (the first one of equal distance). 16-bit sections are
// not drawn on. Every call returns false when there is no such section.
// No Qt here.
#include "platform/BitmapTypes.h"
#include "platform/GeomTypes.h"

namespace plat {

class DrawContext;
class Region;

struct PenBrush {
  ColorRef brush = 0;
  bool brushOn = true;  // false = hollow brush
  ColorRef pen = 0;
  int penWidth = 1;
  bool penOn = true;  // false = null pen
};

// A polygon (closed implicitly) filled by the alternate (even-odd) rule with
// the brush and outlined with the pen, as the system's Polygon call draws.
bool DrawPolygon(DrawContext* dc, const Point* pts, int n, const PenBrush& pb);
bool DrawPolygon(HSection section, const Point* pts, int n, const PenBrush& pb);

// Every pixel of the region in the colour.
bool FillRegion(DrawContext* dc, const Region& rgn, ColorRef color);
bool FillRegion(HSection section, const Region& rgn, ColorRef color);

// A border w pixels wide and h pixels high along the inside of the region's
// outline.
bool FrameRegion(DrawContext* dc, const Region& rgn, ColorRef color, int w, int h);
bool FrameRegion(HSection section, const Region& rgn, ColorRef color, int w, int h);

}  // namespace plat
