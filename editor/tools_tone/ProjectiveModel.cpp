/*
 * Lets the user drag a four-cornered frame and warps the picture into it. CProjectiveModel keeps
 * the frame in the coordinates of the displayed image: ButtonDown decides what is grabbed and
 * MouseMove shifts it. DrawPerspectiveWarp draws a quick preview from these corners, while
 * PerspectiveQuad converts them to full image size for PerspectiveWarp. DoPerspective links the
 * dialog to that final step. Both paths build the same kind of map, from the frame back to the
 * upright image rectangle.
 */
#include "editor/tools_tone/ProjectiveModel.h"

#include <algorithm>
#include <cmath>

#include "editor/view/ToolWorker.h"
#include "imagelib/ops/Dib24Work.h"
#include "imagelib/ops/PixelRows.h"
#include "imagelib/ops/PolyScan.h"
#include "imagelib/ops/Projective.h"
#include "imagelib/ops/Vect.h"

namespace {
const ToolSlot<ProjectiveValues> kProjectiveSlots[] = {
    {{"raster", "ProjectiveRaster", 0, 1, 0, "", KeepRule::Always}, &ProjectiveValues::raster},
};

// The worker takes its corners from the dialog, not from the values.
std::unique_ptr<CDib> NoEngine(CDib24Work&, CDib&, const ProjectiveValues&) { return nullptr; }

// Insets each side by an eighth, so 800 x 400 at the origin becomes 100, 50, 700, 350. Reset and
// PerspectiveQuad must use the same inset, as this rectangle stands for the unchanged picture.
plat::Rect Shrunk(const plat::Rect& r) {
  const int dx = (r.right - r.left) / 8, dy = (r.bottom - r.top) / 8;
  return {r.left + dx, r.top + dy, r.right - dx, r.bottom - dy};
}

double Dist(plat::Point a, int x, int y) { return std::hypot(double(a.x - x), double(a.y - y)); }

int Round(double v) { return int(std::lround(v)); }

// Span output of the scan: each pixel of a span takes its source pixel.
class CWarpSpans : public CPolyScan {
 public:
  CWarpSpans(const CProjective& map, const rastel::PixelRows& src, const rastel::PixelRows& dst)
      : map_(map), src_(src), dst_(dst) {}
  // Covers x1 up to but not including x2, cut to the canvas. Pixels without a source point keep
  // what the canvas held.
  void HLine(int x1, int x2, int y) override {
    if (y < 0 || y >= dst_.height) return;
    x1 = std::max(x1, 0);
    x2 = std::min(x2, dst_.width);
    uint8_t* q = dst_.Row(y) + 3 * x1;
    const double(&M)[3][3] = map_.M;
    for (int x = x1; x < x2; ++x, q += 3) {
      // The point is a row vector multiplied by M, and dividing by w gives the perspective. Each
      // output pixel is looked up in the source, so the warp leaves no holes.
      const double w = x * M[0][2] + y * M[1][2] + M[2][2];
      if (w == 0) continue;
      const double u = (x * M[0][0] + y * M[1][0] + M[2][0]) / w;
      const double v = (x * M[0][1] + y * M[1][1] + M[2][1]) / w;
      // Written as a negated condition so that NaN is rejected too, and tested before the
      // conversion to int, which is undefined for values out of range.
      if (!(u >= 0 && v >= 0 && u < src_.width && v < src_.height)) continue;
      const uint8_t* p = src_.Row(int(v)) + 3 * int(u);
      q[0] = p[0];
      q[1] = p[1];
      q[2] = p[2];
    }
  }

 private:
  const CProjective& map_;
  const rastel::PixelRows& src_;
  const rastel::PixelRows& dst_;
};
}  // namespace

const CToolDecl<ProjectiveValues> kPerspective(CToolInfo("Perspective", 32961, false, 398, ToolInstall::Copy,
                                                         ToolEnd::RefreshOrFit, false, -1, ""),
                                               kProjectiveSlots, &NoEngine);

void CProjectiveModel::Init(const plat::Rect& rect) {
  imageRect = rect;
  Reset();
}

void CProjectiveModel::Reset() {
  target = Shrunk(imageRect);
  corners.RemoveAll();
  corners.Create(&target);
}

