#pragma once
// Picture-row access to a CDib's pixel memory for the operation classes:
// row 0 is the top row of the picture whatever the row order of the bitmap
// (bottom-up sections store picture row y as memory row Lines() - 1 - y).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/BitmapTypes.h"

#include "imagelib/core/Dib.h"
#include "imagelib/ops/OpTypes.h"
#include "platform/GeomTypes.h"

namespace rastel {

struct PixelRows {
  uint8_t* base = nullptr;  // first byte of picture row 0
  ptrdiff_t step = 0;       // bytes from one picture row to the next (negative when bottom-up)
  int width = 0;
  int height = 0;
  uint8_t* Row(int y) const { return base + ptrdiff_t(y) * step; }
};

// False when the image has no bitmap, another depth than bits, or no pixels.
inline bool GetRows(const CDib& dib, int bits, PixelRows& out) {
  if (!dib.Adr() || dib.Bits() != bits || dib.Width() <= 0 || dib.Lines() <= 0) return false;
  out.width = dib.Width();
  out.height = dib.Lines();
  if (dib.Height() < 0) {
    out.base = dib.Adr();
    out.step = dib.BPL();
  } else {
    out.base = dib.Adr() + ptrdiff_t(dib.Lines() - 1) * dib.BPL();
    out.step = -ptrdiff_t(dib.BPL());
  }
  return true;
}

// The rectangle an operation works in: the whole image for null, otherwise
// the given one clipped to the image (so a careless caller never reaches
// outside the pixel memory). May come out empty.
inline plat::Rect WorkRect(const plat::Rect* r, int width, int height) {
  if (!r) return plat::Rect{0, 0, width, height};
  plat::Rect c{r->left < 0 ? 0 : r->left, r->top < 0 ? 0 : r->top, r->right > width ? width : r->right,
         r->bottom > height ? height : r->bottom};
  if (c.right < c.left) c.right = c.left;
  if (c.bottom < c.top) c.bottom = c.top;
  return c;
}

// A new black image without metadata (height signed: negative = top-down).
// The section store's memory comes zeroed; leaving it untouched here lets the
// operation's parallel row loops take the first-touch cost of the pages.
std::unique_ptr<CDib> NewImage(int width, int height, int bits, const plat::RgbQuad* palette = nullptr);

// A full copy (pixels, BMP extra bytes, APP1, APP13, resolution, scrambled
// flag) of an image of the given depth, rows copied in parallel; empty for
// any other image or when memory is short. With a row hook, each row is
// handed to it (picture row, source row, copied row) right after its copy,
// while it is still in the cache.
using RowHook = std::function<void(int y, const uint8_t* src, uint8_t* dst)>;
std::unique_ptr<CDib> CopyOf(const CDib& src, int bits, const RowHook& hook = nullptr);

// The same copy with only the pixels outside r (clipped to the image) taken
// from src, for an operation that then writes every pixel inside r itself;
// s and d receive the rows of src and of the copy. Bits 8, 24 or 32.
std::unique_ptr<CDib> CopyOutside(const CDib& src, int bits, const plat::Rect& r, PixelRows& s, PixelRows& d);

inline uint8_t ClampByte(int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

}  // namespace rastel
