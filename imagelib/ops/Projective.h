#pragma once
// A projective map of 2-D points: a 3x3 matrix M applied to row vectors,
// [x y 1] * M = [u v w], image (u / w, v / w). Built from four corresponding
// corners; a new map is the identity. The transforms don't test w = 0.
#include "imagelib/ops/Poly2D.h"

class CProjective {
 public:
  CProjective();
  CProjective(const CProjective&) = default;
  CProjective& operator=(const CProjective&) = default;
  virtual ~CProjective() = default;

  // Takes the first four points of src to the first four points of dst in
  // order (both need at least four points); a destination rectangle listed
  // along its top edge or down its first edge takes a direct route. 1, or 0
  // when the map can't be built (degenerate corners; M then keeps its value).
  int Init(CPoly2D& src, CPoly2D& dst);
  // M = adjoint of M (the inverse up to a factor).
  void InvertMat();
  // out = in * M, homogeneous, no division.
  void Transform(const double in[3], double out[3]) const;
  // The image of a point, each coordinate + 0.5 truncated toward zero; in and
  // out may be the same point.
  void Transform(const plat::Point* in, plat::Point* out) const;
  void Transform(int x, int y, int& ox, int& oy) const;

  const plat::Point* src = nullptr;  // borrowed while Init runs
  const plat::Point* dst = nullptr;
  double M[3][3];

 private:
  // Unit square to the quadrilateral q: 0 affine, 1 projective, -1 none.
  static int Pmap_Square_Quad(const plat::Point* q, double S[3][3]);
  // The source quadrilateral q to a rectangle; -1 (M unchanged) when none
  // (an empty rectangle, or a source without an inverse map).
  int Pmap_Quad_Rect(const plat::Point* q, double left, double top, double right, double bottom);
  int Pmap_Quad_Quad();
  static double Adjoint(const double a[3][3], double b[3][3]);
  static void Mul3(const double a[3][3], const double b[3][3], double c[3][3]);
};
