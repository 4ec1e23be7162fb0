#pragma once
// Neighbourhood kernels shared by the 8-bit and 24-bit operation classes,
// for images of N bytes per pixel (each byte a channel of its own). Rows are
// picture rows (PixelRows); rectangles are clipped to the image by the
// caller. Every loop runs over the shared row pool: each output row depends
// only on the source, so the bytes equal a serial run.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "imagelib/ops/IMat3.h"
#include "imagelib/ops/PixelRows.h"
#include "imagelib/ops/RowParallel.h"

namespace rastel {

// The 3x3 neighbourhood of (x, y), neighbour coordinates clamped into the
// image: three row pointers (above, the row, below) and three byte offsets.
struct Around {
  const uint8_t* row[3];
  int col[3];
};

// Kernel response per channel over the neighbourhood, undivided.
template <int N, class Acc>
inline void Respond(const Around& a, const IMat3& k, Acc out[N]) {
  for (int c = 0; c < N; ++c) out[c] = 0;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      const Acc w = k.m[3 * j + i];
      if (w == 0) continue;
      const uint8_t* p = a.row[j] + a.col[i];
      for (int c = 0; c < N; ++c) out[c] += w * p[c];
    }
}

// fn(a, x, y) for every pixel of r, rows split over the row pool.
template <int N, class F>
void ForNeighbourhoods(const PixelRows& s, const RECT& r, F fn) {
  const int w = r.right - r.left;
  if (w <= 0 || r.bottom <= r.top) return;
  ForRows(r.bottom - r.top, int64_t(w) * 9, [&](int first, int last) {
    for (int y = r.top + first; y < r.top + last; ++y) {
      Around a;
      a.row[0] = s.Row(std::max(y - 1, 0));
      a.row[1] = s.Row(y);
      a.row[2] = s.Row(std::min(y + 1, s.height - 1));
      for (int x = r.left; x < r.right; ++x) {
        a.col[0] = std::max(x - 1, 0) * N;
        a.col[1] = x * N;
        a.col[2] = std::min(x + 1, s.width - 1) * N;
        fn(a, x, y);
      }
    }
  });
}

// d = the kernel response of s divided by the weight sum (unless 0),
// truncated, clamped to a byte, inside r.
template <int N>
void Filter3(const PixelRows& s, const PixelRows& d, const RECT& r, const IMat3& k) {
  const int32_t sum = k.Sum();
  int64_t reach = 0;
  for (int32_t v : k.m) reach += std::abs(int64_t(v));
  auto run = [&](auto zero) {
    using Acc = decltype(zero);
    ForNeighbourhoods<N>(s, r, [&](const Around& a, int x, int y) {
      Acc v[N];
      Respond<N>(a, k, v);
      uint8_t* q = d.Row(y) + x * N;
      for (int c = 0; c < N; ++c) q[c] = ClampByte(int(std::clamp<Acc>(sum ? v[c] / sum : v[c], -1, 256)));
    });
  };
  // 32-bit sums while no response can overflow them; 64-bit for wild kernels.
  if (reach * 255 < (int64_t(1) << 31))
    run(int32_t(0));
  else
    run(int64_t(0));
}

// The compass edge detectors: the largest absolute response of four kernels
// of weight sum 0, mapped to a byte.
enum class Edge { Sobel, Hough, Isotrop };

inline const IMat3* EdgeKernels(Edge e) {
  static const IMat3 sobel[4] = {{{-1, -2, -1, 0, 0, 0, 1, 2, 1}},
                                 {{0, -1, -2, 1, 0, -1, 2, 1, 0}},
                                 {{-1, 0, 1, -2, 0, 2, -1, 0, 1}},
                                 {{-2, -1, 0, -1, 0, 1, 0, 1, 2}}};
  static const IMat3 hough[4] = {{{-1, 0, 1, -1, 0, 1, -1, 0, 1}},
                                 {{-1, -1, 0, -1, 0, 1, 0, 1, 1}},
                                 {{-1, -1, -1, 0, 0, 0, 1, 1, 1}},
                                 {{0, -1, -1, 1, 0, -1, 1, 1, 0}}};
  static const IMat3 isotrop[4] = {{{-100, 0, 100, -141, 0, 141, -100, 0, 100}},
                                   {{-141, -100, 0, -100, 0, 100, 0, 100, 141}},
                                   {{-100, -141, -100, 0, 0, 0, 100, 141, 100}},
                                   {{0, -100, -141, 100, 0, -100, 141, 100, 0}}};
  return e == Edge::Sobel ? sobel : e == Edge::Hough ? hough : isotrop;
}

inline uint8_t EdgeByte(Edge e, int32_t m) {
  switch (e) {
    case Edge::Sobel: return uint8_t(std::min(m >> 1, 255));
    case Edge::Hough: return uint8_t(std::min(m, 255));
    default: return uint8_t(std::min(m / 141, 255));
  }
}

