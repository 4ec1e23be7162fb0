#pragma once
// Drawing surface of an 8-bit image that it does not own, mostly selection
// masks (0 = outside, other values inside or partly inside). Row 0 is the
// top row whatever the row order; a pixel is the byte at
// bits + rowOffset[y] + x. The plain accessors (Adr, SetPixel, GetPixel, the
// four-argument HLine, GetMatrixPixel) check nothing; everything else clips.
// Values are bytes 0..255 passed as int. Lines exclude their end point;
// polygons fill by the even-odd rule. Not copyable.
#include <cstdint>
#include <memory>

#include "imagelib/core/Dib.h"
#include "imagelib/ops/OpTypes.h"
#include "imagelib/ops/PolyScan.h"
#include "platform/Region.h"

class CPaint8 : public CPolyScan {
 public:
  CPaint8() {}
  CPaint8(const CPaint8&) = delete;
  CPaint8& operator=(const CPaint8&) = delete;
  ~CPaint8() override { Exit(); }

  // 0 (detached) unless the image has an 8-bit bitmap and the tables and the
  // colour table can be had.
  int Init(CDib& dib);

  unsigned char* Adr(int x, int y) const { return bits + rowOffset[y] + x; }
  void SetPixel(int x, int y, int v) { *Adr(x, y) = uint8_t(v); }
  int GetPixel(int x, int y) const { return *Adr(x, y); }
  // Bytes from the smaller to, not including, the larger x of row y.
  void HLine(int x1, int x2, int y, int v);
  // Kernel sum over the neighbours, divided by matrixSum unless 0; not
  // clamped to a byte.
  int GetMatrixPixel(int x, int y) const;

  int SetClipPixel(int x, int y, int v);
  int GetClipPixel(int x, int y) const;
  int GetMatrixClipPixel(int x, int y) const;
  void VLine(int y1, int y2, int x, int v);
  int PreClipLine(int& x1, int& y1, int& x2, int& y2) const;
  // Clamps left and right into 0..maxX, top and bottom into 0..maxY.
  void ClipRect(plat::Rect* r) const;
  int InitMatrix(const IMat3& m);

  // Every byte of the pixel memory, row padding included.
  void Clear(int v);
  unsigned long CountPixel() const;
  // First and last non-zero column of row y; 0 (outputs unchanged) for none.
  int GetLR(int y, int& left, int& right) const;
  // Bounding box of the non-zero pixels (right, bottom exclusive); 0
  // (unchanged) when every pixel is 0.
  int GetRect(plat::Rect* r) const;
  // The non-zero pixels inside the rectangle (null = whole image) as a
  // region owned by the caller; null when memory is short.
  std::unique_ptr<plat::Region> ToRegion(const plat::Rect* r) const;

  void Line(int x1, int y1, int x2, int y2, int v, int width);
  void LinePoly(CPoly2D& p, int v, int width, int closed);
  // Fill, then the closed outline of the width (also for width 1).
  void FillPoly(CPoly2D& p, int v, int width);
  void FillRect(const plat::Rect* r, int v, int width);
  int Chord(int l, int t, int r, int b, int x3, int y3, int x4, int y4, int v, int width);
  int Arc(int l, int t, int r, int b, int x3, int y3, int x4, int y4, int v, int width);
  void IntensifyPixel(int x, int y, double d, int v);
  void SmoothSetPixel(double x, double y, int v);
  void SmoothLine(int x1, int y1, int x2, int y2, int v, int width);
  void SmoothLinePoly(CPoly2D& p, int v, int width);
  void SmoothFillPoly(CPoly2D& p, int v, int width);
  int SmoothArc(int l, int t, int r, int b, int x3, int y3, int x4, int y4, int v, int width);
  int SmoothChord(int l, int t, int r, int b, int x3, int y3, int x4, int y4, int v, int width);
  // Runs as point pairs: same y = a row run [min x, max x), else a column
  // run at the first point's x; clipped; a last unpaired point is ignored.
  void FillRgn(CPoly2D& runs, int v);
  // The runs filled in v with the pixels next to them smoothed (3x3 mean).
  // Sets the kernel to nine weights of 1.
  void SmoothFillRgn(CPoly2D& runs, int v);
  // The region filled in the grey (v, v, v) (nearest colour-table entry) and
  // the pixels next to its outline smoothed. Sets the kernel to ones.
  void SmoothFillRgn(const plat::Region& rgn, int v);

  // Spans of Scan, clipped, in fillValue.
  void HLine(int x1, int x2, int y) override;

  CDib* dib = nullptr;
  unsigned char* bits = nullptr;
  int32_t* rowOffset = nullptr;
  plat::ColorRef* palette = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t maxX = -1;
  int32_t maxY = -1;
  int32_t stride = 0;
  IMat3 matrix{};
  int32_t matrixSum = 0;
  int32_t fillValue = 0;

 private:
  void ScanFill(CPoly2D& p, int v);
  void Exit();
};
