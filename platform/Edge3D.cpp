/*
 * Draws a two-pixel frame as two nested rings, each made of four one-pixel fills, with the colour
 * pairs chosen by the edge style.
 */
#include "platform/Edge3D.h"

#include "platform/DrawContext.h"

namespace plat {

namespace {

// One ring: top and left in lt, then bottom and right in rb.
bool Ring(DrawContext* dc, const Rect& r, ColorRef lt, ColorRef rb) {
  const int w = r.right - r.left, h = r.bottom - r.top;
  // A rectangle two pixels wide leaves an inner ring of width 0, which counts as drawn.
  if (w <= 0 || h <= 0) return true;
  bool ok = dc->FillRect(r.left, r.top, w, 1, lt);
  ok = dc->FillRect(r.left, r.top, 1, h, lt) && ok;
  // The rb strips go last, so they own the two corners shared with lt.
  ok = dc->FillRect(r.left, r.bottom - 1, w, 1, rb) && ok;
  ok = dc->FillRect(r.right - 1, r.top, 1, h, rb) && ok;
  return ok;
}

}  // namespace

bool DrawEdge3D(DrawContext* dc, const Rect& r, EdgeStyle style, const Colors3D& c) {
  if (!dc) return false;
  const Rect inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  switch (style) {
    case EdgeStyle::kRaised: return Ring(dc, r, c.light, c.darkShadow) && Ring(dc, inner, c.highlight, c.shadow);
    case EdgeStyle::kSunken: return Ring(dc, r, c.shadow, c.highlight) && Ring(dc, inner, c.darkShadow, c.light);
    case EdgeStyle::kEtched: return Ring(dc, r, c.shadow, c.highlight) && Ring(dc, inner, c.highlight, c.shadow);
  }
  return false;
}

}  // namespace plat
