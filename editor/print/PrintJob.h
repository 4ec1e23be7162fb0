#pragma once
// The geometry of a layout's print job, in printer pixels of the whole page
// area: sheets, element rectangles, bands of about 2,000,000 bytes of 24-bit
// pixels, and where the date stamp and the copyright line go. The painting
// itself is ui/CPrintJobRun.
#include <cstdint>
#include <string>
#include <vector>

#include "editor/print/PrintElement.h"
#include "platform/GeomTypes.h"

class CPrintLayout;

namespace printjob {

constexpr int64_t kBandBytes = 2000000;

// B = max(1, w * h * 3 / 2,000,000), in 64-bit arithmetic.
int BandCount(int width, int height);

// Band n of count for an imgW x imgH picture printed into a w x h
// rectangle: target rows relative to the rectangle, source rows and width.
struct Band {
  plat::Rect target;
  int srcTop = 0, srcBottom = 0, srcWidth = 0;
};
Band BandAt(int w, int h, int imgW, int imgH, int count, int n);

// Sheet (x, y): (x * horzRes, y * vertRes) to the next sheet's corner.
plat::Rect Tile(int x, int y, int horzRes, int vertRes);
bool Meets(const plat::Rect& a, const plat::Rect& b);

// N: three millimetres in printer pixels.
int StampSize(int horzRes, int horzSize);
// The top left of the date stamp's first cell: the lower left corner of an
// upright picture, the lower right (running up) of a turned one.
plat::Point DatePos(const plat::Rect& r, int n, bool rotated);
// The copyright line's start for a text cx pixels long.
plat::Point CopyrightPos(const plat::Rect& r, int n, int cx, bool rotated);

// The width of a cutter line in printer pixels: one point (0.35 mm, a
// pixel of the page shown at 72 dpi), at least one pixel.
double CutterWidth(int horzRes, int horzSize);

// The sheets in print order (rows top to bottom, each left to right).
struct Sheet {
  int x = 0, y = 0;
  plat::Rect tile;
  std::vector<int> elements;  // indices of the elements meeting the sheet
};
std::vector<Sheet> Sheets(const CPrintLayout& layout);

// The output file of sheet number (from 1) when each sheet is its own
// document: "name-<number>.pdf" (extension kept).
std::string SheetFileName(const std::string& path, int number);

}  // namespace printjob