int CProjectiveModel::NearestCorner(int x, int y, double* dist) const {
  int best = 0;
  double d = Dist(corners[0], x, y);
  for (int i = 1; i < 4; ++i) {
    const double di = Dist(corners[i], x, y);
    if (di < d) {
      d = di;
      best = i;
    }
  }
  *dist = d;
  return best;
}

// Measures the detour through the point: the distances to both ends minus the edge's length, 0 on
// the edge itself. Beside the middle of a 100 pixel edge, 10 pixels away, it is about 1.98; beside
// an end, 2 pixels already give about 2.02. The catch zone is therefore wide in the middle and
// narrow at the ends.
int CProjectiveModel::NearestEdge(int x, int y, double* detour) const {
  int best = 0;
  double d = 0;
  for (int i = 0; i < 4; ++i) {
    const plat::Point a = corners[i], b = corners[(i + 1) % 4];
    const double di = Dist(a, x, y) + Dist(b, x, y) - Dist(a, b.x, b.y);
    if (i == 0 || di < d) {
      d = di;
      best = i;
    }
  }
  *detour = d;
  return best;
}

void CProjectiveModel::ButtonDown(int x, int y) {
  last = {x, y};
  dragMode = DragNone;
  double d;
  const int c = NearestCorner(x, y, &d);
  // Corners are tested first because near a corner the detour of its edges is small as well, and
  // an edge would otherwise take the click.
  if (d <= 10) {
    dragMode = DragCorner;
    dragIndex = c;
    return;
  }
  const int e = NearestEdge(x, y, &d);
  if (d <= 2) {
    dragMode = DragEdge;
    dragIndex = e;
    return;
  }
  if (corners.IsInPoly(x, y)) dragMode = DragAll;
}

double CProjectiveModel::CornerAngle(const CPoly2D& poly, int k) {
  const plat::Point p = poly[k], prev = poly[(k + 3) % 4], next = poly[(k + 1) % 4];
  const CVect a(prev.x - p.x, prev.y - p.y), b(next.x - p.x, next.y - p.y);
  return a.Angle(b) * 180.0 / 3.141592653589793;
}

// Tries the move on a copy. Only the moved corner and its two neighbours are measured, since the
// angle at the opposite corner does not depend on it.
bool CProjectiveModel::CanMoveCorner(int i, plat::Point p) const {
  CPoly2D q(corners);
  q[i] = p;
  return CornerAngle(q, i) >= 180 && CornerAngle(q, (i + 3) % 4) >= 180 && CornerAngle(q, (i + 1) % 4) >= 180;
}

bool CProjectiveModel::MouseMove(int x, int y, bool ctrl, bool shift, bool alt) {
  if (dragMode == DragNone) return false;
  const int dx = x - last.x, dy = y - last.y;
  // Ctrl takes precedence over the grabbed part: the frame stays and only the grid offset changes.
  if (ctrl) {
    gridX = std::clamp(gridX + dx, -kGridLimit, kGridLimit);
    gridY = std::clamp(gridY + dy, -kGridLimit, kGridLimit);
  } else if (dragMode == DragAll) {
    corners.Offset(dx, dy);
    target = {target.left + dx, target.top + dy, target.right + dx, target.bottom + dy};
  } else if (dragMode == DragEdge) {
    for (int k : {dragIndex, (dragIndex + 1) % 4}) corners[k] = {corners[k].x + dx, corners[k].y + dy};
  } else {
    const int i = dragIndex, j = (i + 1) % 4;
    // A refused position changes nothing. The corner is set to the mouse position itself rather
    // than moved by dx, so it catches up as soon as the mouse is back at an allowed place.
    if (!CanMoveCorner(i, {x, y})) return false;
    const int ddx = x - corners[i].x, ddy = y - corners[i].y;
    if (shift) {
      // The next corner mirrors the move in one axis. A move by (5, 3) shifts it by (-5, 3) for an
      // even corner and by (5, -3) for an odd one; with alt it would be (-5, -3).
      if (i % 2 == 0)
        corners[j] = {corners[j].x - ddx, corners[j].y + ddy};
      else
        corners[j] = {corners[j].x + ddx, corners[j].y - ddy};
    } else if (alt) {
      corners[j] = {corners[j].x - ddx, corners[j].y - ddy};
    }
    corners[i] = {x, y};
    return true;
  }
  last = {x, y};
  return true;
}

