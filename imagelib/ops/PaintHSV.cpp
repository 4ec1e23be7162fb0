/*
 * Keeps an HSV copy of an image's pixels, so that operations can read and change it before the
 * result goes back to RGB. Init attaches the image, allocates the array and fills the requested
 * part; Convert later writes a rectangle back, and both directions share Transfer. InitMatrix must
 * store a kernel before the matrix samplers give useful results. A non-null dib signals that the
 * pixel array and row table exist.
 */
#include "imagelib/ops/PaintHSV.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "imagelib/ops/PixelRows.h"
#include "imagelib/ops/RowParallel.h"

using rastel::ForRows;

CPaintHSV::CPaintHSV() = default;

CPaintHSV::CPaintHSV(const CPaintHSV& other) { Copy(other); }

CPaintHSV::~CPaintHSV() { Cleanup(); }

// Frees the arrays only; dib and the sizes stay as they were, so Init and Copy clear dib
// themselves.
void CPaintHSV::Cleanup() {
  delete[] hsvPixels;
  delete[] rowStart;
  hsvPixels = nullptr;
  rowStart = nullptr;
}

int CPaintHSV::Init(CDib& image, const plat::Rect* rect) {
  Cleanup();
  dib = nullptr;
  if (!surface.Init(image)) return 0;
  hsvPixels = new (std::nothrow) _HSV[size_t(surface.width) * size_t(surface.height)];
  rowStart = new (std::nothrow) int[size_t(surface.height)];
  if (!hsvPixels || !rowStart) {
    Cleanup();
    return 0;
  }
  width = surface.width;
  height = surface.height;
  maxX = width - 1;
  maxY = height - 1;
  for (int y = 0; y < height; ++y) rowStart[y] = y * width;
  // Set only after both allocations succeed, because the other methods take dib as proof of valid
  // arrays.
  dib = &image;
  if (!rect) return Prepare(nullptr);
  // The extra pixel on each side gives a 3x3 kernel its neighbours at the rectangle's border:
  // columns 10 to 20 become 9 to 21.
  const plat::Rect grown{rect->left - 1, rect->top - 1, rect->right + 1, rect->bottom + 1};
  return Prepare(&grown);
}

int CPaintHSV::Transfer(const plat::Rect* rect, bool toHSV) {
  if (!dib) return 0;
  const plat::Rect r = rastel::WorkRect(rect, width, height);
  const int w = r.right - r.left;
  // An empty clipped rectangle counts as success.
  if (w <= 0) return 1;
  // Bands are numbered from 0, hence the added r.top. Each band writes just its own rows.
  ForRows(r.bottom - r.top, w, [&](int first, int last) {
    for (int y = r.top + first; y < r.top + last; ++y) {
      if (toHSV)
        RGB2HSVLine(surface.Adr(r.left, y), Adr(r.left, y), w);
      else
        HSV2RGBLine(Adr(r.left, y), surface.Adr(r.left, y), w);
    }
  });
  return 1;
}

int CPaintHSV::Prepare(const plat::Rect* rect) { return Transfer(rect, true); }

int CPaintHSV::Convert(const plat::Rect* rect) { return Transfer(rect, false); }

int CPaintHSV::Copy(const CPaintHSV& other) {
  // Must come before Cleanup, which would free the very arrays to be copied.
  if (&other == this) return dib ? 1 : 0;
  Cleanup();
  dib = nullptr;
  if (!other.dib || !surface.Init(*other.dib)) return 0;
  const size_t n = size_t(other.width) * size_t(other.height);
  hsvPixels = new (std::nothrow) _HSV[n];
  rowStart = new (std::nothrow) int[size_t(other.height)];
  if (!hsvPixels || !rowStart) {
    Cleanup();
    return 0;
  }
  // Copies the array instead of converting again, so HSV changes not yet written to the image
  // carry over. Both objects stay attached to the same image.
  std::memcpy(hsvPixels, other.hsvPixels, n * sizeof(_HSV));
  std::memcpy(rowStart, other.rowStart, size_t(other.height) * sizeof(int));
  width = other.width;
  height = other.height;
  maxX = other.maxX;
  maxY = other.maxY;
  matrix = other.matrix;
  matrixSum = other.matrixSum;
  dib = other.dib;
  return 1;
}

int CPaintHSV::InitMatrix(const IMat3& m) {
  matrix = m;
  matrixSum = 0;
  for (int w : m.m) matrixSum += w;
  return matrixSum;
}

// Needs an attached image: with maxX at -1 the clamp range would be invalid.
_HSV CPaintHSV::GetClipPixel(int x, int y) const {
  return GetPixel(std::clamp(x, 0, maxX), std::clamp(y, 0, maxY));
}

