#include "editor/view/TrackerGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "editor/view/ViewGeometry.h"
#include "imagelib/ops/Vect.h"

plat::Rect LastSelectionRect{0, 0, 0, 0};

namespace trackgeom {

plat::Rect Normalized(plat::Rect r) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

plat::Rect Inflated(plat::Rect r, int d) { return {r.left - d, r.top - d, r.right + d, r.bottom + d}; }

plat::Rect Offset(plat::Rect r, int dx, int dy) { return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

bool Contains(const plat::Rect& o, const plat::Rect& i) {
  return i.left >= o.left && i.top >= o.top && i.right <= o.right && i.bottom <= o.bottom;
}

void KeepRatio(int hit, plat::Rect& r, double ratio, const plat::Rect& bounds) {
  if (hit < 0 || hit > 3 || !(ratio > 0)) return;
  const bool swapX = r.left > r.right, swapY = r.top > r.bottom;
  r = Normalized(r);
  // The moving corner's coordinates and the fixed corner's.
  const bool moveLeft = hit == 0 || hit == 3, moveTop = hit == 0 || hit == 1;
  const int fx = moveLeft ? r.right : r.left, fy = moveTop ? r.bottom : r.top;
  int w = r.right - r.left, h = r.bottom - r.top;
  if (ratio > 1)
    h = int(w / ratio);
  else
    w = int(h * ratio);
  int mx = moveLeft ? fx - w : fx + w;
  int my = moveTop ? fy - h : fy + h;
  if (mx < bounds.left || mx > bounds.right) {
    mx = std::clamp(mx, bounds.left, bounds.right);
    h = int(std::abs(mx - fx) / ratio);
    my = moveTop ? fy - h : fy + h;
  }
  if (my < bounds.top || my > bounds.bottom) {
    my = std::clamp(my, bounds.top, bounds.bottom);
    w = int(std::abs(my - fy) * ratio);
    mx = moveLeft ? fx - w : fx + w;
  }
  r = {std::min(mx, fx), std::min(my, fy), std::max(mx, fx), std::max(my, fy)};
  if (swapX) std::swap(r.left, r.right);
  if (swapY) std::swap(r.top, r.bottom);
}

namespace {

// A size step that keeps the ratio (width / height): the side the key
// names leads by `step`, the other follows from the ratio (truncated).
// While the follower stays, the leader steps on; then the leader is fitted
// back to the follower, so both sides change and stand in the ratio.
void StepInRatio(int& lead, int& follow, int step, double ratio, bool widthLeads, int limit) {
  auto follower = [&](int l) { return int((widthLeads ? l / ratio : l * ratio) + 1e-9); };
  const int lead0 = lead, follow0 = follow;
  int l = lead0 + step, f = follower(l);
  while (f == follow0 && std::abs(l - lead0) < limit) {
    l += step;
    f = follower(l);
  }
  l = int((widthLeads ? f * ratio : f / ratio) + 1e-9);
  lead = step > 0 ? std::max(l, lead0 + step) : std::min(l, lead0 + step);
  follow = f;
}

}  // namespace

bool Nudge(plat::Rect& rect, int dx, int dy, int dw, int dh, double zoom, const plat::Rect& bounds, double ratio) {
  auto step = [zoom](int v) {
    const int s = int(v * zoom);
    return s == 0 ? v : s;
  };
  dx = step(dx), dy = step(dy), dw = step(dw), dh = step(dh);
  plat::Rect r = Offset(rect, dx, dy);
  if (ratio > 0 && (dw != 0 || dh != 0)) {
    r = Normalized(r);
    int w = r.right - r.left, h = r.bottom - r.top;
    const int limit = (bounds.right - bounds.left) + (bounds.bottom - bounds.top);
    if (dw != 0)
      StepInRatio(w, h, dw, ratio, true, limit);
    else
      StepInRatio(h, w, dh, ratio, false, limit);
    r.right = r.left + w;
    r.bottom = r.top + h;
  } else {
    r.right += dw;
    r.bottom += dh;
  }
  if (!Contains(bounds, r) || r.right - r.left < kMinSize || r.bottom - r.top < kMinSize) return false;
  rect = r;
  return true;
}

plat::Point ClampChordPoint(plat::Point p, const plat::Rect& r) {
  // A rectangle narrower than 8 leaves the point at its lower limit.
  p.x = std::max(r.left + 4, std::min(p.x, r.right - 4));
  p.y = std::max(r.top + 4, std::min(p.y, r.bottom - 4));
  return p;
}

void CarryChordPoints(const plat::Rect& oldRect, const plat::Rect& nowRect, plat::Point& p1, plat::Point& p2) {
  const plat::Rect o = Normalized(plat::IsEmptyRect(Normalized(oldRect)) ? nowRect : oldRect);
  const plat::Rect n = Normalized(nowRect);
  const int ow = (o.right - o.left) / 2, oh = (o.bottom - o.top) / 2;
  const int nw = (n.right - n.left) / 2, nh = (n.bottom - n.top) / 2;
  auto carry = [&](plat::Point& p) {
    const double fx = ow ? double(nw) / ow : 1.0, fy = oh ? double(nh) / oh : 1.0;
    p.x = n.left + int(std::lround((p.x - o.left) * fx));
    p.y = n.top + int(std::lround((p.y - o.top) * fy));
    p = ClampChordPoint(p, n);
  };
  carry(p1);
  carry(p2);
}

plat::Rect SnapToGrid(plat::Rect r, int w, int h) {
  auto snap = [](int v) { return (v + kGrid / 2) & ~(kGrid - 1); };
  r = {snap(r.left), snap(r.top), std::min(snap(r.right), w), std::min(snap(r.bottom), h)};
  return r;
}

plat::Rect SnapToGridOnScreen(const plat::Rect& screen, const ViewGeometry& g) {
  plat::Rect r = screen;
  g.ScreenToImage(r);
  r = SnapToGrid(r, g.ImageWidth(), g.ImageHeight());
  g.ImageToScreen(r);
  return r;
}

int MarginInset(int dpi) { return int(std::lround(dpi * 2 / 25.4)); }

plat::Rect CentreRect(const plat::Rect& r, const plat::Rect& bounds, plat::Point offset) {
  const int w = r.right - r.left, h = r.bottom - r.top;
  const int l = offset.x + ((bounds.right - bounds.left) - w) / 2;
  const int t = offset.y + ((bounds.bottom - bounds.top) - h) / 2;
  return {l, t, l + w, t + h};
}

plat::Rect QuadCentreRect(const CPoly2D& q) {
  plat::Rect outer;
  q.GetRect(outer);
  const int il = std::max(q[0].x, q[3].x), it = std::max(q[0].y, q[1].y);
  const int ir = std::min(q[1].x, q[2].x), ib = std::min(q[2].y, q[3].y);
  return {(outer.left + il) / 2, (outer.top + it) / 2, (outer.right + ir) / 2, (outer.bottom + ib) / 2};
}

plat::Rect TurnRect(const plat::Rect& rect, double& ratio, const ViewGeometry& g, const plat::Rect& bounds) {
  const plat::Rect n = Normalized(rect);
  const int w = n.right - n.left, h = n.bottom - n.top;
  const int cx = (n.left + n.right) / 2, cy = (n.top + n.bottom) / 2;
  plat::Rect r{cx - h / 2, cy - w / 2, cx - h / 2 + h, cy - w / 2 + w};
  g.ScreenToImage(r);
  if (ratio != 0) ratio = 1 / ratio;
  g.ClampToImage(r);
  g.ImageToScreen(r);
  KeepRatio(2, r, ratio, bounds);
  return r;
}

double GetVertexAngle(const CPoly2D& q, int i, int x, int y) {
  const int n = q.GetSize();
  const plat::Point prev = q[(i + n - 1) % n], next = q[(i + 1) % n];
  const CVect a(prev.x - x, prev.y - y), b(next.x - x, next.y - y);
  return CVect::Arc(a.Angle(b));
}

bool IsVertexMoveValid(const CPoly2D& quad, int i, int x, int y) {
  const int n = quad.GetSize();
  if (n < 3 || i < 0 || i >= n) return false;
  CPoly2D q(quad);
  q[i] = {x, y};
  for (int k : {i, (i + n - 1) % n, (i + 1) % n}) {
    if (GetVertexAngle(q, k, q[k].x, q[k].y) < 180.0) return false;
  }
  return true;
}

int HitTest(const plat::Rect& rect, plat::Point p) {
  const plat::Rect r = Normalized(rect);
  auto in = [&p](int l, int t, int rr, int b) { return p.x >= l && p.x < rr && p.y >= t && p.y < b; };
  if (!in(r.left, r.top, r.right, r.bottom)) return -1;
  const int s = kHandleSize, w = r.right - r.left, h = r.bottom - r.top;
  const int cx = r.left + w / 2, cy = r.top + h / 2;
  const bool edgesX = w > 3 * s + 4, edgesY = h > 3 * s + 4;
  if (in(r.left, r.top, r.left + s, r.top + s)) return 0;
  if (in(r.right - s, r.top, r.right, r.top + s)) return 1;
  if (in(r.right - s, r.bottom - s, r.right, r.bottom)) return 2;
  if (in(r.left, r.bottom - s, r.left + s, r.bottom)) return 3;
  if (edgesX && in(cx - s / 2, r.top, cx + s / 2, r.top + s)) return 4;
  if (edgesY && in(r.right - s, cy - s / 2, r.right, cy + s / 2)) return 5;
  if (edgesX && in(cx - s / 2, r.bottom - s, cx + s / 2, r.bottom)) return 6;
  if (edgesY && in(r.left, cy - s / 2, r.left + s, cy + s / 2)) return 7;
  return 8;
}

}  // namespace trackgeom
