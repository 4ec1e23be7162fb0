#pragma once
// The colours of mosaic parts and of the cells they replace: the mean of
// each quadrant (top-left, top-right, bottom-right, bottom-left, each as red,
// green, blue) and the weighted distance between two such sets.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/GeomTypes.h"

class CDib;
class CMiniImage;

struct MosaicPartColors {
  int32_t index = 0;  // position in the collection (CMiniImage::GetMini)
  int32_t width = 0;
  int32_t height = 0;
  uint8_t colors[12] = {};
};
static_assert(sizeof(MosaicPartColors) == 24, "the record is 24 bytes");

// The quadrant means of rect (integer halves) in a 24-bit image; false when
// a quadrant has no pixels. With atLeastOne, an empty quadrant is widened to
// one pixel inside the image first (cells of a small image).
bool QuadrantMeans(CDib& image, const plat::Rect& rect, uint8_t colors[12], bool atLeastOne = false);

// Sum over the quadrants of (28 |dr| + 151 |dg| + 77 |db|) >> 8, each
// quadrant shifted on its own.
int ComparePartDistance(const uint8_t a[12], const uint8_t b[12]);

// One record per part whose four means succeed, in collection order;
// progress(n, count) after each part.
std::vector<MosaicPartColors> BuildPartColors(CMiniImage& parts,
                                              const std::function<void(int, int)>& progress = nullptr);
