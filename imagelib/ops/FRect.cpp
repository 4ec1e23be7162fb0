#include "imagelib/ops/FRect.h"

#include <algorithm>
#include <utility>

void CFRect::Convert(plat::Rect* out) const {
  out->left = int(left + 0.5);
  out->top = int(top + 0.5);
  out->right = int(right + 0.5);
  out->bottom = int(bottom + 0.5);
}

int CFRect::PtInRect(plat::Point p) const {
  float x = float(p.x), y = float(p.y);
  return std::min(left, right) <= x && x < std::max(left, right) && std::min(top, bottom) <= y &&
         y < std::max(top, bottom);
}

// An int compared with a float exactly: through double, which holds both.
static bool Same(float f, int i) { return double(f) == double(i); }

int CFRect::EqualRect(const plat::Rect* r) const {
  return Same(left, r->left) && Same(top, r->top) && Same(right, r->right) && Same(bottom, r->bottom);
}

int CFRect::EqualRect(const tagFRECT* r) const {
  return left == r->left && top == r->top && right == r->right && bottom == r->bottom;
}

void CFRect::NormalizeRect() {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
}

void CFRect::SwapLeftRight(tagFRECT* r) { std::swap(r->left, r->right); }

int CFRect::IntersectRect(const plat::Rect* a, const plat::Rect* b) {
  plat::Rect r;
  int res = plat::IntersectRects(r, *a, *b);
  CopyRect(&r);
  return res;
}

int CFRect::UnionRect(const plat::Rect* a, const plat::Rect* b) {
  plat::Rect r;
  int res = plat::UnionRects(r, *a, *b);
  CopyRect(&r);
  return res;
}

int CFRect::IntersectRect(const tagFRECT* a, const tagFRECT* b) {
  float l = std::max(std::min(a->left, a->right), std::min(b->left, b->right));
  float r = std::min(std::max(a->left, a->right), std::max(b->left, b->right));
  float t = std::max(std::min(a->top, a->bottom), std::min(b->top, b->bottom));
  float bo = std::min(std::max(a->top, a->bottom), std::max(b->top, b->bottom));
  SetRect(l, t, r, bo);
  return l < r && t < bo;
}

int CFRect::UnionRect(const tagFRECT* a, const tagFRECT* b) {
  float l = std::min(std::min(a->left, a->right), std::min(b->left, b->right));
  float r = std::max(std::max(a->left, a->right), std::max(b->left, b->right));
  float t = std::min(std::min(a->top, a->bottom), std::min(b->top, b->bottom));
  float bo = std::max(std::max(a->top, a->bottom), std::max(b->top, b->bottom));
  SetRect(l, t, r, bo);
  return l < r && t < bo;
}
