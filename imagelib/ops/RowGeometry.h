#pragma once
// Geometry shared by the 8- and 24-bit operation classes on picture rows of
// N bytes per pixel: the in-place mirrors, the whole-turn copy and the
// nearest-sample rotation about the centre.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "imagelib/ops/PixelRows.h"
#include "imagelib/ops/RowParallel.h"

namespace rastel {

inline constexpr double kDegree = 0.017453292519943295;  // pi / 180

// Every row reversed pixel by pixel.
template <int N>
void MirrorRows(const PixelRows& r) {
  ForRows(r.height, r.width, [&](int first, int last) {
    for (int y = first; y < last; ++y) {
      uint8_t* a = r.Row(y);
      uint8_t* b = a + N * (r.width - 1);
      for (; a < b; a += N, b -= N) std::swap_ranges(a, a + N, b);
    }
  });
}

// The rows in reverse order.
template <int N>
void FlipRows(const PixelRows& r) {
  const size_t n = size_t(r.width) * N;
  ForRows(r.height / 2, r.width, [&](int first, int last) {
    for (int y = first; y < last; ++y) std::swap_ranges(r.Row(y), r.Row(y) + n, r.Row(r.height - 1 - y));
  });
}

// A rotation by a whole number of turns: rounding of the sine and the
// corner rule would shift pixels or drop a row or column.
inline bool IsWholeTurn(double angle) { return std::fmod(angle, 360.0) == 0.0; }

// The source's pixels in a new image of its size (palette for 8 bits).
template <int N>
std::unique_ptr<CDib> PlainCopy(const PixelRows& s, const plat::RgbQuad* palette = nullptr) {
  auto result = NewImage(s.width, s.height, 8 * N, palette);
  PixelRows d;
  if (!result || !GetRows(*result, 8 * N, d)) return nullptr;
  for (int y = 0; y < s.height; ++y) std::memcpy(d.Row(y), s.Row(y), size_t(s.width) * N);
  return result;
}

// Width and height of the box around four rotated corners given by
// corner(i, X, Y), each corner truncated toward zero (no + 1: the rule of
// the free rotations).
template <class F>
void RotatedSize(F corner, int& W, int& H) {
  int minX = 0, maxX = 0, minY = 0, maxY = 0;
  for (int i = 0; i < 4; ++i) {
    int X, Y;
    corner(i, X, Y);
    if (i == 0 || X < minX) minX = X;
    if (i == 0 || X > maxX) maxX = X;
    if (i == 0 || Y < minY) minY = Y;
    if (i == 0 || Y > maxY) maxY = Y;
  }
  W = maxX - minX;
  H = maxY - minY;
}

// Nearest-sample rotation of a width x height picture by angle degrees
// (positive = clockwise on screen) about its centre. The result is W x H,
// the span of the rotated corner pixels.
struct PlainRotation {
  PlainRotation(int width, int height, double angle)
      : sn(std::sin((360 - angle) * kDegree)),
        c(std::cos((360 - angle) * kDegree)),
        cx(width * 0.5),
        cy(height * 0.5) {
    const int cornerX[4] = {0, width - 1, width - 1, 0}, cornerY[4] = {0, 0, height - 1, height - 1};
    RotatedSize([&](int i, int& X, int& Y) { Source(cornerX[i] - cx, cornerY[i] - cy, X, Y); }, W, H);
    dcx = W * 0.5;
    dcy = H * 0.5;
  }
  // The source pixel (truncated) of the result point (u, v) taken from the
  // result's centre (dcx, dcy).
  void Source(double u, double v, int& sx, int& sy) const {
    sx = int(u * c - v * sn + cx);
    sy = int(u * sn + v * c + cy);
  }
  double sn, c, cx, cy;
  int W = 0, H = 0;
  double dcx = 0, dcy = 0;
};

}  // namespace rastel