void CProjectiveModel::Resize(const plat::Rect& newImageRect, int oldW, int oldH, int newW, int newH) {
  imageRect = newImageRect;
  if (oldW <= 0 || oldH <= 0) return;
  // The centre follows each axis, but the shape grows by the smaller factor and so keeps its
  // proportions. From 400 x 300 to 800 x 300 a centre at (200, 150) moves to (400, 150), and a
  // corner 100 pixels beside it stays 100 pixels away.
  const double fx = double(newW) / oldW, fy = double(newH) / oldH, f = std::min(fx, fy);
  auto follow = [&](CPoly2D& poly) {
    int cx, cy, area;
    if (poly.GetCentroid(cx, cy, area) != CentroidFound) return;
    for (plat::Point& p : poly) p = {Round(cx * fx + (p.x - cx) * f), Round(cy * fy + (p.y - cy) * f)};
  };
  follow(corners);
  CPoly2D t;
  t.Create(&target);
  follow(t);
  t.GetRect(target);
}

int DrawPerspectiveWarp(const CPoly2D& corners, CDib& preview, CDib& canvas) {
  rastel::PixelRows src, dst;
  if (corners.GetSize() < 4 || !rastel::GetRows(preview, 24, src) || !rastel::GetRows(canvas, 24, dst)) return 0;
  plat::Rect r{0, 0, src.width, src.height};
  CPoly2D d, q(corners);
  d.Create(&r);
  CProjective map;
  // Maps the frame to the source rectangle, the direction HLine needs, so no inversion is required
  // here.
  if (!map.Init(q, d)) return 0;
  CWarpSpans spans(map, src, dst);
  return spans.Scan(&q);
}

CPoly2D PerspectiveQuad(const CPoly2D& corners, const plat::Rect& imageRect, int imageWidth, int imageHeight) {
  const plat::Rect r = Shrunk(imageRect);
  CPoly2D q(corners);
  const int rw = r.right - r.left, rh = r.bottom - r.top;
  if (rw <= 0 || rh <= 0) return q;
  // Scales so that the inset rectangle matches the full image: with 600 pixels standing for 4000,
  // an untouched frame becomes 4000 wide.
  q.Scale(double(imageWidth) / rw, double(imageHeight) / rh);
  plat::Rect b;
  q.GetRect(b);
  // Moves the bounds to the origin, so only the frame's shape counts and not where it was dragged.
  q.Offset(-b.left, -b.top);
  return q;
}

std::unique_ptr<CDib> PerspectiveWarp(CDib24Work& ops, CDib& image, const CPoly2D& quad) {
  if (quad.GetSize() < 4) return nullptr;
  plat::Rect r{0, 0, image.Width(), image.Lines()};
  CPoly2D d;
  d.Create(&r);
  CPoly2D q(quad);
  CProjective p;
  if (!p.Init(q, d)) return nullptr;
  // Inverted to carry the image corners into the frame and find the output size; the second call
  // turns the map back for Projective.
  p.InvertMat();
  for (plat::Point& pt : d) p.Transform(&pt, &pt);
  d.GetRect(r);
  p.InvertMat();
  // The corners lie on the far edges (x = width): their bounds without
  // GetRect's extra pixel, so neutral corners keep the image's size.
  r = {0, 0, r.right - 1 - r.left, r.bottom - 1 - r.top};
  if (r.right <= 0 || r.bottom <= 0) return nullptr;
  return ops.Projective(image, p, &r, 0xFFFFFF);
}

int DoPerspective(CImageDocument& doc, const std::function<bool(CPoly2D& corners, plat::Rect& imageRect)>& dialog,
                  const ToolWorkerEnv& env) {
  CPoly2D corners;
  plat::Rect rect{};
  // The dialog step fills corners and rect, and the warp step reads them through the same
  // references, so it depends on the dialog having run. An empty dialog function acts like a
  // cancelled one.
  return RunToolSteps(
      doc, kPerspective, [&] { return dialog && dialog(corners, rect); },
      [&](CDib24Work& ops, CDib& image) {
        return PerspectiveWarp(ops, image, PerspectiveQuad(corners, rect, image.Width(), image.Lines()));
      },
      env);
}
