/*
 * Works out the multi-view's grid, loads the picture of each cell and picks the caption colour.
 * MultiViewGrid and MultiViewCellAt are plain arithmetic, so the caller keeps the column count
 * that links them. LoadMultiViewImage first asks MultiViewJpegScale how coarsely a JPEG may be
 * decoded, then brings every image to 24 bits and into the box.
 */
#include "editor/browse/MultiViewLayout.h"

#include "imagelib/core/Jpeg.h"
#include "imagelib/ops/Dib24Work.h"
#include "imagelib/ops/HSV.h"
#include "platform/SectionStore.h"

void MultiViewGrid(int count, int firstWidth, int firstHeight, int& columns, int& rows) {
  columns = rows = 1;
  const bool landscape = firstWidth > firstHeight;
  while (columns * rows < count) {
    // Five landscape images grow 1 x 1, 1 x 2, 2 x 2, 2 x 3 (columns x rows); five portrait ones
    // end at 3 x 2.
    if (landscape ? columns < rows : columns <= rows)
      ++columns;
    else
      ++rows;
  }
}

int MultiViewJpegScale(int width, int height, int boxWidth, int boxHeight) {
  const bool landscape = width > height;
  const int bw = landscape ? boxWidth : boxHeight;
  const int bh = landscape ? boxHeight : boxWidth;
  // Largest first: 4000 x 3000 in a 400 x 300 box gives 8, since 3200 x 2400 still fits inside the
  // image.
  for (int scale : {8, 4, 2})
    if (width >= scale * bw && height >= scale * bh) return scale;
  return 1;
}

int MultiViewCellAt(int x, int y, int cellWidth, int cellHeight, int columns) {
  // Only the right edge is bounded here; a y below the last row gives an index past the images.
  if (x < 0 || y < 0 || cellWidth <= 0 || cellHeight <= 0 || x / cellWidth >= columns) return -1;
  return (y / cellHeight) * columns + x / cellWidth;
}

std::unique_ptr<CDib> LoadMultiViewImage(const char* path, int boxWidth, int boxHeight, int* scale) {
  if (scale) *scale = 1;
  if (boxWidth <= 0 || boxHeight <= 0) return nullptr;
  CDib image;
  if (CDib::IdentifyContent(path) == FT_JPEG) {
    int w = 0, h = 0;
    CJpeg jpeg;
    if (!jpeg.GetSize(path, w, h)) return nullptr;
    const int s = MultiViewJpegScale(w, h, boxWidth, boxHeight);
    if (scale) *scale = s;
    plat::HSection section = jpeg.LoadJPG(path, s);
    if (!section) return nullptr;
    if (!image.Init(section)) {
      // The section still belongs to this function when Init fails.
      plat::DeleteSection(section);
      return nullptr;
    }
  } else if (!image.LoadFile(path)) {
    return nullptr;
  }
  if (image.Bits() != 24 && !image.Convert(24)) return nullptr;
  CDib24Work work;
  return work.Scale(image, boxWidth, boxHeight, 1);
}

bool WhiteTextOver(plat::ColorRef mean) { return RGB2HSV(mean).value <= 160; }

bool WhiteTextOver(CDib& area, const plat::Rect* rect) {
  plat::ColorRef mean = 0;
  CDib24Work work;
  work.GetRGBMedium(area, mean, rect);
  return WhiteTextOver(mean);
}
