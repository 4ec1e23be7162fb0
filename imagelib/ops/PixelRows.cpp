/*
 * Creates images and copies existing ones for the operation classes. A copy starts with Blank,
 * which checks the source, makes an image of matching shape and fills one row accessor for each
 * side; ForRows then splits the rows into ranges, and CopyMeta follows once the pixels are in
 * place. A null pointer reports failure at each stage.
 */
#include "imagelib/ops/PixelRows.h"

#include <cstring>

#include "imagelib/core/BitmapInfo.h"
#include "imagelib/ops/RowParallel.h"
#include "platform/SectionStore.h"

namespace rastel {

std::unique_ptr<CDib> NewImage(int width, int height, int bits, const plat::RgbQuad* palette) {
  // A negative height means a top-down image, so only zero is refused.
  if (width <= 0 || height == 0) return nullptr;
  CBitmapInfo info;
  if (!info.Create(width, height, bits, 0, 0)) return nullptr;
  // Reads info.Colors() entries from the caller's palette, which must hold that many.
  if (bits <= 8 && palette) std::memcpy(info.PalAdr(), palette, size_t(info.Colors()) * sizeof(plat::RgbQuad));
  plat::HSection section = plat::CreateSection(info);
  if (!section) return nullptr;
  auto dib = std::make_unique<CDib>(section);
  if (!dib->Adr()) {
    if (plat::IsSection(section)) plat::DeleteSection(section);
    return nullptr;
  }
  return dib;
}

namespace {

// An image of src's size, depth, row order and colours, pixels untouched.
std::unique_ptr<CDib> Blank(const CDib& src, int bits, PixelRows& s, PixelRows& d) {
  if (!GetRows(src, bits, s)) return nullptr;
  std::unique_ptr<CDib> copy;
  if (bits <= 8) {
    plat::RgbQuad pal[256] = {};
    src.ReadPalette(pal);
    copy = NewImage(s.width, src.Height(), bits, pal);
  } else {
    // Height() keeps its sign and so the row order; s.height is the unsigned line count.
    copy = NewImage(s.width, src.Height(), bits);
  }
  if (!copy || !GetRows(*copy, bits, d)) return nullptr;
  return copy;
}

}  // namespace

// r must already be clipped, since r.left and r.right serve as byte counts. With 24 bits, width 10
// and r spanning columns 2 to 5, a row copies bytes 0-5 and 15-29.
std::unique_ptr<CDib> CopyOutside(const CDib& src, int bits, const plat::Rect& r, PixelRows& s, PixelRows& d) {
  auto copy = Blank(src, bits, s, d);
  if (!copy) return nullptr;
  const int bpp = bits / 8;
  const size_t rowBytes = size_t(s.width) * size_t(bpp);
  const bool inside = r.right > r.left && r.bottom > r.top;
  ForRows(s.height, s.width, [&](int first, int last) {
    for (int y = first; y < last; ++y) {
      if (!inside || y < r.top || y >= r.bottom) {
        std::memcpy(d.Row(y), s.Row(y), rowBytes);
        continue;
      }
      std::memcpy(d.Row(y), s.Row(y), size_t(r.left) * size_t(bpp));
      const size_t tail = size_t(r.right) * size_t(bpp);
      std::memcpy(d.Row(y) + tail, s.Row(y) + tail, rowBytes - tail);
    }
  });
  copy->CopyMeta(src);
  return copy;
}

std::unique_ptr<CDib> CopyOf(const CDib& src, int bits, const RowHook& hook) {
  PixelRows s, d;
  auto copy = Blank(src, bits, s, d);
  if (!copy) return nullptr;
  // Whole memory rows are copied, padding included; equal width and depth give both images the
  // same row length.
  const size_t n = size_t(src.BPL());
  ForRows(s.height, s.width, [&](int first, int last) {
    for (int y = first; y < last; ++y) {
      std::memcpy(d.Row(y), s.Row(y), n);
      // Row ranges may run in parallel, so a hook can't rely on row order.
      if (hook) hook(y, s.Row(y), d.Row(y));
    }
  });
  copy->CopyMeta(src);
  return copy;
}

}  // namespace rastel
