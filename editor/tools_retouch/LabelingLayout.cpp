/*
 * Fits a label's text block into the visible image, places it, rescales its font after the tracker
 * and mixes the rendered text into the pixels. The first three are plain arithmetic; only the last
 * touches an image.
 */
#include "editor/tools_retouch/LabelingLayout.h"

#include <algorithm>

#include "imagelib/ops/PixelRows.h"

int SearchLabelSize(int size, const plat::Size& visible, const std::function<plat::Size(int)>& block) {
  if (size < kMinLabelSize) size = kMinLabelSize;
  for (;;) {
    const plat::Size b = block(size);
    // At the smallest size the search ends even if the block is still too large, so the caller has
    // to test the fit itself.
    if ((b.cx <= visible.cx && b.cy <= visible.cy) || size <= kMinLabelSize) return size;
    --size;
  }
}

plat::Rect LabelStartRect(const plat::Size& block, const plat::Rect& visible, plat::Point remembered,
                          plat::Point centring, bool fits) {
  plat::Rect t{0, 0, block.cx, block.cy};
  plat::Point at;
  // The point (0, 0) stands for no remembered place; any other one wins even when the block does
  // not fit.
  if (!(remembered == plat::Point{0, 0}))
    at = remembered;
  else if (!fits)
    at = {visible.left, visible.top};
  else
    at = {((visible.right - visible.left) - block.cx) / 2 + centring.x,
          ((visible.bottom - visible.top) - block.cy) / 2 + centring.y};
  return {t.left + at.x, t.top + at.y, t.right + at.x, t.bottom + at.y};
}

int LabelSizeAfter(int confirmedWidth, int startWidth, int size) {
  // A block widened from 200 to 300 turns size 20 into 30.
  return startWidth > 0 ? confirmedWidth * size / startWidth : size;
}

bool BlendTextMask(CDib& image, const plat::Rect& rect, const uint8_t* mask, int maskStride, int maskBytesPerPixel,
                   plat::ColorRef colour) {
  rastel::PixelRows rows;
  if (!mask || !rastel::GetRows(image, 24, rows)) return false;
  const int c[3] = {plat::BlueOf(colour), plat::GreenOf(colour), plat::RedOf(colour)};
  const int x0 = std::max(0, rect.left), x1 = std::min(rows.width, rect.right);
  const int y0 = std::max(0, rect.top), y1 = std::min(rows.height, rect.bottom);
  for (int y = y0; y < y1; ++y) {
    uint8_t* d = rows.Row(y) + 3 * x0;
    // The mask starts at the unclipped rect: with rect.left -5, x0 is 0 and five mask pixels are
    // skipped.
    const uint8_t* m = mask + size_t(y - rect.top) * size_t(maskStride) + size_t(x0 - rect.left) * maskBytesPerPixel;
    for (int x = x0; x < x1; ++x, d += 3, m += maskBytesPerPixel) {
      const int b = m[0];
      // Mask 0 leaves the pixel exactly as it was; 255 with colour 200 over 100 gives 51100 >> 8 =
      // 199.
      for (int k = 0; k < 3; ++k) d[k] = uint8_t((b * c[k] + d[k] * (256 - b)) >> 8);
    }
  }
  return true;
}
