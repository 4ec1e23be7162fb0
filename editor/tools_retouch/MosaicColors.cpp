/*
 * Reduces images to four quadrant colours and scores how far two such sets differ. BuildPartColors
 * runs QuadrantMeans once per readable part and keeps the results. ComparePartDistance then works
 * on the stored bytes alone, so both sides need the same quadrant and channel order.
 */
#include "editor/tools_retouch/MosaicColors.h"

#include <cstdlib>

#include "imagelib/core/Dib.h"
#include "imagelib/core/MiniImage.h"
#include "imagelib/ops/Dib24Work.h"

namespace {

// [a, b) made one pixel wide inside [0, limit) when empty.
void Widen(int& a, int& b, int limit) {
  if (b > a) return;
  b = a + 1;
  // With a = b = 4 and limit 4, [4, 5) would pass the edge, so the result is [3, 4).
  if (b > limit) {
    b = limit;
    a = limit - 1;
  }
}

}  // namespace

bool QuadrantMeans(CDib& image, const plat::Rect& r, uint8_t colors[12], bool atLeastOne) {
  // Odd sizes give the extra pixel to the right and lower halves: a width of 5 splits into 2 and
  // 3.
  const int mx = r.left + (r.right - r.left) / 2;
  const int my = r.top + (r.bottom - r.top) / 2;
  const plat::Rect quads[4] = {{r.left, r.top, mx, my}, {mx, r.top, r.right, my}, {mx, my, r.right, r.bottom},
                               {r.left, my, mx, r.bottom}};
  CDib24Work work;
  for (int q = 0; q < 4; ++q) {
    plat::Rect quad = quads[q];
    if (atLeastOne) {
      Widen(quad.left, quad.right, image.Width());
      Widen(quad.top, quad.bottom, image.Lines());
    }
    plat::ColorRef mean = 0;
    if (!work.GetRGBMedium(image, mean, &quad)) return false;
    colors[3 * q] = uint8_t(mean & 0xFF);
    colors[3 * q + 1] = uint8_t((mean >> 8) & 0xFF);
    colors[3 * q + 2] = uint8_t((mean >> 16) & 0xFF);
  }
  return true;
}

int ComparePartDistance(const uint8_t a[12], const uint8_t b[12]) {
  // The weights add up to 256, so a difference of 10 in all three channels scores 10 for that
  // quadrant.
  int sum = 0;
  for (int q = 0; q < 12; q += 3)
    sum += (28 * std::abs(a[q] - b[q]) + 151 * std::abs(a[q + 1] - b[q + 1]) + 77 * std::abs(a[q + 2] - b[q + 2])) >> 8;
  return sum;
}

std::vector<MosaicPartColors> BuildPartColors(CMiniImage& parts, const std::function<void(int, int)>& progress) {
  std::vector<MosaicPartColors> records;
  const int count = parts.GetCount();
  for (int n = 0; n < count; ++n) {
    if (std::unique_ptr<CDib> part = parts.GetMini(n)) {
      MosaicPartColors rec;
      // Failed parts are left out, so a record's place in the vector can differ from its index.
      rec.index = n;
      rec.width = part->Width();
      rec.height = part->Lines();
      if (QuadrantMeans(*part, plat::Rect{0, 0, rec.width, rec.height}, rec.colors)) records.push_back(rec);
    }
    if (progress) progress(n, count);
  }
  return records;
}
