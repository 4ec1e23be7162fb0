/*
 * Draws arrows, circles and squares into 24-bit images and puts one such shape into the document.
 * DrawMarker computes the area the shape can touch, clips it, copies its pixels and lets DrawShape
 * pick the painter for that copy. The document gets its undo entry and the new pixels only after
 * the painter has succeeded, so a failed stroke leaves it unchanged. Each painter first passes
 * Ready, then uses either the antialiased operations or the strokes in pen.hard. Arrow heads are
 * computed in tenths of a pixel and scaled down just before they are filled.
 */
#include "editor/tools_retouch/MarkerPainter.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "editor/view/ImageDocument.h"
#include "imagelib/ops/Paint24.h"
#include "imagelib/ops/PixelRows.h"
#include "imagelib/ops/Vect.h"

namespace {
constexpr KeepRule kAlways = KeepRule::Always;
// The dialog position has no limits because screen coordinates can be negative with several
// monitors. "MarkerLine" stores the index, not the width: 0..7 stands for widths 1..15.
const ToolSlot<MarkerValues> kMarkerSlots[] = {
    {{"left", "MarkerLeft", INT_MIN, INT_MAX, 0, "", kAlways}, &MarkerValues::left},
    {{"top", "MarkerTop", INT_MIN, INT_MAX, 0, "", kAlways}, &MarkerValues::top},
    {{"type", "MarkerType", 0, 3, 0, "", kAlways}, &MarkerValues::type},
    {{"line", "MarkerLine", 0, 7, 0, "", kAlways}, &MarkerValues::line},
    {{"smooth", "MarkerSmooth", 0, 1, 1, "", kAlways}, &MarkerValues::smooth},
    {{"colour", "MarkerColor", 0, 0xFFFFFF, 0, "", kAlways}, &MarkerValues::colour},
};

// Turns tenths back into whole pixels, rounding to the nearest: 24 gives 2 and 26 gives 3.
int Round01(int v) { return int(v * 0.1 + 0.5); }

// The head at ten times the resolution.
CPoly2D HeadTimesTen(plat::Point tip, plat::Point end, int w) {
  CPoly2D head;
  // The tip is point 0 and the base corners are points 1 and 2; BaseMiddle and the offsets rely on
  // that order. In pixels the head is 4 * w wide and 3 * w long, so width 3 gives 12 by 9.
  head.Add({0, 0});
  head.Add({-20 * w, 30 * w});
  head.Add({20 * w, 30 * w});
  // The unturned head has its base in direction (0, 1) from the tip, so the angle from there to
  // the line's direction turns the base towards end.
  const double angle = CVect::Arc(CVect(0, 1).Angle(CVect(end.x - tip.x, end.y - tip.y)));
  head.Rotate(angle);
  // Brings the tip back to the origin after the turn, so that the next offset puts it exactly on
  // the clicked point.
  head.Offset(-head[0].x, -head[0].y);
  head.Offset(10 * tip.x, 10 * tip.y);
  return head;
}

plat::Point BaseMiddle(const CPoly2D& tenfold) {
  return {Round01((tenfold[1].x + tenfold[2].x) / 2), Round01((tenfold[1].y + tenfold[2].y) / 2)};
}

// The head is taken by value: scaling it here leaves the caller's tenfold points intact, and
// BaseMiddle still needs those for the shaft.
bool FillHead(CPaint24& paint, CDib& image, CPoly2D head, const MarkerPen& pen) {
  head.Scale(0.1, 0.1);
  if (pen.smooth) {
    paint.SmoothFillPoly(head, pen.colour, 1);
    return true;
  }
  return pen.hard->Polygon(image, head, pen.colour);
}

bool Shaft(CPaint24& paint, CDib& image, plat::Point a, plat::Point b, const MarkerPen& pen) {
  if (pen.smooth) {
    paint.SmoothLine(a.x, a.y, b.x, b.y, pen.colour, pen.width);
    return true;
  }
  return pen.hard->Line(image, a, b, pen.width, pen.colour);
}

// Init runs for hard strokes too, so an unusable image is refused in both modes. After this check
// the painters may use pen.hard without testing it again.
bool Ready(CPaint24& paint, CDib& image, const MarkerPen& pen) {
  return paint.Init(image) && (pen.smooth || pen.hard);
}
}  // namespace

// No mixing function is given: the shapes depend on clicks and are drawn through DrawMarker.
const CToolDecl<MarkerValues> kMarker(CToolInfo("Marker", 33115, false, 501, ToolInstall::Copy, ToolEnd::Refresh,
                                                false, -1, ""),
                                      kMarkerSlots, nullptr);

ArrowHead MakeArrowHead(plat::Point tip, plat::Point end, int width) {
  ArrowHead h;
  h.points = HeadTimesTen(tip, end, width);
  // The base has to be taken before scaling, as BaseMiddle expects tenths.
  h.base = BaseMiddle(h.points);
  h.points.Scale(0.1, 0.1);
  return h;
}

bool DrawArrow(CDib& image, plat::Point tip, plat::Point end, const MarkerPen& pen) {
  CPaint24 paint;
  if (!Ready(paint, image, pen)) return false;
  const CPoly2D head = HeadTimesTen(tip, end, pen.width);
  // The shaft starts at the middle of the base; started at the tip, a wide line would blunt the
  // point.
  return FillHead(paint, image, head, pen) && Shaft(paint, image, BaseMiddle(head), end, pen);
}

