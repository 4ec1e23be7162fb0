#pragma once
// A rectangle of four floats (left, top, right, bottom) with the operations
// of the integer rectangle. Laid out exactly as tagFRECT, so a CFRect can be
// passed wherever a tagFRECT is expected. Results given as ints (Width,
// Height, Size, TopLeft, BottomRight, CenterPoint, Convert) add 0.5 and
// truncate toward zero.
#include "platform/GeomTypes.h"

struct tagFRECT {
  float left;
  float top;
  float right;
  float bottom;
};

class CFRect : public tagFRECT {
 public:
  CFRect() {}  // values unset
  CFRect(int l, int t, int r, int b) { SetRect(l, t, r, b); }
  CFRect(plat::Point tl, plat::Point br) { SetRect(tl, br); }
  CFRect(float l, float t, float r, float b) { SetRect(l, t, r, b); }
  CFRect(plat::Point p, plat::Size s) { SetRect(p.x, p.y, p.x + s.cx, p.y + s.cy); }
  CFRect(const tagFRECT& r) { CopyRect(&r); }
  CFRect(const tagFRECT* r) { CopyRect(r); }
  CFRect(const plat::Rect& r) { CopyRect(&r); }
  CFRect(const plat::Rect* r) { CopyRect(r); }

  operator tagFRECT*() { return this; }
  operator const tagFRECT*() const { return this; }

  CFRect(const CFRect&) = default;
  CFRect& operator=(const CFRect& r) = default;
  CFRect& operator=(const plat::Rect& r) { CopyRect(&r); return *this; }
  void CopyRect(const plat::Rect* r) { SetRect(r->left, r->top, r->right, r->bottom); }
  void CopyRect(const tagFRECT* r) { SetRect(r->left, r->top, r->right, r->bottom); }

  void SetRect(int l, int t, int r, int b) { SetRect(float(l), float(t), float(r), float(b)); }
  void SetRect(plat::Point tl, plat::Point br) { SetRect(tl.x, tl.y, br.x, br.y); }
  void SetRect(float l, float t, float r, float b) { left = l; top = t; right = r; bottom = b; }
  void SetRectEmpty() { SetRect(0.f, 0.f, 0.f, 0.f); }

  int Width() const { return int(right - left + 0.5); }
  int Height() const { return int(bottom - top + 0.5); }
  float FWidth() const { return right - left; }
  float FHeight() const { return bottom - top; }
  plat::Size Size() const { return {Width(), Height()}; }
  plat::Point TopLeft() const { return {int(left + 0.5), int(top + 0.5)}; }
  plat::Point BottomRight() const { return {int(right + 0.5), int(bottom + 0.5)}; }
  plat::Point CenterPoint() const { return {int((left + right + 1) * 0.5), int((top + bottom + 1) * 0.5)}; }
  void Convert(plat::Rect* out) const;

  int IsRectEmpty() const { return left == right || top == bottom; }
  int IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  int PtInRect(plat::Point p) const;

  int EqualRect(const plat::Rect* r) const;
  int EqualRect(const tagFRECT* r) const;
  int operator==(const plat::Rect& r) const { return EqualRect(&r); }
  int operator!=(const plat::Rect& r) const { return !EqualRect(&r); }
  int operator==(const tagFRECT& r) const { return EqualRect(&r); }
  int operator!=(const tagFRECT& r) const { return !EqualRect(&r); }

  void InflateRect(float dx, float dy) { left -= dx; top -= dy; right += dx; bottom += dy; }
  void InflateRect(int dx, int dy) { InflateRect(float(dx), float(dy)); }
  void InflateRect(plat::Size s) { InflateRect(s.cx, s.cy); }
  void InflateRect(const plat::Rect* d) { InflateRect(d->left, d->top, d->right, d->bottom); }
  void InflateRect(int l, int t, int r, int b) { left -= l; top -= t; right += r; bottom += b; }
  void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
  void DeflateRect(plat::Size s) { InflateRect(-s.cx, -s.cy); }
  void DeflateRect(const plat::Rect* d) { DeflateRect(d->left, d->top, d->right, d->bottom); }
  void DeflateRect(int l, int t, int r, int b) { left += l; top += t; right -= r; bottom -= b; }
  void OffsetRect(float dx, float dy) { left += dx; top += dy; right += dx; bottom += dy; }
  void OffsetRect(int dx, int dy) { OffsetRect(float(dx), float(dy)); }
  void OffsetRect(plat::Point p) { OffsetRect(p.x, p.y); }
  void OffsetRect(plat::Size s) { OffsetRect(s.cx, s.cy); }
  // Moves the left (and/or top) edge to the value, keeping width and height.
  void MoveToX(int x) { right += float(x) - left; left = float(x); }
  void MoveToY(int y) { bottom += float(y) - top; top = float(y); }
  void MoveToXY(int x, int y) { MoveToX(x); MoveToY(y); }
  void MoveToXY(plat::Point p) { MoveToXY(p.x, p.y); }
  void NormalizeRect();
  void SwapLeftRight() { SwapLeftRight(this); }
  static void SwapLeftRight(tagFRECT* r);

  // Integer forms: the integer rectangle rules, the result stored as floats.
  int IntersectRect(const plat::Rect* a, const plat::Rect* b);
  int UnionRect(const plat::Rect* a, const plat::Rect* b);
  // Float forms: operands taken with ordered corners; the values are stored
  // even when empty; 1 when left < right and top < bottom.
  int IntersectRect(const tagFRECT* a, const tagFRECT* b);
  int UnionRect(const tagFRECT* a, const tagFRECT* b);
};
static_assert(sizeof(CFRect) == sizeof(tagFRECT));
