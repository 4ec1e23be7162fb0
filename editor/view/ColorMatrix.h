#pragma once
// A 4 x 4 colour matrix applied to row vectors (R, G, B, 1) on the 0..255
// scale: R' = R m00 + G m10 + B m20 + m30, likewise G' (column 1) and B'
// (column 2). All values are single-precision floats; rotations and the
// shear multiply on the right, Saturate and HueRotate on the left.
#include <memory>

#include "imagelib/core/Dib.h"
#include "platform/GeomTypes.h"

class CColorMatrix {
 public:
  using Matrix = float[4][4];

  CColorMatrix();
  virtual ~CColorMatrix() = default;

  // this = a x b; a or b may be this matrix.
  void Multiply(const Matrix& a, const Matrix& b);
  void XRotate(float s, float c);
  void YRotate(float s, float c);
  void ZRotate(float s, float c);
  void ZShear(float dx, float dy);
  // 1 keeps colours, 0 gives the weighted grey, below 0 complementary
  // colours, above 1 more saturation.
  void Saturate(float s);
  // Hue rotation that keeps grey grey and the weighted luminance.
  void HueRotate(float degrees);
  // count pixels of blue, green, red bytes through the matrix: sums in
  // extended precision, + 0.5, truncated, clamped to 0..255.
  void TransformRow(const unsigned char* in, unsigned char* out, int count) const;

  float m_fDegree;
  float m_fRedWeight = 0.3086f;
  float m_fGreenWeight = 0.6094f;
  float m_fBlueWeight = 0.0820f;
  Matrix m_Matrix;

 private:
  void MultiplyRight(const Matrix& b) { Multiply(m_Matrix, b); }
};

// Applies a matrix to a 24-bit image into a new image.
class CColorMatrixWork {
 public:
  virtual ~CColorMatrixWork() = default;

  // A full copy of the source (pixels and metadata) whose pixels in area
  // (null: all; clipped to the image) went through the matrix. Null for an
  // image that is not 24-bit or when memory is short.
  std::unique_ptr<CDib> Apply(const CDib& source, const CColorMatrix& matrix, const plat::Rect* area) const;
  std::unique_ptr<CDib> Saturation(const CDib& source, float s, const plat::Rect* area) const;
  std::unique_ptr<CDib> HueRotate(const CDib& source, float degrees, const plat::Rect* area) const;
  // Every channel becomes wr R + wg G + wb B.
  std::unique_ptr<CDib> GrayWeighted(const CDib& source, float wr, float wg, float wb, const plat::Rect* area) const;
};