void CPaintHSV::Sample(const int xs[3], const int ys[3], _VHSV& out) const {
  const int ref = GetPixel(xs[0], ys[0]).hue;
  int64_t h = 0, s = 0, v = 0;
  for (int k = 0; k < 9; ++k) {
    const _HSV p = GetPixel(xs[k % 3], ys[k / 3]);
    int hue = p.hue;
    // Hue is circular with 49152 steps, so a neighbour more than half a turn from ref moves by a
    // full turn. With ref 48000, hue 1000 counts as 50152; a plain average would land on the
    // opposite side. The resulting hue can therefore lie below 0 or above 49151, and the caller
    // has to wrap it.
    if (ref - hue > 24576)
      hue += 49152;
    else if (hue - ref > 24576)
      hue -= 49152;
    const int w = matrix.m[k];
    h += int64_t(w) * hue;
    s += int64_t(w) * p.saturation;
    v += int64_t(w) * p.value;
  }
  if (matrixSum != 0) {
    h /= matrixSum;
    s /= matrixSum;
    v /= matrixSum;
  }
  out = _VHSV{int32_t(h), int32_t(s), int32_t(v)};
}

// Reads all eight neighbours unchecked, so x must be in 1..maxX - 1 and y in 1..maxY - 1.
void CPaintHSV::GetMatrixPixel(int x, int y, _VHSV& out) const {
  const int xs[3] = {x - 1, x, x + 1};
  const int ys[3] = {y - 1, y, y + 1};
  Sample(xs, ys, out);
}

void CPaintHSV::GetMatrixClipPixel(int x, int y, _VHSV& out) const {
  x = std::clamp(x, 0, maxX);
  y = std::clamp(y, 0, maxY);
  // Border pixels stand in for missing neighbours: x = 0 samples columns 0, 0, 1. The centre was
  // clamped first, so x = -5 samples the same three.
  const int xs[3] = {std::max(x - 1, 0), x, std::min(x + 1, maxX)};
  const int ys[3] = {std::max(y - 1, 0), y, std::min(y + 1, maxY)};
  Sample(xs, ys, out);
}

int CPaintHSV::GetMatrixClipValue(int x, int y) const {
  x = std::clamp(x, 0, maxX);
  y = std::clamp(y, 0, maxY);
  const int xs[3] = {std::max(x - 1, 0), x, std::min(x + 1, maxX)};
  const int ys[3] = {std::max(y - 1, 0), y, std::min(y + 1, maxY)};
  int64_t v = 0;
  // k runs row by row: k = 5 is the middle row, right column.
  for (int k = 0; k < 9; ++k) v += int64_t(matrix.m[k]) * hsvPixels[rowStart[ys[k / 3]] + xs[k % 3]].value;
  return int(matrixSum != 0 ? v / matrixSum : v);
}

std::unique_ptr<uint32_t[]> CPaintHSV::V_Histogramm(const plat::Rect* rect) const {
  std::unique_ptr<uint32_t[]> hist(new (std::nothrow) uint32_t[256]());
  // Without a pixel array the caller gets 256 zero counters, not null.
  if (!hist || !hsvPixels) return hist;
  const plat::Rect r = rastel::WorkRect(rect, width, height);  // clipped: never outside the array
  for (int y = r.top; y < r.bottom; ++y) {
    const _HSV* p = hsvPixels + rowStart[y];
    for (int x = r.left; x < r.right; ++x) ++hist[p[x].value];
  }
  return hist;
}

int CPaintHSV::GetRange(_HSVrange& range, const plat::Rect* rect) const {
  if (!dib) return 0;
  const plat::Rect r = rastel::WorkRect(rect, width, height);  // clipped: never outside the array
  // Reversed limits let the first pixel replace both. An empty rectangle leaves them reversed, yet
  // still returns 1. Hues compare as plain numbers, so 100 and 49000 give that wide range although
  // they are close on the circle.
  range.minimum = _HSV{0xFFFF, 255, 255};
  range.maximum = _HSV{0, 0, 0};
  for (int y = r.top; y < r.bottom; ++y) {
    const _HSV* p = hsvPixels + rowStart[y];
    for (int x = r.left; x < r.right; ++x) {
      range.minimum.hue = std::min(range.minimum.hue, p[x].hue);
      range.minimum.saturation = std::min(range.minimum.saturation, p[x].saturation);
      range.minimum.value = std::min(range.minimum.value, p[x].value);
      range.maximum.hue = std::max(range.maximum.hue, p[x].hue);
      range.maximum.saturation = std::max(range.maximum.saturation, p[x].saturation);
      range.maximum.value = std::max(range.maximum.value, p[x].value);
    }
  }
  return 1;
}
