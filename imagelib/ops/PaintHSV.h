#pragma once
// HSV working image of a 24-bit CDib: an owned array of width x height _HSV
// values, row 0 = top row of the picture, element (x, y) at
// hsvPixels[rowStart[y] + x]. Only the converted parts of the array hold
// meaningful values (Init converts its rectangle grown by one pixel, Prepare
// converts more). The image is attached, never owned; Convert writes back
// into it. Rectangles: right and bottom exclusive, null = whole image.
// Failures return 0 (or null) and never touch the image.
#include <cstdint>
#include <memory>

#include "imagelib/core/Dib.h"
#include "imagelib/ops/HSV.h"
#include "imagelib/ops/OpTypes.h"
#include "platform/GeomTypes.h"
#include "imagelib/ops/Paint24.h"

class CPaintHSV {
 public:
  CPaintHSV();
  CPaintHSV(const CPaintHSV& other);  // deep copy, as Copy
  virtual ~CPaintHSV();

  int Init(CDib& dib, const plat::Rect* rect);
  // RGB of the rectangle (clipped to the image) into the array; 0 without image.
  int Prepare(const plat::Rect* rect);
  // The array's rectangle (clipped) back into the image; 0 without image.
  int Convert(const plat::Rect* rect);
  int Copy(const CPaintHSV& other);
  int operator=(const CPaintHSV& other) { return Copy(other); }
  // Stores the kernel; returns (and stores) its weight sum.
  int InitMatrix(const IMat3& m);

  // Unchecked element access.
  _HSV* Adr(int x, int y) { return hsvPixels + rowStart[y] + x; }
  void SetPixel(int x, int y, _HSV v) { hsvPixels[rowStart[y] + x] = v; }
  _HSV GetPixel(int x, int y) const { return hsvPixels[rowStart[y] + x]; }
  _HSV GetClipPixel(int x, int y) const;
  // Kernel sampling with the hues unwrapped against the upper-left
  // neighbour; divided by matrixSum when it is not 0, never clamped. The
  // plain form needs (x, y) one pixel inside the converted area.
  void GetMatrixPixel(int x, int y, _VHSV& out) const;
  void GetMatrixClipPixel(int x, int y, _VHSV& out) const;
  // The value channel alone of GetMatrixPixel / GetMatrixClipPixel.
  int GetMatrixValue(int x, int y) const {
    int64_t v = 0;
    for (int j = 0; j < 3; ++j) {
      const _HSV* p = hsvPixels + rowStart[y - 1 + j] + x - 1;
      v += int64_t(matrix.m[3 * j]) * p[0].value + int64_t(matrix.m[3 * j + 1]) * p[1].value +
           int64_t(matrix.m[3 * j + 2]) * p[2].value;
    }
    return int(matrixSum != 0 ? v / matrixSum : v);
  }
  int GetMatrixClipValue(int x, int y) const;
  // 256 counters of the value channel over the rectangle (not clipped; null =
  // whole array; clipped to it). Null when memory is short.
  std::unique_ptr<uint32_t[]> V_Histogramm(const plat::Rect* rect) const;
  // Channel-wise minimum and maximum over the rectangle (clipped).
  int GetRange(_HSVrange& range, const plat::Rect* rect) const;

  CDib* dib = nullptr;  // attached image, not owned
  CPaint24 surface;     // on the same image: its tables locate the RGB pixels
  _HSV* hsvPixels = nullptr;
  int* rowStart = nullptr;
  int width = 0;
  int height = 0;
  int maxX = -1;
  int maxY = -1;
  IMat3 matrix{};
  int matrixSum = 0;

 private:
  void Cleanup();
  // Prepare (toHSV) or Convert.
  int Transfer(const plat::Rect* rect, bool toHSV);
  void Sample(const int xs[3], const int ys[3], _VHSV& out) const;
};
