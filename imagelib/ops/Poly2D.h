#pragma once
// A polygon of integer points in pixels, closed implicitly (the last point
// joins the first); angles in degrees. The point array is public in the
// manner of a growable array. Members that build return 1, or 0 when memory
// runs out (the polygon is then unchanged).
#include <cstddef>
#include <vector>

#include "imagelib/ops/PolyClip.h"
#include "platform/BitmapTypes.h"
#include "platform/ContextPainter.h"
#include "platform/GeomTypes.h"

namespace plat {
class DrawContext;
}

// GetClass: 0 not convex, 1 not convex and degenerate (more than two
// reversals of direction, all edges on one line), 2 convex but degenerate
// (fewer than three distinct points or all on one line), 3 convex with every
// turn positive, 4 convex with every turn negative.
enum PolygonClass : int {
  NotConvex = 0,
  NotConvexDegenerate = 1,
  ConvexDegenerate = 2,
  ConvexCW = 3,
  ConvexCCW = 4,
};

// GetCentroid: 0 found, 1 fewer than three points, 2 zero area.
enum Centroid : int { CentroidFound = 0, CentroidTooFew = 1, CentroidNoArea = 2 };

class CPoly2D {
 public:
  CPoly2D() = default;
  CPoly2D(const CPoly2D& other) { CopyPoly(other); }
  // The array copy; a memory exception passes.
  void operator=(const CPoly2D& other) { m_pts = other.m_pts; }
  ~CPoly2D() = default;

  // Array access (indices unchecked except by GetAt's contract).
  int GetSize() const { return int(m_pts.size()); }
  int GetCount() const { return GetSize(); }
  int GetUpperBound() const { return GetSize() - 1; }
  bool IsEmpty() const { return m_pts.empty(); }
  plat::Point& operator[](int i) { return m_pts[size_t(i)]; }
  const plat::Point& operator[](int i) const { return m_pts[size_t(i)]; }
  plat::Point& ElementAt(int i) { return m_pts[size_t(i)]; }
  plat::Point GetAt(int i) const { return m_pts[size_t(i)]; }
  void SetAt(int i, plat::Point p) { m_pts[size_t(i)] = p; }
  int Add(plat::Point p) { m_pts.push_back(p); return GetSize() - 1; }
  void InsertAt(int i, plat::Point p, int count = 1) { m_pts.insert(m_pts.begin() + i, size_t(count), p); }
  void RemoveAt(int i, int count = 1) { m_pts.erase(m_pts.begin() + i, m_pts.begin() + i + count); }
  void RemoveAll() { m_pts.clear(); }
  void SetSize(int n) { m_pts.resize(size_t(n)); }
  void FreeExtra() { m_pts.shrink_to_fit(); }
  plat::Point* GetData() { return m_pts.data(); }
  const plat::Point* GetData() const { return m_pts.data(); }
  auto begin() { return m_pts.begin(); }
  auto end() { return m_pts.end(); }
  auto begin() const { return m_pts.begin(); }
  auto end() const { return m_pts.end(); }

  int CopyPoly(const CPoly2D& other);
  int AddVec(int x, int y);
  int AddVec(plat::Point p) { return AddVec(p.x, p.y); }
  // The corners (l, t), (r, t), (r, b), (l, b).
  int Create(const plat::Rect* r);

  void Offset(int dx, int dy);
  // x = trunc(sx * x + 0.5), y likewise.
  void Scale(double sx, double sy);
  // About the origin, each coordinate + 0.5 truncated toward zero.
  void Rotate(double degrees);

  // Crossing test: a point on a left edge is outside, on a right edge inside.
  int IsInPoly(int x, int y) const;
  int IsInPoly(plat::Point p) const { return IsInPoly(p.x, p.y); }
  int Compare(const CPoly2D& other) const { return m_pts == other.m_pts; }
  int operator==(const CPoly2D& other) const { return Compare(other); }

  // Bounding box, right and bottom one past the largest x and y.
  void GetRect(plat::Rect& r) const;
  // Distance to the nearest vertex and its index (untouched, 1e38 returned,
  // for an empty polygon).
  double GetNearestEdge(plat::Point p, int& index) const;
  // The edge with the smallest detour dist(a, p) + dist(b, p) - dist(a, b):
  // the detour, and the index of the edge's end vertex (0 for the closing
  // edge), where a point inserted falls on that edge.
  double GetNearestLine(plat::Point p, int& index) const;
  // Removes vertices that lie on the row or column of the line joining their
  // neighbours.
  void Optimize();
  PolygonClass GetClass() const;
  // Centroid (integer division truncating toward zero) and signed area / 2,
  // accumulated in 64 bits.
  Centroid GetCentroid(int& x, int& y, int& area) const;

  // Clip records (malloc'd; release with FreeClipFormat). null when memory
  // runs out.
  gpc_polygon* ToClipFormat() const;
  static gpc_polygon* GetEmptyClipFormat();
  static void FreeClipFormat(gpc_polygon* p);
  // Replaces this polygon by its intersection with the other (vertices
  // truncated toward zero); 0, polygon unchanged, unless the intersection is
  // exactly one contour.
  int Clip(const CPoly2D& other);

  // Fills the polygon on the context's selected section with the context's
  // brush and outlines it with a black one-pixel pen (contexts carry no pen
  // of their own), alternate fill; 0 when the context can't be drawn on.
  int Fill(plat::DrawContext* dc) const;
  // The same with an explicit pen and brush.
  int Fill(plat::DrawContext* dc, const plat::PenBrush& pb) const;

 private:
  std::vector<plat::Point> m_pts;
};
