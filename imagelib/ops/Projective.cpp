/*
 * Finds the projective map between two quadrilaterals and applies it to points. Points are row
 * vectors multiplied from the left, so M keeps the translation in its bottom row and the
 * perspective terms in its third column. Init chooses a direct route when the target is an upright
 * rectangle and otherwise goes through the unit square. Matrices are used up to a common factor,
 * which cancels when Transform divides by w.
 */
#include "imagelib/ops/Projective.h"

#include <cmath>
#include <cstring>

CProjective::CProjective() {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) M[i][j] = i == j ? 1.0 : 0.0;
}

// Maps (0, 0), (1, 0), (1, 1), (0, 1) to q[0] to q[3] in that order. Returns 0 for an affine map,
// 1 for a projective one and -1 when none exists.
int CProjective::Pmap_Square_Quad(const plat::Point* q, double S[3][3]) {
  double x0 = q[0].x, y0 = q[0].y, x1 = q[1].x, y1 = q[1].y;
  double x2 = q[2].x, y2 = q[2].y, x3 = q[3].x, y3 = q[3].y;
  double px = x0 - x1 + x2 - x3, py = y0 - y1 + y2 - y3;
  // Both sums vanish for a parallelogram, which needs no perspective: x values 0, 4, 5, 1 give 0 -
  // 4 + 5 - 1 = 0.
  if (std::fabs(px) < 1e-13 && std::fabs(py) < 1e-13) {
    double a[3][3] = {{x1 - x0, y1 - y0, 0}, {x2 - x1, y2 - y1, 0}, {x0, y0, 1}};
    std::memcpy(S, a, sizeof a);
    return 0;
  }
  double dx1 = x1 - x2, dx2 = x3 - x2, dy1 = y1 - y2, dy2 = y3 - y2;
  double del = dx1 * dy2 - dx2 * dy1;
  // Zero when corners 1, 2 and 3 lie on one line; g and h would then divide by zero.
  if (del == 0) return -1;
  double g = (px * dy2 - dx2 * py) / del, h = (dx1 * py - px * dy1) / del;
  double a[3][3] = {{x1 - x0 + g * x1, y1 - y0 + g * y1, g},
                    {x3 - x0 + h * x3, y3 - y0 + h * y3, h},
                    {x0, y0, 1}};
  std::memcpy(S, a, sizeof a);
  return 1;
}

// Builds the map from rectangle to quad first, then inverts it. M is written only on success.
int CProjective::Pmap_Quad_Rect(const plat::Point* q, double left, double top, double right,
                                double bottom) {
  double du = right - left, dv = bottom - top;
  if (du == 0 || dv == 0) return -1;
  double S[3][3];
  int res = Pmap_Square_Quad(q, S);
  if (res < 0) return -1;
  for (int j = 0; j < 3; ++j) {
    // Dividing by the rectangle's size makes S take offsets from its corner in pixels instead of
    // unit square coordinates.
    S[0][j] *= 1 / du;
    S[1][j] *= 1 / dv;
  }
  // Moves the origin so that (left, top) lands on q[0]. The rows must already be scaled.
  for (int j = 0; j < 3; ++j) S[2][j] -= left * S[0][j] + top * S[1][j];
  // A source collapsed onto a line or a point has no inverse map.
  double A[3][3];
  if (Adjoint(S, A) == 0) return -1;
  std::memcpy(M, A, sizeof A);
  return res;
}

int CProjective::Pmap_Quad_Quad() {
  double S1[3][3], T[3][3], S2[3][3];
  int r1 = Pmap_Square_Quad(src, S1);
  if (r1 < 0) return 0;
  if (Adjoint(S1, T) == 0) return 0;
  int r2 = Pmap_Square_Quad(dst, S2);
  if (r2 < 0) return 0;
  // T takes the source quad to the unit square and S2 takes that to the target; with row vectors
  // the first step stands on the left.
  Mul3(T, S2, M);
  return 1;
}

