/*
 * Drawing and measuring helpers that share no state, apart from the desktop size, which comes from
 * a function pointer set beforehand. Tiling and framing go through a draw context, text is set
 * pixel by pixel, and the sub-pixel filter works on plain integer arrays.
 */
#include "editor/shell/RasterHelpers.h"

#include "imagelib/core/CoordCursor.h"
#include "imagelib/ops/Paint24.h"
#include "platform/Region.h"

void TileBitmap(plat::DrawContext* dc, const RECT* area, const RECT* exclude, CDib* tile) {
  if (!dc || !area || !tile || tile->Width() <= 0 || tile->Lines() <= 0) return;
  const int tw = tile->Width(), th = tile->Lines();
  std::unique_ptr<plat::ScopedClip> clip;
  plat::Region keep;
  if (exclude) {
    keep.Combine(plat::Region(*area), plat::Region(*exclude), plat::Region::kDiff);
    clip = std::make_unique<plat::ScopedClip>(dc, keep);
  }
  for (int y = area->top; y < area->bottom; y += th) {
    for (int x = area->left; x < area->right; x += tw) {
      if (exclude && x >= exclude->left && y >= exclude->top && x + tw <= exclude->right &&
          y + th <= exclude->bottom)
        continue;
      tile->BitBlt(dc, x, y, tw, th, 0, 0, plat::kSrcCopy);
    }
  }
}

void DrawFramedInset(CDib& target, CDib& picture) {
  const int w = picture.Width(), h = picture.Lines();
  if (w <= 0 || h <= 0 || target.Width() <= 0) return;
  const int x = (target.Width() - w) / 2, y = (target.Lines() - h) / 2;
  picture.BitBlt(target, x, y, w, h, 0, 0, plat::kSrcCopy);
  plat::DrawContext* dc = target.SelectCompatibleDC(nullptr);
  if (!dc) return;
  // The four lines without their end points.
  dc->FillRect(x, y + 1, 1, h - 1, 0x000000);
  dc->FillRect(x, y, w - 1, 1, 0x000000);
  dc->FillRect(x + w - 1, y, 1, h - 1, 0xFFFFFF);
  dc->FillRect(x + 1, y + h - 1, w - 1, 1, 0xFFFFFF);
}

void DrawText5x7(CDib& image, int x, int y, const char* text, int flags, plat::ColorRef colour) {
  CPaint24 p;
  if (!text || !p.Init(image)) return;
  const bool vertical = (flags & 1) != 0;
  for (int i = 0; text[i]; ++i) {
    const uint8_t* glyph = CCoordCursor::FontColumns(static_cast<unsigned char>(text[i]));
    // A character without a glyph still takes up its cell, as the position comes from i.
    if (!glyph) continue;
    for (int c = 0; c < 5; ++c) {
      for (int r = 0; r < 7; ++r) {
        // Bit 7 is the top dot and bit 1 the bottom one; bit 0 is not looked at.
        if (!(glyph[c] & (0x80 >> r))) continue;
        // Turned text: column 2 of the second character lies at y - 8, and its rows run to the
        // right.
        if (vertical)
          p.SetClipPixel(x + r, y - 6 * i - c, colour);
        else
          p.SetClipPixel(x + 6 * i + c, y + r, colour);
      }
    }
  }
}

void SubpixelRowFilter(const int* samples, int* out, int count) {
  if (!samples || !out || count <= 0) return;
  const int last = 3 * count - 1;
  // Clamping k repeats the nearest sample of the same channel: with count 1, blue becomes s0 + 3 *
  // s1 + 10 * s2, so the weights still add up to 14.
  auto s = [&](int k, int channel) { return samples[3 * (k < 0 ? 0 : k > last ? last : k) + channel]; };
  for (int i = 0; i < count; ++i) {
    for (int c = 0; c < 3; ++c) {
      const int k = 3 * i + c;
      out[3 * i + c] = s(k - 2, c) + 3 * s(k - 1, c) + 6 * s(k, c) + 3 * s(k + 1, c) + s(k + 2, c);
    }
  }
}

uint32_t GetDibStride(const CDib& image) {
  if (image.Width() <= 0) return 0;
  // Rounded up to whole 4-byte units: 5 pixels of 24 bits give (120 + 31) / 8 = 18, masked to 16.
  // The 64-bit product keeps wide images from overflowing.
  return uint32_t((int64_t(image.Width()) * image.Bits() + 31) / 8) & ~3u;
}

namespace {
plat::Size (*g_desktopSize)() = nullptr;
}  // namespace

void SetDesktopSizeSource(plat::Size (*source)()) { g_desktopSize = source; }

plat::Size DesktopSize() { return g_desktopSize ? g_desktopSize() : plat::Size{0, 0}; }
