/*
 * Runs intersection and difference through the Clipper library, which works on integer
 * coordinates. ToPaths validates and scales the input records, Execute combines the paths, and
 * FromPaths scales the solution back into malloc'd arrays that the caller releases with
 * PolyClipFree.
 */
#include "imagelib/ops/PolyClip.h"
#include "imagelib/ops/OpGuard.h"

#include <clipper.hpp>
#include <cmath>
#include <cstdlib>

namespace {

bool ToPaths(const gpc_polygon* p, ClipperLib::Paths& out) {
  if (!p || p->num_contours < 0 || (p->num_contours > 0 && !p->contour)) return false;
  out.resize(size_t(p->num_contours));
  for (int c = 0; c < p->num_contours; ++c) {
    const gpc_vertex_list& vl = p->contour[c];
    if (vl.num_vertices < 0 || (vl.num_vertices > 0 && !vl.vertex)) return false;
    ClipperLib::Path& path = out[size_t(c)];
    path.reserve(size_t(vl.num_vertices));
    for (int i = 0; i < vl.num_vertices; ++i) {
      double x = vl.vertex[i].x, y = vl.vertex[i].y;
      // The negated comparisons also refuse NaN, which fails every ordered comparison. At the
      // limit the scaled value is about 1.02e15, well within 64 bits.
      if (!(std::fabs(x) <= kPolyClipLimit) || !(std::fabs(y) <= kPolyClipLimit)) return false;
      // Rounds to the nearest grid step: 2.5 becomes 2560.
      path.emplace_back(ClipperLib::cInt(std::llround(x * kPolyClipScale)),
                        ClipperLib::cInt(std::llround(y * kPolyClipScale)));
    }
  }
  return true;
}

bool FromPaths(const ClipperLib::Paths& in, gpc_polygon* out) {
  size_t n = 0;
  for (const auto& path : in)
    if (!path.empty()) ++n;
  // An empty solution is a success with no contours.
  if (n == 0) return true;
  auto* contours = static_cast<gpc_vertex_list*>(std::calloc(n, sizeof(gpc_vertex_list)));
  if (!contours) return false;
  out->contour = contours;
  for (const auto& path : in) {
    if (path.empty()) continue;
    auto* v = static_cast<gpc_vertex*>(std::malloc(path.size() * sizeof(gpc_vertex)));
    if (!v) {
      PolyClipFree(out);
      return false;
    }
    // The count grows only once a vertex array exists, so after a failed allocation PolyClipFree
    // releases just the contours already filled.
    gpc_vertex_list& vl = out->contour[out->num_contours++];
    vl.vertex = v;
    vl.num_vertices = int(path.size());
    for (size_t i = 0; i < path.size(); ++i) {
      v[i].x = double(path[i].X) / kPolyClipScale;
      v[i].y = double(path[i].Y) / kPolyClipScale;
    }
  }
  return true;
}

}  // namespace

int PolyClip(int op, const gpc_polygon* subject, const gpc_polygon* clip, gpc_polygon* result) {
  if (!result) return 0;
  // Old contours are overwritten without being freed, hence the need for an empty record on entry.
  result->num_contours = 0;
  result->contour = nullptr;
  if (op != kPolyClipDiff && op != kPolyClipInt) return 0;
  return rastel::Guarded([&]() -> int {
    ClipperLib::Paths subj, cut, solution;
    if (!ToPaths(subject, subj) || !ToPaths(clip, cut)) return 0;
    ClipperLib::Clipper c;
    // Degenerate contours (fewer than three distinct points) are skipped by
    // AddPaths; that is what a clip of them should yield.
    c.AddPaths(subj, ClipperLib::ptSubject, true);
    c.AddPaths(cut, ClipperLib::ptClip, true);
    ClipperLib::ClipType type = op == kPolyClipInt ? ClipperLib::ctIntersection : ClipperLib::ctDifference;
    // Both inputs use the even-odd rule, so the orientation of a contour doesn't matter.
    if (!c.Execute(type, solution, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd)) return 0;
    return FromPaths(solution, result) ? 1 : 0;
  }, [&] {
    PolyClipFree(result);
  });
}

void PolyClipFree(gpc_polygon* p) {
  if (!p) return;
  for (int c = 0; c < p->num_contours; ++c) std::free(p->contour[c].vertex);
  std::free(p->contour);
  // Clearing the pointer and count lets a second call find nothing to free.
  p->contour = nullptr;
  p->num_contours = 0;
}