int CProjective::Init(CPoly2D& s, CPoly2D& d) {
  // Only the first four points of each polygon are used.
  if (s.GetSize() < 4 || d.GetSize() < 4) return 0;
  src = s.GetData();
  dst = d.GetData();
  const plat::Point* q = dst;
  int res;
  if (q[0].y == q[1].y && q[2].y == q[3].y && q[1].x == q[2].x && q[0].x == q[3].x) {
    res = Pmap_Quad_Rect(src, q[0].x, q[0].y, q[2].x, q[2].y) >= 0;
  } else if (q[0].x == q[1].x && q[2].x == q[3].x && q[1].y == q[2].y && q[0].y == q[3].y) {
    // Listed down its first edge: d0, d3, d2, d1 run along the top edge, so
    // the source corners go in that order too and each lands on its own.
    plat::Point reordered[4] = {src[0], src[3], src[2], src[1]};
    res = Pmap_Quad_Rect(reordered, q[0].x, q[0].y, q[2].x, q[2].y) >= 0;
  } else {
    res = Pmap_Quad_Quad();
  }
  // The pointers lead into the polygons' own arrays and are of no use after the call.
  src = dst = nullptr;
  return res;
}

void CProjective::InvertMat() {
  double b[3][3];
  // The adjoint equals the inverse times the determinant, a factor that drops out in the division
  // by w.
  Adjoint(M, b);
  std::memcpy(M, b, sizeof b);
}

void CProjective::Transform(const double in[3], double out[3]) const {
  // The temporary lets in and out be the same array. No division by w happens here.
  double r[3];
  for (int j = 0; j < 3; ++j) r[j] = in[0] * M[0][j] + in[1] * M[1][j] + in[2] * M[2][j];
  out[0] = r[0];
  out[1] = r[1];
  out[2] = r[2];
}

void CProjective::Transform(int x, int y, int& ox, int& oy) const {
  double w = x * M[0][2] + y * M[1][2] + M[2][2];
  double f = 1 / w;
  double u = (x * M[0][0] + y * M[1][0] + M[2][0]) * f + 0.5;
  double v = (x * M[0][1] + y * M[1][1] + M[2][1]) * f + 0.5;
  // Out-of-range values (w near 0) saturate instead of overflowing.
  auto toInt = [](double d) {
    // The negated test also catches NaN, which becomes 0.
    if (!(d > -2147483648.0)) return d != d ? 0 : -2147483647 - 1;
    if (d >= 2147483647.0) return 2147483647;
    return int(d);
  };
  ox = toInt(u);
  oy = toInt(v);
}

void CProjective::Transform(const plat::Point* in, plat::Point* out) const {
  int ox, oy;
  Transform(in->x, in->y, ox, oy);
  out->x = ox;
  out->y = oy;
}

// Fills b so that a times b is the determinant times the identity, and returns the determinant. b
// must not be a, whose elements are read throughout.
double CProjective::Adjoint(const double a[3][3], double b[3][3]) {
  b[0][0] = a[1][1] * a[2][2] - a[1][2] * a[2][1];
  b[0][1] = a[2][1] * a[0][2] - a[0][1] * a[2][2];
  b[0][2] = a[0][1] * a[1][2] - a[0][2] * a[1][1];
  b[1][0] = a[1][2] * a[2][0] - a[1][0] * a[2][2];
  b[1][1] = a[0][0] * a[2][2] - a[0][2] * a[2][0];
  b[1][2] = a[0][2] * a[1][0] - a[0][0] * a[1][2];
  b[2][0] = a[1][0] * a[2][1] - a[1][1] * a[2][0];
  b[2][1] = a[0][1] * a[2][0] - a[0][0] * a[2][1];
  b[2][2] = a[0][0] * a[1][1] - a[0][1] * a[1][0];
  return a[0][0] * b[0][0] + a[0][1] * b[1][0] + a[0][2] * b[2][0];
}

void CProjective::Mul3(const double a[3][3], const double b[3][3], double c[3][3]) {
  // Built in a temporary so that c may be one of the factors.
  double r[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
  std::memcpy(c, r, sizeof r);
}
