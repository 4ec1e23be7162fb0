#include "platform/Region.h"

#include <QRect>

#include "platform/RegionImpl.h"

namespace plat {

namespace {
QRect ToQ(const Rect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }
Rect FromQ(const QRect& r) { return Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
}  // namespace

Region::Region() : d_(std::make_unique<Impl>()) {}
Region::Region(const Rect& r) : Region() {
  if (!IsEmptyRect(r)) d_->r = QRegion(ToQ(r));
}
Region::Region(const Region& other) : d_(std::make_unique<Impl>(*other.d_)) {}
Region& Region::operator=(const Region& other) {
  d_->r = other.d_->r;
  return *this;
}
Region::~Region() = default;

Region Region::FromRects(const Rect* rects, size_t n) {
  Region out;
  // Rectangles in y-x banded order (as a mask's runs come) go in at once;
  // anything else is united one by one.
  bool banded = true;
  for (size_t i = 0; i < n && banded; ++i) {
    if (IsEmptyRect(rects[i])) banded = false;
    if (i == 0) continue;
    const Rect& p = rects[i - 1];
    const Rect& c = rects[i];
    if (c.top == p.top)
      banded = banded && c.bottom == p.bottom && c.left >= p.right;
    else
      banded = banded && c.top >= p.bottom;
  }
  if (banded) {
    std::vector<QRect> q;
    q.reserve(n);
    for (size_t i = 0; i < n; ++i) q.push_back(ToQ(rects[i]));
    out.d_->r.setRects(q.data(), int(q.size()));
  } else {
    for (size_t i = 0; i < n; ++i)
      if (!IsEmptyRect(rects[i])) out.d_->r += ToQ(rects[i]);
  }
  return out;
}

bool Region::IsEmpty() const { return d_->r.isEmpty(); }

Rect Region::Box() const {
  if (d_->r.isEmpty()) return Rect{0, 0, 0, 0};
  return FromQ(d_->r.boundingRect());
}

std::vector<Rect> Region::Rects() const {
  std::vector<Rect> out;
  for (const QRect& q : d_->r) out.push_back(FromQ(q));
  return out;
}

bool Region::Contains(int x, int y) const { return d_->r.contains(QPoint(x, y)); }

void Region::Offset(int dx, int dy) { d_->r.translate(dx, dy); }

int Region::Combine(const Region& a, const Region& b, CombineMode mode) {
  switch (mode) {
    case kAnd: d_->r = a.d_->r & b.d_->r; break;
    case kOr: d_->r = a.d_->r | b.d_->r; break;
    case kXor: d_->r = a.d_->r ^ b.d_->r; break;
    case kDiff: d_->r = a.d_->r - b.d_->r; break;
    case kCopy: d_->r = a.d_->r; break;
    default: return kError;
  }
  if (d_->r.isEmpty()) return kNullRegion;
  return d_->r.rectCount() == 1 ? kSimpleRegion : kComplexRegion;
}

bool Region::operator==(const Region& other) const { return d_->r == other.d_->r; }

}  // namespace plat