// The edge strength inside r, narrowed to leave the outermost rows and
// columns of the image alone.
template <int N>
void EdgeDetect(const PixelRows& s, const PixelRows& d, RECT r, Edge e) {
  r.left = std::max(r.left, 1);
  r.top = std::max(r.top, 1);
  r.right = std::min(r.right, s.width - 1);
  r.bottom = std::min(r.bottom, s.height - 1);
  const IMat3* k = EdgeKernels(e);
  ForNeighbourhoods<N>(s, r, [&](const Around& a, int x, int y) {
    int32_t m[N] = {};
    for (int i = 0; i < 4; ++i) {
      int32_t v[N];
      Respond<N>(a, k[i], v);
      for (int c = 0; c < N; ++c) m[c] = std::max(m[c], std::abs(v[c]));
    }
    uint8_t* q = d.Row(y) + x * N;
    for (int c = 0; c < N; ++c) q[c] = EdgeByte(e, m[c]);
  });
}

// Separable box blur of radius rad >= 1 inside r. The vertical window of
// (x, y) is rows max(y - rad, vlo) .. min(y + rad, vhi) - 1 of column x, the
// horizontal one columns max(x - rad, hlo) .. min(x + rad, hhi) - 1 of the
// vertical means, where columns outside r count as 0; each mean is the sum
// divided by the window's length. With a mask (8 bits, the source's size), a
// sample whose mask byte is 0 is replaced by the centre's value.
template <int N>
void BoxBlur(const PixelRows& s, const PixelRows& d, const RECT& r, int rad, int vlo, int vhi, int hlo, int hhi,
             const PixelRows* mask) {
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return;
  rad = std::min(rad, std::max(s.width, s.height));  // longer windows only clip
  std::vector<int32_t> mean(size_t(w) * size_t(h) * N);

  ForRows(h, int64_t(w) * 4, [&](int first, int last) {
    // Running column sums of the band's window: sums of the samples that
    // count (mask not 0) and how many of them there are.
    std::vector<int32_t> sum(size_t(w) * N, 0), cnt(size_t(w), 0);
    auto add = [&](int row, int sign) {
      const uint8_t* p = s.Row(row) + r.left * N;
      const uint8_t* m = mask ? mask->Row(row) + r.left : nullptr;
      for (int x = 0; x < w; ++x, p += N) {
        if (m && m[x] == 0) continue;
        for (int c = 0; c < N; ++c) sum[size_t(x) * N + c] += sign * p[c];
        cnt[size_t(x)] += sign;
      }
    };
    int y = r.top + first;
    int lo = std::max(y - rad, vlo), hi = std::min(y + rad, vhi);
    for (int k = lo; k < hi; ++k) add(k, 1);
    for (;; ++y) {
      const int n = hi - lo;
      const uint8_t* p = s.Row(y) + r.left * N;
      int32_t* out = &mean[(size_t(y - r.top) * w) * N];
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < N; ++c) {
          const size_t i = size_t(x) * N + c;
          const int32_t v = mask ? sum[i] + (n - cnt[size_t(x)]) * p[size_t(x) * N + c] : sum[i];
          out[i] = n > 0 ? v / n : 0;
        }
      if (y + 1 >= r.top + last) break;
      const int lo2 = std::max(y + 1 - rad, vlo), hi2 = std::min(y + 1 + rad, vhi);
      for (int k = lo; k < lo2; ++k) add(k, -1);
      for (int k = hi; k < hi2; ++k) add(k, 1);
      lo = lo2;
      hi = hi2;
    }
  });

  ForRows(h, int64_t(w) * 4, [&](int first, int last) {
    for (int y = r.top + first; y < r.top + last; ++y) {
      const int32_t* v = &mean[(size_t(y - r.top) * w) * N];
      const uint8_t* m = mask ? mask->Row(y) : nullptr;
      uint8_t* q = d.Row(y);
      int32_t sum[N] = {}, cnt = 0;
      // The window's part inside r: [a, b); its full length: [lo, hi).
      auto add = [&](int col, int sign) {
        if (m && m[col] == 0) return;
        for (int c = 0; c < N; ++c) sum[c] += sign * v[size_t(col - r.left) * N + c];
        cnt += sign;
      };
      int x = r.left;
      int a = std::max(x - rad, r.left), b = std::min(x + rad, r.right);
      for (int k = a; k < b; ++k) add(k, 1);
      for (;; ++x) {
        const int n = std::min(x + rad, hhi) - std::max(x - rad, hlo);
        const int32_t* centre = v + size_t(x - r.left) * N;
        for (int c = 0; c < N; ++c) {
          const int32_t t = mask ? sum[c] + (n - cnt) * centre[c] : sum[c];
          q[x * N + c] = uint8_t(n > 0 ? t / n : 0);
        }
        if (x + 1 >= r.right) break;
        const int a2 = std::max(x + 1 - rad, r.left), b2 = std::min(x + 1 + rad, r.right);
        for (int k = a; k < a2; ++k) add(k, -1);
        for (int k = b; k < b2; ++k) add(k, 1);
        a = a2;
        b = b2;
      }
    }
  });
}

}  // namespace rastel
