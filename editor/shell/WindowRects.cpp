/*
 * Computes where windows and pictures go, from plain rectangles and without touching a window.
 * ChooseOpenPlace builds on the small helpers: OnArea corrects every candidate place, Covered and
 * Overlap rate it, and the best rating wins. The dialog placement functions read and write the
 * same four keys, and FreePart cuts a rectangle down around windows.
 */
#include "editor/shell/WindowRects.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <tuple>

#include "platform/SettingsStore.h"

namespace {
const char kOptions[] = "Options";
}

double FitRectInBox(int width, int height, int boxWidth, int boxHeight, plat::Rect* out) {
  double f = 1.0;
  int w = width, h = height;
  if (width > 0 && height > 0) {
    // The tighter side decides: 4000 x 3000 in a box of 1000 x 800 gives min(0.25, 0.267) = 0.25,
    // so 1000 x 750, placed at left 0, top 25.
    f = std::min(double(boxWidth) / width, double(boxHeight) / height);
    if (f >= 1.0) {
      f = 1.0;
    } else {
      w = int(f * width);
      h = int(f * height);
    }
  }
  const int left = (boxWidth - w) / 2, top = (boxHeight - h) / 2;
  if (out) *out = {left, top, left + w, top + h};
  return f;
}

plat::Rect KeepRectInside(plat::Rect r, const plat::Rect& area) {
  auto shift = [&r](int dx, int dy) { r = {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; };
  if (r.left < area.left) shift(area.left - r.left, 0);
  if (r.top < area.top) shift(0, area.top - r.top);
  if (r.right > area.right) shift(area.right - r.right, 0);
  if (r.bottom > area.bottom) shift(0, area.bottom - r.bottom);
  return r;
}

plat::Rect ReadDlgPlacement(const plat::SettingsStore& store, const std::string& key, const plat::Rect& current) {
  plat::Rect r;
  r.left = store.GetInt(kOptions, key + "Left", current.left);
  r.top = store.GetInt(kOptions, key + "Top", current.top);
  // Size is stored rather than the far edges, so it is added to the left just read, stored or
  // current.
  r.right = r.left + store.GetInt(kOptions, key + "Width", current.right - current.left);
  r.bottom = r.top + store.GetInt(kOptions, key + "Height", current.bottom - current.top);
  return r;
}

void WriteDlgPlacement(plat::SettingsStore& store, const std::string& key, const plat::Rect& r) {
  store.WriteInt(kOptions, key + "Left", r.left);
  store.WriteInt(kOptions, key + "Top", r.top);
  store.WriteInt(kOptions, key + "Width", r.right - r.left);
  store.WriteInt(kOptions, key + "Height", r.bottom - r.top);
}

namespace {

int64_t Overlap(const plat::Rect& a, const plat::Rect& b) {
  const int64_t w = std::min(a.right, b.right) - std::max(a.left, b.left);
  const int64_t h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
  // Both sides are tested because two negative ones, from rectangles apart in both directions,
  // would multiply to a positive area.
  return w > 0 && h > 0 ? w * h : 0;
}

int64_t Area(const plat::Rect& r) { return IsEmptyRect(r) ? 0 : int64_t(r.right - r.left) * (r.bottom - r.top); }

plat::Rect At(const plat::Rect& r, int x, int y) { return {x, y, x + r.right - r.left, y + r.bottom - r.top}; }

// On the area, below the bars where it fits below them.
plat::Rect OnArea(plat::Rect r, const OpenScene& s) {
  r = KeepRectInside(r, s.area);
  // With the bars ending at 60 and the area at 1080, a window 1000 high moves down to 60; one 1050
  // high stays, as only 1020 are left.
  if (Overlap(r, s.bars) > 0 && s.area.bottom - s.bars.bottom >= r.bottom - r.top) r = At(r, r.left, s.bars.bottom);
  return r;
}

// The windows the rectangle covers more than half of.
int Covered(const plat::Rect& r, const OpenScene& s) {
  int n = 0;
  for (const plat::Rect& w : s.windows)
    if (2 * Overlap(r, w) > Area(w)) ++n;
  return n;
}

}  // namespace

plat::Rect ChooseOpenPlace(const plat::Rect& wanted, const OpenScene& scene) {
  const plat::Rect start = OnArea(wanted, scene);
  if (Covered(start, scene) == 0 && Overlap(start, scene.picture) == 0) return start;
  const int w = start.right - start.left, h = start.bottom - start.top;
  // Beside each window and the picture, along the screen's edges, or where
  // it is: every combination of those columns and rows.
  std::vector<int> xs{start.left, scene.area.left, scene.area.right - w};
  // Candidates may lie off the area here; OnArea brings each one back before it is rated.
  std::vector<int> ys{start.top, scene.area.top, scene.area.bottom - h};
  if (!IsEmptyRect(scene.bars)) ys.push_back(scene.bars.bottom);
  std::vector<plat::Rect> others = scene.windows;
  if (!IsEmptyRect(scene.picture)) others.push_back(scene.picture);
  for (const plat::Rect& o : others) {
    xs.insert(xs.end(), {o.right, o.left - w});
    ys.insert(ys.end(), {o.bottom, o.top - h});
  }
  plat::Rect best = start;
  // The starting place is the one to beat, at distance 0.
  int bestCovered = Covered(start, scene);
  int64_t bestPicture = Overlap(start, scene.picture), bestDistance = 0;
  for (int x : xs)
    for (int y : ys) {
      const plat::Rect r = OnArea(At(start, x, y), scene);
      const int covered = Covered(r, scene);
      const int64_t picture = Overlap(r, scene.picture);
      const int64_t distance = int64_t(std::abs(r.left - start.left)) + std::abs(r.top - start.top);
      // Compared in order: windows covered, then picture covered, then distance. (0, 500, 90)
      // beats (1, 0, 10), so a far place that clears the windows wins over a near one that
      // doesn't. On a tie the earlier candidate stays.
      if (std::tie(covered, picture, distance) < std::tie(bestCovered, bestPicture, bestDistance)) {
        best = r;
        bestCovered = covered;
        bestPicture = picture;
        bestDistance = distance;
      }
    }
  // The picture may still be partly covered here; only covered windows lead to the cascade.
  if (bestCovered == 0) return best;
  // No room beside them: where it was, unless it hides a window wholly;
  // then cascaded from the lowest such window, so that its title bar
  // stays in sight.
  const plat::Rect* under = nullptr;
  for (const plat::Rect& o : scene.windows)
    if (Overlap(start, o) == Area(o) && (!under || o.top > under->top)) under = &o;
  if (!under) return start;
  const plat::Rect cascaded = OnArea(At(start, under->left + scene.cascade, under->top + scene.cascade), scene);
  // Near the area's lower right corner OnArea can push the cascaded place back. If it then lies
  // neither right of nor below the hidden window's corner, the cascade gains nothing and the
  // starting place is kept.
  return cascaded.left > under->left || cascaded.top > under->top ? cascaded : start;
}

// Each cut works on what the previous ones left, so the order of the windows can change the
// result. A window covering all of r leaves an empty rectangle.
plat::Rect FreePart(plat::Rect r, const std::vector<plat::Rect>& windows) {
  for (const plat::Rect& o : windows) {
    if (Overlap(r, o) == 0) continue;
    // A strip on a side where the window reaches past r comes out empty and counts as area 0. For
    // r 1000 x 800 and a window over its left 300 columns, the right strip of 700 x 800 wins.
    const plat::Rect sides[] = {{r.left, r.top, std::min(r.right, o.left), r.bottom},
                                {std::max(r.left, o.right), r.top, r.right, r.bottom},
                                {r.left, r.top, r.right, std::min(r.bottom, o.top)},
                                {r.left, std::max(r.top, o.bottom), r.right, r.bottom}};
    r = *std::max_element(std::begin(sides), std::end(sides),
                          [](const plat::Rect& a, const plat::Rect& b) { return Area(a) < Area(b); });
  }
  return r;
}
