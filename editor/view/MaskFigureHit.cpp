/*
 * Finds the figure, point or edge at an image position, and turns an ellipse arc into a polygon so
 * that it can be tested like one. HitTest walks from the last figure to the first, so where
 * figures overlap the one later in the list wins. Area outlines and gradients are hit through
 * FindNearestEdge, which searches the whole list.
 */
#include <cmath>

#include "editor/view/MaskFigureList.h"

namespace {

// Points a figure needs to be drawn and hit (figures from files may have fewer).
int NeededPoints(uint32_t kind) {
  switch (kind) {
    case kFigureRectangle:
    case kFigureGradient:
      return 2;
    case kFigureEllipse:
      return 4;
    default:
      return 1;
  }
}

// Positions of a figure: a gradient's third point holds its intensities.
int PositionCount(const CMaskFigure& f) { return f.Kind() == kFigureGradient ? std::min(f.Count(), 2) : f.Count(); }

}  // namespace

int CMaskFigureList::HitTest(int x, int y) {
  for (int i = m_figures.GetSize() - 1; i >= 0; --i) {
    const CMaskFigure& f = m_figures[i];
    const CFloatPoly2D& pts = *f.points;
    const int n = f.Count();
    // Guards the fixed indexes below: the ellipse case reads pts[0] to pts[3].
    if (n < NeededPoints(f.Kind())) continue;
    switch (f.Kind()) {
      case kFigurePolygon: {
        CPoly2D p;
        if (pts.ToPoly2D(p) && p.IsInPoly(x, y)) return i;
        break;
      }
      case kFigureRectangle: {
        plat::Rect r;
        pts.GetBoundingRect(&r);
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return i;
        break;
      }
      case kFigureEllipse: {
        CFloatPoly2D arc;
        CPoly2D p;
        if (EllipseArcToPolygon(RoundCoord(pts[0].x), RoundCoord(pts[0].y), RoundCoord(pts[1].x), RoundCoord(pts[1].y),
                                RoundCoord(pts[2].x), RoundCoord(pts[2].y), RoundCoord(pts[3].x), RoundCoord(pts[3].y),
                                arc) &&
            arc.ToPoly2D(p) && p.IsInPoly(x, y))
          return i;
        break;
      }
      case kFigureArea:
        // Points come in pairs, the two ends of a run on one row. The right end is excluded: a run
        // from 10 to 14 holds x 10 to 13.
        for (int k = 0; k + 1 < n; k += 2)
          if (RoundCoord(pts[k].y) == y && RoundCoord(pts[k].x) <= x && x < RoundCoord(pts[k + 1].x)) return i;
        [[fallthrough]];
      case kFigureGradient: {
        int fig = -1, point = -1;
        // The search covers the other figures too, so fig must be i before the hit counts for this
        // one.
        if (FindNearestEdge(x, y, &fig, &point) < 1.0 && fig == i) return i;
        break;
      }
      default:
        break;
    }
  }
  return -1;
}

// With no points in the list the outputs stay untouched and 1e38 comes back. On equal distances
// the figure later in the list is kept.
double CMaskFigureList::FindNearestPoint(int x, int y, int* figure, int* point) const {
  double best = 1e38;
  for (int i = m_figures.GetSize() - 1; i >= 0; --i) {
    const CMaskFigure& f = m_figures[i];
    for (int k = 0; k < PositionCount(f); ++k) {
      const double d = std::hypot(double((*f.points)[k].x) - x, double((*f.points)[k].y) - y);
      if (d < best) {
        best = d;
        if (figure) *figure = i;
        if (point) *point = k;
      }
    }
  }
  return best;
}

double CMaskFigureList::FindNearestEdge(int x, int y, int* figure, int* point) const {
  double best = 1e38;
  for (int i = m_figures.GetSize() - 1; i >= 0; --i) {
    const CMaskFigure& f = m_figures[i];
    const int n = PositionCount(f);
    for (int j = 0; j < n; ++j) {
      // The last point joins back to the first, so the closing edge reports point 0.
      const int b = j + 1 < n ? j + 1 : 0;
      const double ax = (*f.points)[j].x, ay = (*f.points)[j].y;
      const double bx = (*f.points)[b].x, by = (*f.points)[b].y;
      // The detour over (x, y) compared with the edge's length: 0 on the edge, growing away from
      // it, but not the perpendicular distance. For an edge from (0, 0) to (10, 0), the position
      // (5, 2) gives about 0.77 and passes HitTest's limit of 1.0, while (5, 3) gives about 1.66.
      const double m = std::hypot(ax - x, ay - y) + std::hypot(bx - x, by - y) - std::hypot(ax - bx, ay - by);
      if (m < best) {
        best = m;
        if (figure) *figure = i;
        if (point) *point = b;
      }
    }
  }
  return best;
}

int CMaskFigureList::EllipseArcToPolygon(int l, int t, int r, int b, int x1, int y1, int x2, int y2,
                                         CFloatPoly2D& out) {
  out.RemoveAll();
  if ((long long)r - l <= 0 || (long long)b - t <= 0) return 0;
  const double cx = (double(l) + r) / 2, cy = (double(t) + b) / 2;
  const double a = (double(r) - l) / 2, e = (double(b) - t) / 2;
  // Turns the direction from the centre to (x, y) into the ellipse's own parameter. y is flipped
  // because rows grow downward, and the added pi matches the minus sign before the cosine in the
  // loop.
  auto param = [&](int x, int y) {
    const double w = std::atan2(cy - y, x - cx);
    return std::atan2(std::sin(w) * a, std::cos(w) * e) + M_PI;
  };
  double u1 = param(x1, y1), u2 = param(x2, y2);
  // Moves at most about one pixel per step: a longer side of 100 gives 0.02, about 314 steps for a
  // full turn.
  const double s = 2.0 / std::max(double(r) - l, double(b) - t);
  // Ends less than a step apart mean the whole ellipse.
  if (std::fabs(u1 - u2) < s) {
    u1 = 0;
    u2 = 2 * M_PI;
  } else if (u1 >= u2) {
    // Keeps the loop running forward through the wrap: from 5 to 1 becomes from 5 to about 7.28.
    u2 += 2 * M_PI;
  }
  for (double u = u1; u <= u2; u += s)
    if (!out.AddPoint(float(cx - a * std::cos(u)), float(cy + e * std::sin(u)))) return 0;
  return 1;
}
