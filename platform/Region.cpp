/*
 * Does set algebra on pixel areas by sweeping over edges. FromRects sweeps the top and bottom
 * edges of a list of rectangles, Combine those of two existing regions, and both hand finished
 * strips to Append, which keeps the band list in its one normal form. Contains, Box and the
 * comparison rely on that form, so code that changes bands directly must preserve it. Each Region
 * owns its own Impl.
 */
#include "platform/Region.h"

#include <algorithm>
#include <cstdint>

namespace plat {

// Bands from top to bottom that don't overlap; each holds sorted x ranges
// that neither overlap nor touch. Bands that touch have different ranges and
// no band is empty, so equal pixel sets have equal bands.
struct Region::Impl {
  struct Span {
    int32_t left;
    int32_t right;
    friend bool operator==(const Span&, const Span&) = default;
  };
  struct Band {
    int32_t top;
    int32_t bottom;
    std::vector<Span> spans;
  };
  std::vector<Band> bands;

  // Adds rows top..bottom with the spans below the bands so far.
  void Append(int32_t top, int32_t bottom, std::vector<Span>&& spans) {
    // Strips must arrive from top to bottom without overlap; this is not checked here. Dropping
    // empty ones lets callers pass gaps as they come.
    if (spans.empty() || top >= bottom) return;
    // Rows 0..5 followed by rows 5..9 with the same spans become one band 0..9, as the normal form
    // demands.
    if (!bands.empty() && bands.back().bottom == top && bands.back().spans == spans) {
      bands.back().bottom = bottom;
      return;
    }
    bands.push_back(Band{top, bottom, std::move(spans)});
  }
};

namespace {

using Span = Region::Impl::Span;
using Band = Region::Impl::Band;

// Each mode must give false for two false inputs: CombineSpans needs it to close the last span,
// and Combine skips rows that neither region covers.
bool Apply(Region::CombineMode mode, bool a, bool b) {
  switch (mode) {
    case Region::kAnd: return a && b;
    case Region::kOr: return a || b;
    case Region::kXor: return a != b;
    case Region::kDiff: return a && !b;
    default: return a;
  }
}

// The spans of a op b, both sorted and disjoint.
std::vector<Span> CombineSpans(const std::vector<Span>& a, const std::vector<Span>& b, Region::CombineMode mode) {
  std::vector<Span> out;
  // i and j count edges, two for each span: an even number is a left edge, an odd one a right
  // edge.
  size_t i = 0, j = 0;
  bool inA = false, inB = false, in = false;
  int32_t start = 0;
  while (i < a.size() * 2 || j < b.size() * 2) {
    const int32_t xa = i < a.size() * 2 ? (i % 2 ? a[i / 2].right : a[i / 2].left) : INT32_MAX;
    const int32_t xb = j < b.size() * 2 ? (j % 2 ? b[j / 2].right : b[j / 2].left) : INT32_MAX;
    const int32_t x = std::min(xa, xb);
    // Edges of both lists at the same x are taken together before the mode is applied, so no empty
    // span arises. Example: 0..10 xor 5..15 switches on at 0, off at 5, on at 10 and off at 15,
    // giving 0..5 and 10..15.
    if (xa == x) {
      inA = !inA;
      ++i;
    }
    if (xb == x) {
      inB = !inB;
      ++j;
    }
    const bool now = Apply(mode, inA, inB);
    if (now == in) continue;
    if (now) {
      start = x;
    } else if (!out.empty() && out.back().right == start) {
      out.back().right = x;
    } else {
      out.push_back(Span{start, x});
    }
    in = now;
  }
  return out;
}

// The union of ranges, sorted and merged.
std::vector<Span> MergeSpans(std::vector<Span> s) {
  std::sort(s.begin(), s.end(), [](const Span& p, const Span& q) { return p.left < q.left; });
  std::vector<Span> out;
  for (const Span& x : s) {
    // With <=, touching ranges join too: 0..5 and 5..8 give 0..8. The maximum keeps 0..10 whole
    // when 2..4 lies inside it.
    if (!out.empty() && x.left <= out.back().right)
      out.back().right = std::max(out.back().right, x.right);
    else
      out.push_back(x);
  }
  return out;
}

}  // namespace

Region::Region() : d_(std::make_unique<Impl>()) {}
Region::Region(const Rect& r) : Region() {
  if (!IsEmptyRect(r)) d_->bands.push_back(Band{r.top, r.bottom, {Span{r.left, r.right}}});
}
Region::Region(const Region& other) : d_(std::make_unique<Impl>(*other.d_)) {}
Region& Region::operator=(const Region& other) {
  d_->bands = other.d_->bands;
  return *this;
}
// Defined here because unique_ptr needs the complete Impl to delete it.
Region::~Region() = default;

Region Region::FromRects(const Rect* rects, size_t n) {
  Region out;
  std::vector<const Rect*> order;
  std::vector<int32_t> edges;
  for (size_t i = 0; i < n; ++i) {
    if (IsEmptyRect(rects[i])) continue;
    order.push_back(&rects[i]);
    edges.push_back(rects[i].top);
    edges.push_back(rects[i].bottom);
  }
  std::sort(order.begin(), order.end(), [](const Rect* a, const Rect* b) { return a->top < b->top; });
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  // Sweep down the distinct edges with the rectangles that cover each strip.
  std::vector<const Rect*> active;
  size_t next = 0;
  for (size_t k = 0; k + 1 < edges.size(); ++k) {
    const int32_t y = edges[k];
    // Bottoms are exclusive, so a rectangle ending at y is out. As each top and bottom is an edge,
    // a rectangle left in the list covers the whole strip down to the next edge.
    std::erase_if(active, [y](const Rect* r) { return r->bottom <= y; });
    while (next < order.size() && order[next]->top <= y) active.push_back(order[next++]);
    std::vector<Span> spans;
    spans.reserve(active.size());
    for (const Rect* r : active) spans.push_back(Span{r->left, r->right});
    out.d_->Append(y, edges[k + 1], MergeSpans(std::move(spans)));
  }
  return out;
}

bool Region::IsEmpty() const { return d_->bands.empty(); }

Rect Region::Box() const {
  if (d_->bands.empty()) return Rect{0, 0, 0, 0};
  Rect r{INT32_MAX, d_->bands.front().top, INT32_MIN, d_->bands.back().bottom};
  // Spans are sorted, so the first left and the last right edge of each band are enough.
  for (const Band& b : d_->bands) {
    r.left = std::min(r.left, b.spans.front().left);
    r.right = std::max(r.right, b.spans.back().right);
  }
  return r;
}

std::vector<Rect> Region::Rects() const {
  std::vector<Rect> out;
  for (const Band& b : d_->bands)
    for (const Span& s : b.spans) out.push_back(Rect{s.left, b.top, s.right, b.bottom});
  return out;
}

bool Region::Contains(int x, int y) const {
  const auto& bands = d_->bands;
  // Finds the first band that ends below y; y can still lie in a gap above it, which the test of
  // top catches.
  auto b = std::upper_bound(bands.begin(), bands.end(), y, [](int v, const Band& q) { return v < q.bottom; });
  if (b == bands.end() || y < b->top) return false;
  auto s = std::upper_bound(b->spans.begin(), b->spans.end(), x, [](int v, const Span& q) { return v < q.right; });
  return s != b->spans.end() && x >= s->left;
}

void Region::Offset(int dx, int dy) {
  // A common shift keeps order and gaps, so nothing needs merging. The sums must fit 32 bits.
  for (Band& b : d_->bands) {
    b.top += dy;
    b.bottom += dy;
    for (Span& s : b.spans) {
      s.left += dx;
      s.right += dx;
    }
  }
}

int Region::Combine(const Region& a, const Region& b, CombineMode mode) {
  if (mode < kAnd || mode > kCopy) return kError;
  // Built apart from d_, so that this region may also be a or b.
  Impl result;
  if (mode == kCopy) {
    result.bands = a.d_->bands;
  } else {
    const std::vector<Band>& ba = a.d_->bands;
    const std::vector<Band>& bb = b.d_->bands;
    const std::vector<Span> none;
    size_t i = 0, j = 0;
    int32_t y = INT32_MIN;
    // Strips between consecutive band edges of either region.
    while (i < ba.size() || j < bb.size()) {
      if (i < ba.size() && ba[i].bottom <= y) {
        ++i;
        continue;
      }
      if (j < bb.size() && bb[j].bottom <= y) {
        ++j;
        continue;
      }
      // Bands that end at or above y were skipped, so a top at or above y means the band covers
      // row y.
      const bool inA = i < ba.size() && ba[i].top <= y;
      const bool inB = j < bb.size() && bb[j].top <= y;
      if (!inA && !inB) {
        y = std::min(i < ba.size() ? ba[i].top : INT32_MAX, j < bb.size() ? bb[j].top : INT32_MAX);
        continue;
      }
      // The strip ends at the nearest edge: the bottom of a band that covers y, or the top of one
      // still to come. Rows 0..10 and 5..15 give strips 0..5, 5..10 and 10..15.
      int32_t end = INT32_MAX;
      if (i < ba.size()) end = std::min(end, inA ? ba[i].bottom : ba[i].top);
      if (j < bb.size()) end = std::min(end, inB ? bb[j].bottom : bb[j].top);
      result.Append(y, end, CombineSpans(inA ? ba[i].spans : none, inB ? bb[j].spans : none, mode));
      y = end;
    }
  }
  d_->bands = std::move(result.bands);
  if (d_->bands.empty()) return kNullRegion;
  return d_->bands.size() == 1 && d_->bands[0].spans.size() == 1 ? kSimpleRegion : kComplexRegion;
}

// Comparing band by band is enough because equal pixel sets have equal bands.
bool Region::operator==(const Region& other) const {
  const auto& a = d_->bands;
  const auto& b = other.d_->bands;
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].top != b[i].top || a[i].bottom != b[i].bottom || a[i].spans != b[i].spans) return false;
  return true;
}

}  // namespace plat
