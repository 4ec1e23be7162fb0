#pragma once
// The marker's shapes without their widgets: the settings ("Marker*" in
// "Options", kept always), the four painters over a 24-bit image (smooth
// through CPaint24, otherwise hard-edged QPainter strokes without
// antialiasing) and the step that draws one shape into the document: the
// working rectangle clipped to the image, its copy, the undo entry (the
// whole image when the rectangle is as wide or as high as the image, else
// the clipped rectangle), the write-back. Coordinates are image pixels,
// row 0 at the top.
#include "editor/shell/ToolParams.h"
#include "imagelib/core/Dib.h"
#include "imagelib/ops/Poly2D.h"
#include "platform/GeomTypes.h"

class CImageDocument;

struct MarkerValues {
  int left = 0, top = 0;  // dialog position, screen pixels
  int type = 0;           // 0 arrow, 1 double arrow, 2 circle, 3 square
  int line = 0;           // 0..7: width 2 * line + 1
  int smooth = 1;         // "Antialias"
  int colour = 0;         // 0x00BBGGRR
};

extern const CToolDecl<MarkerValues> kMarker;

namespace marker {
enum Type { kArrow = 0, kDoubleArrow, kCircle, kSquare };
inline int LineWidth(int line) { return 2 * line + 1; }
}  // namespace marker

// The head of an arrow with its tip at tip pointing from end, in pixels
// (three points), and the middle of its base, where the shaft starts.
struct ArrowHead {
  CPoly2D points;
  plat::Point base{0, 0};
};
ArrowHead MakeArrowHead(plat::Point tip, plat::Point end, int width);

// The hard-edged strokes (no antialiasing) the painters use when smooth is
// off; the program's implementation paints with QPainter (ui/MarkerStrokes).
class IMarkerStrokes {
 public:
  virtual ~IMarkerStrokes() = default;
  // Filled, with a one-pixel outline of the same colour.
  virtual bool Polygon(CDib& image, const CPoly2D& points, plat::ColorRef colour) = 0;
  virtual bool Line(CDib& image, plat::Point a, plat::Point b, int width, plat::ColorRef colour) = 0;
  // The outline of the ellipse inscribed in rect.
  virtual bool Ellipse(CDib& image, const plat::Rect& rect, int width, plat::ColorRef colour) = 0;
  // Through the points in order (not closed unless the last repeats the first).
  virtual bool Polyline(CDib& image, const CPoly2D& points, int width, plat::ColorRef colour) = 0;
};

// How a shape is drawn: colour, width, and the antialiased CPaint24
// operations (smooth) or the hard strokes.
struct MarkerPen {
  plat::ColorRef colour = 0;
  int width = 1;
  bool smooth = true;
  IMarkerStrokes* hard = nullptr;  // needed when smooth is off
};

// The painters; false when the image can't be drawn on (or, not smooth,
// without hard strokes).
bool DrawArrow(CDib& image, plat::Point tip, plat::Point end, const MarkerPen& pen);
bool DrawDoubleArrow(CDib& image, plat::Point a, plat::Point b, const MarkerPen& pen);
bool DrawCircle(CDib& image, const plat::Rect& rect, const MarkerPen& pen);
bool DrawSquare(CDib& image, const plat::Rect& rect, const MarkerPen& pen);
// The shape of type into image: a and b for arrows, rect for the others.
bool DrawShape(CDib& image, int type, plat::Point a, plat::Point b, const plat::Rect& rect, const MarkerPen& pen);

// The working rectangle of an arrow from a to b: the midpoint grown by
// (width + trunc(distance) + 2) / 2; of a circle or square: the tracked
// rectangle grown by (width + 2) / 2. Not clipped.
plat::Rect ArrowWorkRect(plat::Point a, plat::Point b, int width);
plat::Rect ShapeWorkRect(const plat::Rect& tracked, int width);

// One shape into the document: the shape (points in image pixels) drawn
// relative to the working rectangle r, which is clipped to the image. For
// arrows a and b are the clicks; for circles and squares shape is the
// tracked rectangle. False (no change, no undo entry) for an unknown type,
// a rectangle outside the image or short memory.
bool DrawMarker(CImageDocument& document, const MarkerValues& values, plat::Point a, plat::Point b,
                const plat::Rect& shape, const char* undoText, IMarkerStrokes* hard);
