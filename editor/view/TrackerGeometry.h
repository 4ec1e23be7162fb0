#pragma once
// The arithmetic of the selection tracker, in view client coordinates
// unless named otherwise: ratio keeping, nudging, the chord points, the
// 16-pixel grid, the margin, keys C and X, the quadrilateral's corners and
// the dimmed shade.
#include <cstdint>

#include "imagelib/ops/Poly2D.h"
#include "platform/GeomTypes.h"

class ViewGeometry;

// The selection of the last tracking in image pixels (also after Esc).
extern plat::Rect LastSelectionRect;

namespace trackgeom {

constexpr int kMinSize = 8;
constexpr int kHandleSize = 8;
constexpr int kGrid = 16;

plat::Rect Normalized(plat::Rect r);
plat::Rect Inflated(plat::Rect r, int d);
plat::Rect Offset(plat::Rect r, int dx, int dy);
bool Contains(const plat::Rect& outer, const plat::Rect& inner);

// Corner hits 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left: the
// opposite corner stays, the other side follows the ratio, the moving
// corner is held inside the bounds. Other hits leave the rectangle.
void KeepRatio(int hit, plat::Rect& r, double ratio, const plat::Rect& bounds);

// The arrow-key step: each value times the zoom (truncated, 0 becomes the
// value itself), moved by (dx, dy), right and bottom grown by (dw, dh).
// False (rect unchanged) when the result leaves the bounds or is below 8.
// With a ratio (not 0) a size change keeps it: the side the key names
// (width for dw, height for dh) leads, the other follows, and both change,
// the top-left corner staying.
bool Nudge(plat::Rect& r, int dx, int dy, int dw, int dh, double zoom, const plat::Rect& bounds, double ratio);

// The chord points follow a change of the rectangle from old to now (old
// empty: now serves), then stay 4 pixels inside it.
void CarryChordPoints(const plat::Rect& old, const plat::Rect& now, plat::Point& p1, plat::Point& p2);
plat::Point ClampChordPoint(plat::Point p, const plat::Rect& r);

// Image pixels: edges to the nearest multiple of 16, right and bottom at
// most the image size.
plat::Rect SnapToGrid(plat::Rect image, int imageWidth, int imageHeight);
// The same for a rectangle in client coordinates through the view.
plat::Rect SnapToGridOnScreen(const plat::Rect& r, const ViewGeometry& g);

// Pixels of 2 mm at the resolution.
int MarginInset(int dpi);

// Key C: the rectangle centred in the bounds from the centring offset.
plat::Rect CentreRect(const plat::Rect& r, const plat::Rect& bounds, plat::Point offset);
// Key C in quadrilateral mode: halfway between the bounding and inner box.
plat::Rect QuadCentreRect(const CPoly2D& quad);
// Key X: width and height exchanged about the centre; ratio becomes 1/ratio;
// the result clamped to the image and held by KeepRatio(2).
plat::Rect TurnRect(const plat::Rect& r, double& ratio, const ViewGeometry& g, const plat::Rect& bounds);

// Degrees from (previous - p) to (next - p) at vertex i set to p.
double GetVertexAngle(const CPoly2D& quad, int i, int x, int y);
// Vertex i moved to (x, y) keeps the angles at it and its neighbours at
// 180 degrees or more.
bool IsVertexMoveValid(const CPoly2D& quad, int i, int x, int y);

// The dimmed byte: v * 2/3 rounded down.
inline uint8_t Dim(uint8_t v) { return uint8_t((uint64_t(v) * 715827883u) >> 30); }

// The rectangle tracker's hit test (handles inside the rectangle, edge
// handles only on sides longer than 3 handles + 4): 0..7 handles, 8 inside,
// -1 outside.
int HitTest(const plat::Rect& r, plat::Point p);

}  // namespace trackgeom
