/*
 * Scales another rectangle in proportion until it covers this one's size.
 */
#include "imagelib/ui/MoreRect.h"

#include <algorithm>
#include <cmath>

double CMoreRect::ScaleInto(plat::Rect* r) const {
  if (!r) return 0.0;
  const int w = r->right - r->left, h = r->bottom - r->top;
  if (w == 0 || h == 0) return 0.0;
  // For 200 x 100 here and 100 x 100 in r, max(2.0, 1.0) gives 2.0.
  const double f = std::max(double(Width()) / w, double(Height()) / h);
  auto scale = [f](int32_t& v) { v = int32_t(std::lround(v * f)); };
  scale(r->left);
  scale(r->top);
  scale(r->right);
  scale(r->bottom);
  return f;
}
