#pragma once
// Floating-point working image of a 24-bit CDib: three floats a pixel in RGB
// (the bytes as floats, blue, green, red), CIE XYZ (X, Y, Z; white Y = 100)
// or CIE L*a*b* (L, a, b) format. Rectangles are in pixels with row 0 at the
// top, right and bottom exclusive, null = whole image, clipped silently. The
// image is not owned and must outlive the object. FRGB (r, g, b) maps to the
// pixel's floats third, second, first: red, green, blue in RGB format; Z, Y,
// X in XYZ; b, a, L in Lab. The single-colour conversions fill r, g, b with
// X, Y, Z or L, a, b.
#include <cstdint>
#include <vector>

#include "platform/GeomTypes.h"
#include "imagelib/ops/Paint24.h"
#include "platform/BitmapTypes.h"

class CDib;

struct FRGB {
  float r = 0, g = 0, b = 0;
};

// Nine weights, row above (x - 1, x, x + 1), the pixel's row, the row below.
struct FMat3 {
  float m[9] = {};
};

class CPaintFloat {
 public:
  enum ColorFormat { RGB = 0, XYZ = 1, Lab = 2 };

  CPaintFloat();
  CPaintFloat(const CPaintFloat& other);
  CPaintFloat& operator=(const CPaintFloat& other);
  virtual ~CPaintFloat();

  // Attaches a 24-bit image and converts rect grown by one pixel on every
  // side (clipped) into the pixel array; the rest of the array is 0. 0 for an
  // empty or non-24-bit image, an unknown format or no memory; then nothing
  // is attached.
  int Init(CDib& dib, ColorFormat format, const plat::Rect* rect);
  // Writes rect of the pixel array back with the format's conversion.
  int Convert(const plat::Rect* rect);

  // Rectangle conversions; 0 without an image or for another format.
  int RGB2Float(const plat::Rect* rect);
  int Float2RGB(const plat::Rect* rect);  // clamps the array to 0..255, rounds halves to even
  int RGB2XYZ(const plat::Rect* rect);
  int XYZ2RGB(const plat::Rect* rect);
  int RGB2Lab(const plat::Rect* rect);
  int Lab2RGB(const plat::Rect* rect);

  void RGB2XYZ(plat::ColorRef c, FRGB& out) const;
  void RGB2Lab(plat::ColorRef c, FRGB& out) const;
  plat::ColorRef XYZ2RGB(const FRGB& in) const;
  plat::ColorRef Lab2RGB(const FRGB& in) const;

  // Unchecked access; the Clip forms refuse (Set) or clamp (Get) outside.
  float* Adr(int x, int y) { return m_Pixels.data() + m_RowOffset[y] + m_ColOffset[x]; }
  const float* Adr(int x, int y) const { return m_Pixels.data() + m_RowOffset[y] + m_ColOffset[x]; }
  void SetPixel(int x, int y, const FRGB& v);
  void GetPixel(int x, int y, FRGB& v) const;
  int SetClipPixel(int x, int y, const FRGB& v);
  void GetClipPixel(int x, int y, FRGB& v) const;

  // Stores the kernel; returns its weight sum (0 = no division).
  float InitMatrix(const FMat3& m);
  void GetMatrixPixel(int x, int y, FRGB& out) const;      // neighbours unchecked
  void GetMatrixClipPixel(int x, int y, FRGB& out) const;  // coordinates clamped

  int Width() const { return m_Width; }
  int Height() const { return m_Height; }
  ColorFormat Format() const { return m_Format; }

 private:
  void Cleanup();
  // Clips rect (null = whole image) to the image; false when nothing is left.
  bool Clip(const plat::Rect* rect, plat::Rect& out) const;
  int Matches(ColorFormat f, const plat::Rect* rect, plat::Rect& r) const;
  // body(image pixel's blue-green-red bytes, array pixel) over rect when the
  // array is in format f; the result of the rectangle conversions.
  template <class F>
  int EachPixel(ColorFormat f, const plat::Rect* rect, F body);
  void MatrixPixel(int x, int y, bool clip, FRGB& out) const;

  CDib* m_Dib = nullptr;
  CPaint24 m_Surface;  // row addressing of the image, row 0 at the top
  const float m_LabOffset = 16.0f / 116.0f;
  const double m_OneThird = 1.0 / 3.0;
  const double m_InverseGamma = 1.0 / 2.4;
  std::vector<float> m_Pixels;
  std::vector<int> m_Offsets;  // width column offsets, then height row offsets
  const int* m_ColOffset = nullptr;
  const int* m_RowOffset = nullptr;
  int m_Width = 0, m_Height = 0, m_MaxX = -1, m_MaxY = -1;
  ColorFormat m_Format = RGB;
  float m_White[3] = {95.04f, 100.0f, 108.89f};
  FMat3 m_Matrix;
  float m_MatrixSum = 0;
};
