#pragma once
// Drawing surface of a 24-bit image that it does not own. Row 0 is the top
// row whatever the image's row order; colours are 0x00BBGGRR, a pixel in
// memory blue, green, red at bits + colOffset[x] + rowOffset[y]. The plain
// accessors (Adr, SetPixel, GetPixel, GetMatrixPixel) check nothing: the
// caller keeps 0 <= x <= maxX, 0 <= y <= maxY. Everything else clips. Lines
// and spans exclude their end point; polygons fill by the even-odd rule.
// The fields are public: callers read the tables directly. Not copyable.
#include <cstdint>
#include <memory>

#include "imagelib/core/Dib.h"
#include "imagelib/ops/OpTypes.h"
#include "imagelib/ops/IRGB.h"
#include "imagelib/ops/PolyScan.h"

class CPaint24 : public CPolyScan {
 public:
  CPaint24() {}
  CPaint24(const CPaint24&) = delete;
  CPaint24& operator=(const CPaint24&) = delete;
  ~CPaint24() override { Exit(); }

  // 0 (detached) unless the image has a 24-bit bitmap and the tables can be
  // allocated.
  int Init(CDib& dib);

  unsigned char* Adr(int x, int y) const { return bits + colOffset[x] + rowOffset[y]; }
  void SetPixel(int x, int y, plat::ColorRef c) {
    unsigned char* p = Adr(x, y);
    p[0] = plat::BlueOf(c);
    p[1] = plat::GreenOf(c);
    p[2] = plat::RedOf(c);
  }
  plat::ColorRef GetPixel(int x, int y) const {
    const unsigned char* p = Adr(x, y);
    return plat::Rgb(p[2], p[1], p[0]);
  }
  // The kernel on the 3x3 neighbourhood, divided by matrixSum unless 0; the
  // caller keeps (x, y) one pixel inside every border.
  void GetMatrixPixel(int x, int y, IRGB& out) const;

  // 1 and written inside; 0 and nothing written outside.
  int SetClipPixel(int x, int y, plat::ColorRef c);
  // Coordinates clamped into the image.
  plat::ColorRef GetClipPixel(int x, int y) const;
  void GetMatrixClipPixel(int x, int y, IRGB& out) const;
  // Plain sum of the 5x5 square around the clamped point (caller divides).
  void GetSoftClipPixel(int x, int y, IRGB& out) const;
  // Bilinear sample; beyond the last column or row the border is read.
  plat::ColorRef SmoothGetPixel(double x, double y) const;
  // Largest minus smallest blue + green + red over the clipped square of
  // radius r (largest starts at 0, smallest at 255).
  int GetContrast(int x, int y, int r) const;
  int InitMatrix(const IMat3& m);

  void Clear(plat::ColorRef c);
  // Pixels x1 <= x < x2 of row y (ends in either order), clipped.
  void HLine(int x1, int x2, int y, plat::ColorRef c);
  void VLine(int y1, int y2, int x, plat::ColorRef c);
  int PreClipLine(int& x1, int& y1, int& x2, int& y2) const;
  void Line(int x1, int y1, int x2, int y2, plat::ColorRef c);
  // Blends c with weight (1 - |d| * 2/3)^2 * 255; ignored outside.
  void IntensifyPixel(int x, int y, double d, plat::ColorRef c);
  void SmoothSetPixel(double x, double y, plat::ColorRef c);
  void SmoothLine(int x1, int y1, int x2, int y2, plat::ColorRef c, int width);
  void SmoothLinePoly(CPoly2D& p, plat::ColorRef c, int width);
  // Elliptic arc in (l, t)-(r, b) from the direction of (x3, y3) to that of
  // (x4, y4) seen from the centre, counter-clockwise on screen; 0 for a
  // rectangle without area (or wider or higher than 2^20 pixels).
  int SmoothArc(int l, int t, int r, int b, int x3, int y3, int x4, int y4, plat::ColorRef c, int width);
  int SmoothChord(int l, int t, int r, int b, int x3, int y3, int x4, int y4, plat::ColorRef c, int width);
  void FillPoly(CPoly2D& p, plat::ColorRef c);
  void SmoothFillPoly(CPoly2D& p, plat::ColorRef c, int width);

  // 1 when every pixel has blue = green = red (also for no rows).
  int IsGrayLevel() const;
  // 256 counters of the smallest channel of each pixel of the rectangle
  // (null = whole image; clamped to the image); null when memory is short.
  std::unique_ptr<uint32_t[]> V_Histogramm(const plat::Rect* rect) const;

  plat::ColorRef fillColor = 0;
  CDib* dib = nullptr;
  unsigned char* bits = nullptr;
  int32_t* colOffset = nullptr;
  int32_t* rowOffset = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t maxX = -1;
  int32_t maxY = -1;
  int32_t stride = 0;
  IMat3 matrix{};
  int32_t matrixSum = 0;

 private:
  // Spans of Scan, clipped, in fillColor.
  void HLine(int x1, int x2, int y) override;
  void Blend(int x, int y, int a, plat::ColorRef c);
  void Exit();
};