bool DrawDoubleArrow(CDib& image, plat::Point a, plat::Point b, const MarkerPen& pen) {
  CPaint24 paint;
  if (!Ready(paint, image, pen)) return false;
  const CPoly2D first = HeadTimesTen(a, b, pen.width);
  CPoly2D second(first);
  // The second head is the first one turned by half a circle. Its tip goes to the origin first, so
  // the turn leaves it there and the last offset lands it on b.
  second.Offset(-second[0].x, -second[0].y);
  second.Rotate(180);
  second.Offset(10 * b.x, 10 * b.y);
  return FillHead(paint, image, first, pen) && FillHead(paint, image, second, pen) &&
         Shaft(paint, image, BaseMiddle(first), BaseMiddle(second), pen);
}

bool DrawCircle(CDib& image, const plat::Rect& r, const MarkerPen& pen) {
  CPaint24 paint;
  if (!Ready(paint, image, pen)) return false;
  if (pen.smooth) return paint.SmoothArc(r.left, r.top, r.right, r.bottom, 0, 0, 0, 0, pen.colour, pen.width) != 0;
  return pen.hard->Ellipse(image, r, pen.width, pen.colour);
}

bool DrawSquare(CDib& image, const plat::Rect& r, const MarkerPen& pen) {
  CPaint24 paint;
  if (!Ready(paint, image, pen)) return false;
  CPoly2D corners;
  corners.Add({r.left, r.top});
  // right and bottom lie just outside the rectangle, so the corners are one less: 10..20 is drawn
  // from 10 to 19.
  corners.Add({r.right - 1, r.top});
  corners.Add({r.right - 1, r.bottom - 1});
  corners.Add({r.left, r.bottom - 1});
  if (pen.smooth) {
    paint.SmoothLinePoly(corners, pen.colour, pen.width);
    return true;
  }
  // A hard polyline isn't closed by itself, so the first corner is repeated; the smooth call above
  // gets the four corners alone.
  corners.Add({r.left, r.top});
  return pen.hard->Polyline(image, corners, pen.width, pen.colour);
}

bool DrawShape(CDib& image, int type, plat::Point a, plat::Point b, const plat::Rect& rect, const MarkerPen& pen) {
  switch (type) {
    case marker::kArrow: return DrawArrow(image, a, b, pen);
    case marker::kDoubleArrow: return DrawDoubleArrow(image, a, b, pen);
    case marker::kCircle: return DrawCircle(image, rect, pen);
    case marker::kSquare: return DrawSquare(image, rect, pen);
    default: return false;
  }
}

plat::Rect ArrowWorkRect(plat::Point a, plat::Point b, int width) {
  const double d = CVect(a).Dist(CVect(b));
  // Half the length plus half the width, with a little to spare, covers the line in any direction.
  // From (10, 10) to (40, 50) with width 3 the distance is 50, grow is 55 / 2 = 27 and the result
  // {-2, 3, 52, 57}; DrawMarker clips the negative part.
  const int grow = (width + int(d) + 2) / 2;
  const int cx = int((a.x + b.x) / 2.0), cy = int((a.y + b.y) / 2.0);
  return {cx - grow, cy - grow, cx + grow, cy + grow};
}

plat::Rect ShapeWorkRect(const plat::Rect& t, int width) {
  // The stroke reaches about half its width beyond the tracked outline: width 3 grows the
  // rectangle by 2, width 15 by 8.
  const int grow = (width + 2) / 2;
  return {t.left - grow, t.top - grow, t.right + grow, t.bottom + grow};
}

bool DrawMarker(CImageDocument& doc, const MarkerValues& v, plat::Point a, plat::Point b, const plat::Rect& shape,
                const char* undoText, IMarkerStrokes* hard) {
  rastel::PixelRows img;
  if (v.type < marker::kArrow || v.type > marker::kSquare || !rastel::GetRows(doc.m_Image, 24, img)) return false;
  const int w = marker::LineWidth(v.line);
  const bool arrow = v.type == marker::kArrow || v.type == marker::kDoubleArrow;
  const plat::Rect r = arrow ? ArrowWorkRect(a, b, w) : ShapeWorkRect(shape, w);
  const plat::Rect c = rastel::WorkRect(&r, img.width, img.height);
  const int cw = c.right - c.left, ch = c.bottom - c.top;
  if (cw <= 0 || ch <= 0) return false;

  std::unique_ptr<CDib> work = rastel::NewImage(cw, -ch, 24);
  rastel::PixelRows wr;
  if (!work || !rastel::GetRows(*work, 24, wr)) return false;
  // The copy starts with the picture's own pixels, since the shape covers only part of the
  // rectangle and the rest is written back as well. A pixel takes three bytes.
  for (int y = 0; y < ch; ++y) std::copy_n(img.Row(c.top + y) + 3 * c.left, 3 * size_t(cw), wr.Row(y));
  // The shape relative to the working copy, whose corner is the clipped one.
  const plat::Point at{c.left, c.top};
  const plat::Point ra{a.x - at.x, a.y - at.y}, rb{b.x - at.x, b.y - at.y};
  const plat::Rect rs{shape.left - at.x, shape.top - at.y, shape.right - at.x, shape.bottom - at.y};
  const MarkerPen pen{plat::ColorRef(v.colour), w, v.smooth != 0, hard};
  // Up to here only the copy has been painted, so returning needs no clean-up in the document.
  if (!DrawShape(*work, v.type, ra, rb, rs, pen)) return false;

  const bool whole = cw >= img.width || ch >= img.height;
  // The undo entry has to be made before the write-back, while the image still holds the old
  // pixels.
  doc.m_Undo.Push(doc.m_Image, whole ? nullptr : &c, undoText);
  doc.m_bModified = true;
  for (int y = 0; y < ch; ++y) std::copy_n(wr.Row(y), 3 * size_t(cw), img.Row(c.top + y) + 3 * c.left);
  return true;
}
