/*
 * Edits, measures, classifies, clips and draws a polygon held as one array of integer points.
 * Methods that walk the outline close it themselves, by starting from the last point or by
 * wrapping the index. Methods that rebuild the array fill a local vector and swap it in at the
 * end, so a failed allocation leaves the old points. Clipping goes through malloc'd double records
 * that are converted back to integers.
 */
#include "imagelib/ops/Poly2D.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "imagelib/ops/LineStep.h"
#include "imagelib/ops/Vect.h"
#include "platform/DrawContext.h"

int CPoly2D::CopyPoly(const CPoly2D& other) {
  if (&other == this) return 1;
  try {
    std::vector<plat::Point> pts(other.m_pts);
    m_pts.swap(pts);
    return 1;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

int CPoly2D::AddVec(int x, int y) {
  try {
    m_pts.push_back({x, y});
    return 1;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

int CPoly2D::Create(const plat::Rect* r) {
  try {
    std::vector<plat::Point> pts{
        {r->left, r->top}, {r->right, r->top}, {r->right, r->bottom}, {r->left, r->bottom}};
    m_pts.swap(pts);
    return 1;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

void CPoly2D::Offset(int dx, int dy) {
  for (auto& p : m_pts) {
    p.x += dx;
    p.y += dy;
  }
}

void CPoly2D::Scale(double sx, double sy) {
  for (auto& p : m_pts) {
    p.x = int(sx * p.x + 0.5);
    p.y = int(sy * p.y + 0.5);
  }
}

void CPoly2D::Rotate(double degrees) {
  double a = degrees * 0.017453292519943295;
  double c = std::cos(a), s = std::sin(a);
  for (auto& p : m_pts) {
    // Both old coordinates are saved first, because the new y still needs the old x. At 90 degrees
    // (1, 0) becomes (0, 1), which is clockwise on a screen whose y grows downward.
    double x = p.x, y = p.y;
    p.x = int(c * x - s * y + 0.5);
    p.y = int(s * x + c * y + 0.5);
  }
}

// Parity test: each edge that crosses row y at or to the right of x flips the result, so an odd
// count means inside.
int CPoly2D::IsInPoly(int x, int y) const {
  int inside = 0;
  size_t n = m_pts.size();
  if (n == 0) return 0;
  plat::Point prev = m_pts[n - 1];
  for (size_t i = 0; i < n; ++i) {
    plat::Point cur = m_pts[i];
    // One end must lie strictly above the row and the other on or below it. A vertex on the row is
    // thus not counted twice where the outline passes through, and horizontal edges drop out.
    if ((cur.y < y && prev.y >= y) || (prev.y < y && cur.y >= y)) {
      // The crossing is computed only when the ends lie on different sides of x; otherwise one end
      // tells the side of the whole edge.
      if ((prev.x < x) != (cur.x < x)) {
        int64_t g = int64_t(prev.y) - cur.y;
        if (g == 0) g = 1;
        // For prev (0, 10), cur (10, 0) and y = 5, g is 10 and cx = 10 - (-10 * -5) / 10 = 5, so a
        // point with x = 4 flips and one with x = 6 doesn't.
        int64_t cx = cur.x - (int64_t(prev.x) - cur.x) * (int64_t(cur.y) - y) / g;
        if (cx >= x) inside ^= 1;
      } else if (prev.x >= x) {
        inside ^= 1;
      }
    }
    prev = cur;
  }
  return inside;
}

void CPoly2D::GetRect(plat::Rect& r) const {
  // Starts inverted so that the first point sets all four sides. An empty polygon leaves left
  // greater than right and top greater than bottom.
  r = {INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  for (const auto& p : m_pts) {
    if (p.x < r.left) r.left = p.x;
    if (p.y < r.top) r.top = p.y;
    if (p.x > r.right) r.right = p.x;
    if (p.y > r.bottom) r.bottom = p.y;
  }
  r.right += 1;
  r.bottom += 1;
}

double CPoly2D::GetNearestEdge(plat::Point p, int& index) const {
  double best = 1e38;
  for (size_t i = 0; i < m_pts.size(); ++i) {
    double dx = std::fabs(double(m_pts[i].x) - p.x), dy = std::fabs(double(m_pts[i].y) - p.y);
    double d = std::sqrt(dx * dx + dy * dy);
    // The strict comparison lets the first of equally near vertices win.
    if (d < best) {
      best = d;
      index = int(i);
    }
  }
  return best;
}

double CPoly2D::GetNearestLine(plat::Point p, int& index) const {
  double best = 1e38;
  size_t n = m_pts.size();
  CVect vp(p);
  for (size_t i = 0; i < n; ++i) {
    size_t j = i + 1 == n ? 0 : i + 1;
    CVect a(m_pts[i]), b(m_pts[j]);
    // The detour is 0 on the segment itself and grows with distance: for a (0, 0), b (10, 0) and p
    // (5, 12) it is 13 + 13 - 10 = 16.
    double c = a.Dist(vp) + b.Dist(vp) - a.Dist(b);
    if (c < best) {
      best = c;
      index = int(j);
    }
  }
  return best;
}

void CPoly2D::Optimize() {
  if (m_pts.size() < 3) return;
  size_t k = 0;
  // Only points with a neighbour on both sides in the array are tested, so the first and last
  // points stay.
  while (k + 2 < m_pts.size()) {
    plat::Point a = m_pts[k], b = m_pts[k + 1], c = m_pts[k + 2];
    int offX = 0, offY = 0;
    StepLine(a.x, a.y, c.x, c.y, [&](int x, int y) {
      if (x != b.x) ++offX;
      if (y != b.y) ++offY;
    });
    // A == C steps no pixel beyond A itself; the line is then a point.
    if (a == c) offX = offY = 0;
    // b is kept only if the line from a to c leaves both its column and its row. For (0, 0), (5,
    // 0), (9, 0) no pixel leaves row 0, so offY is 0 and b goes; k then stays, and the same a is
    // tested with the next two points.
    if (offX > 0 && offY > 0)
      ++k;
    else
      m_pts.erase(m_pts.begin() + long(k) + 1);
  }
  m_pts.shrink_to_fit();
}

namespace {
// Opposite directions get opposite signs, with dy deciding only for vertical edges; 0 means no
// movement. One trip round a convex outline changes sign twice.
int DirClass(int64_t dx, int64_t dy) {
  if (dx > 0) return -1;
  if (dx < 0) return 1;
  if (dy > 0) return -1;
  if (dy < 0) return 1;
  return 0;
}
}  // namespace

// Walks the edges once, watching the sign of each turn and counting reversals of direction. Mixed
// turn signs end the walk at once as not convex. The square (0, 0), (10, 0), (10, 10), (0, 10) has
// positive turns and two reversals, hence ConvexCW.
PolygonClass CPoly2D::GetClass() const {
  size_t n = m_pts.size();
  if (n < 3) return ConvexDegenerate;
  // Repeated leading points are skipped, so the first edge has a length and a direction to compare
  // with.
  size_t second = 1;
  while (second < n && m_pts[second] == m_pts[0]) ++second;
  if (second == n) return ConvexDegenerate;

  int64_t pdx = int64_t(m_pts[second].x) - m_pts[0].x, pdy = int64_t(m_pts[second].y) - m_pts[0].y;
  int pdir = DirClass(pdx, pdy);
  plat::Point last = m_pts[second];
  int reversals = 0;
  bool pos = false, neg = false;
  auto turn = [&](plat::Point to) -> bool {
    // A repeated point adds no edge; the previous direction stays in force.
    if (to == last) return true;
    int64_t dx = int64_t(to.x) - last.x, dy = int64_t(to.y) - last.y;
    int dir = DirClass(dx, dy);
    if (dir == -pdir) ++reversals;
    int64_t cross = pdx * dy - pdy * dx;
    if (cross > 0) {
      if (neg) return false;
      pos = true;
    } else if (cross < 0) {
      if (pos) return false;
      neg = true;
    }
    pdx = dx;
    pdy = dy;
    pdir = dir;
    last = to;
    return true;
  };
  for (size_t i = second + 1; i < n; ++i)
    if (!turn(m_pts[i])) return NotConvex;
  // Closes the outline and repeats the first edge, so that the turns at the last and first points
  // are checked too.
  if (!turn(m_pts[0]) || !turn(m_pts[second])) return NotConvex;
  // An outline that turns one way but winds round more than once, such as a pentagram, is caught
  // here. With no turn at all, the points run back and forth along one line.
  if (reversals > 2) return (pos || neg) ? NotConvex : NotConvexDegenerate;
  if (pos) return ConvexCW;
  if (neg) return ConvexCCW;
  return ConvexDegenerate;
}

Centroid CPoly2D::GetCentroid(int& x, int& y, int& area) const {
  size_t n = m_pts.size();
  if (n < 3) return CentroidTooFew;
  // 64-bit sums: in 32 bits g * (x + x') overflows for polygons of about a
  // thousand pixels.
  int64_t a = 0, sx = 0, sy = 0;
  plat::Point prev = m_pts[n - 1];
  for (const auto& cur : m_pts) {
    // The cross product of neighbouring points; a sums to twice the signed area. The square from
    // (0, 0) to (10, 10) gives a = 200 and sx = 3000, so area is 100 and x = 3000 / 600 = 5. The
    // sign of a cancels in the division, so orientation doesn't move the centroid.
    int64_t g = int64_t(prev.x) * cur.y - int64_t(prev.y) * cur.x;
    a += g;
    sx += g * (int64_t(prev.x) + cur.x);
    sy += g * (int64_t(prev.y) + cur.y);
    prev = cur;
  }
  area = int(a / 2);
  // area is already set here, while x and y keep the caller's values.
  if (a == 0) return CentroidNoArea;
  x = int(sx / (3 * a));
  y = int(sy / (3 * a));
  return CentroidFound;
}

gpc_polygon* CPoly2D::GetEmptyClipFormat() {
  auto* p = static_cast<gpc_polygon*>(std::malloc(sizeof(gpc_polygon)));
  if (!p) return nullptr;
  p->num_contours = 0;
  p->contour = nullptr;
  return p;
}

gpc_polygon* CPoly2D::ToClipFormat() const {
  gpc_polygon* p = GetEmptyClipFormat();
  if (!p) return nullptr;
  p->contour = static_cast<gpc_vertex_list*>(std::malloc(sizeof(gpc_vertex_list)));
  // The spare element keeps the request above zero bytes for an empty polygon, where malloc might
  // return null and look like a failure.
  auto* v = static_cast<gpc_vertex*>(std::malloc((m_pts.size() + 1) * sizeof(gpc_vertex)));
  if (!p->contour || !v) {
    std::free(v);
    std::free(p->contour);
    std::free(p);
    return nullptr;
  }
  p->num_contours = 1;
  p->contour[0].num_vertices = int(m_pts.size());
  p->contour[0].vertex = v;
  for (size_t i = 0; i < m_pts.size(); ++i) {
    v[i].x = m_pts[i].x;
    v[i].y = m_pts[i].y;
  }
  return p;
}

void CPoly2D::FreeClipFormat(gpc_polygon* p) {
  if (!p) return;
  PolyClipFree(p);
  std::free(p);
}

int CPoly2D::Clip(const CPoly2D& other) {
  gpc_polygon* subj = ToClipFormat();
  gpc_polygon* clip = other.ToClipFormat();
  gpc_polygon* res = GetEmptyClipFormat();
  int ok = 0;
  // A hole comes back as a contour of its own, so an intersection with a hole is refused as well
  // as one in several pieces or none.
  if (subj && clip && res && PolyClip(kPolyClipInt, subj, clip, res) && res->num_contours == 1) {
    try {
      const gpc_vertex_list& vl = res->contour[0];
      std::vector<plat::Point> pts(size_t(vl.num_vertices));
      for (int i = 0; i < vl.num_vertices; ++i)
        pts[size_t(i)] = {int(vl.vertex[i].x), int(vl.vertex[i].y)};
      m_pts.swap(pts);
      ok = 1;
    } catch (const std::bad_alloc&) {
      ok = 0;
    }
  }
  // Reached on success and failure alike; FreeClipFormat accepts the null of a record that was
  // never made.
  FreeClipFormat(subj);
  FreeClipFormat(clip);
  FreeClipFormat(res);
  return ok;
}

int CPoly2D::Fill(plat::DrawContext* dc) const {
  if (!dc) return 0;
  plat::PenBrush pb;
  // Only the brush comes from the context; the pen keeps the PenBrush default.
  pb.brush = dc->BrushColor();
  return Fill(dc, pb);
}

int CPoly2D::Fill(plat::DrawContext* dc, const plat::PenBrush& pb) const {
  return plat::DrawPolygon(dc, m_pts.data(), int(m_pts.size()), pb) ? 1 : 0;
}
