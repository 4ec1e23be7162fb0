#pragma once
// The scalers of the 8-, 24- and 32-bit operation classes, for images of N
// bytes per pixel, each byte scaled on its own. s is the source, d the new
// image of the target size (both picture rows). Target rows are independent
// and split over the shared row pool.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "imagelib/ops/PixelRows.h"
#include "imagelib/ops/RowParallel.h"

namespace rastel {

// The keep-aspect rule: g = max(srcW / W, srcH / H), then W = srcW / g and
// H = srcH / g rounded. False when g is not positive or a side leaves 1..2^24.
inline bool FitAspect(int srcW, int srcH, int& W, int& H) {
  const double g = std::max(double(srcW) / W, double(srcH) / H);
  if (!(g > 0)) return false;
  const double w = srcW * (1 / g) + 0.5, h = (1 / g) * srcH + 0.5;
  if (!(w >= 1 && h >= 1 && w < 16777216 && h < 16777216)) return false;
  W = int(w);
  H = int(h);
  return true;
}

// Box reduction: source column i goes to min(round(W * i / srcW), W - 1),
// source row i to trunc(H * i / srcH); a target pixel is the mean of its
// sources, or the single value (0 when none fell there).
template <int N>
void ShrinkRows(const PixelRows& s, const PixelRows& d) {
  const int W = d.width, H = d.height;
  std::vector<int> colMap(size_t(s.width));
  for (int i = 0; i < s.width; ++i) colMap[size_t(i)] = std::min(int(W * (double(i) / s.width) + 0.5), W - 1);
  // Source rows of target row y: firstRow[y] .. firstRow[y + 1] - 1.
  std::vector<int> firstRow(size_t(H) + 1, s.height);
  for (int i = s.height - 1; i >= 0; --i) firstRow[size_t(std::min(int(H * (double(i) / s.height)), H - 1))] = i;
  for (int y = H - 1; y >= 0; --y) firstRow[size_t(y)] = std::min(firstRow[size_t(y)], firstRow[size_t(y) + 1]);
  ForRows(H, int64_t(s.width) * std::max(1, s.height / H), [&](int first, int last) {
    std::vector<uint64_t> acc(size_t(W) * (N + 1));  // count, then one sum per byte
    for (int y = first; y < last; ++y) {
      std::fill(acc.begin(), acc.end(), 0);
      for (int r = firstRow[size_t(y)]; r < firstRow[size_t(y) + 1]; ++r) {
        const uint8_t* p = s.Row(r);
        for (int x = 0; x < s.width; ++x, p += N) {
          uint64_t* a = &acc[size_t(colMap[size_t(x)]) * (N + 1)];
          a[0] += 1;
          for (int c = 0; c < N; ++c) a[c + 1] += p[c];
        }
      }
      uint8_t* q = d.Row(y);
      for (int x = 0; x < W; ++x, q += N) {
        const uint64_t* a = &acc[size_t(x) * (N + 1)];
        for (int c = 0; c < N; ++c) q[c] = uint8_t(a[0] < 2 ? a[c + 1] : a[c + 1] / a[0]);
      }
    }
  });
}

// Blow's span of one target pixel: first and last source index and the
// weights of the first and of every further index.
struct CoverSpan {
  int first;
  int last;
  double wFirst;
  double wOther;
};

inline std::vector<CoverSpan> CoverSpans(int srcN, int N) {
  std::vector<CoverSpan> out(static_cast<size_t>(N));
  const double r = double(srcN) / N;
  for (int i = 0; i < N; ++i) {
    const int a = std::min(int(i * r), srcN - 1), b = std::min(int((i + 1) * r), srcN - 1);
    out[size_t(i)] = a != b ? CoverSpan{a, b, b / r - i, (i + 1) - b / r} : CoverSpan{a, a, 1.0, 1.0};
  }
  return out;
}

// Area-weighted enlargement in doubles, rounded.
template <int N>
void BlowRows(const PixelRows& s, const PixelRows& d) {
  const std::vector<CoverSpan> cols = CoverSpans(s.width, d.width), rows = CoverSpans(s.height, d.height);
  ForRows(d.height, d.width, [&](int first, int last) {
    for (int y = first; y < last; ++y) {
      const CoverSpan& ry = rows[size_t(y)];
      uint8_t* q = d.Row(y);
      for (int x = 0; x < d.width; ++x, q += N) {
        const CoverSpan& cx = cols[size_t(x)];
        double sum[N] = {};
        for (int r = ry.first; r <= ry.last; ++r) {
          const double wr = r == ry.first ? ry.wFirst : ry.wOther;
          const uint8_t* p = s.Row(r) + N * cx.first;
          for (int c = cx.first; c <= cx.last; ++c, p += N) {
            const double wc = c == cx.first ? cx.wFirst : cx.wOther;
            for (int k = 0; k < N; ++k) sum[k] += p[k] * wc * wr;
          }
        }
        for (int k = 0; k < N; ++k) q[k] = ClampByte(int(sum[k] + 0.5));
      }
    }
  });
}

// HQShrink's coverage entry: source index, target index, weight in 1/256.
struct Coverage {
  int src;
  int dst;
  int weight;
};

inline std::vector<Coverage> CoverageEntries(int srcN, int N) {
  const double f = double(N) / srcN, back = double(srcN) / N;
  std::vector<Coverage> out;
  out.reserve(size_t(srcN) * 2 + 1);
  double t = 0, o = f;
  for (int k = 0; int(t) < N; ++k, t += f, o += f) {
    const int v = int(t), w = int(o);
    const int sk = std::min(k, srcN - 1);  // rounding can walk one step past the last source index
    if (w == v) {
      out.push_back({sk, v, 256});
      continue;
    }
    const double C = 1 - back * (o - w);
    const int w1 = int(C * 256 + 0.5), w2 = int((1 - C) * 256 + 0.5);
    if (w1 != 0) out.push_back({sk, v, w1});
    if (w2 != 0) out.push_back({sk, std::min(w, N - 1), w2});
  }
  return out;
}

// Area-weighted reduction: weights (rowWeight * columnWeight) >> 8, each
// target the weighted sum over the weight total (a total below 2 taken as 1).
template <int N>
void HQShrinkRows(const PixelRows& s, const PixelRows& d) {
  const int W = d.width;
  const std::vector<Coverage> cols = CoverageEntries(s.width, W), rows = CoverageEntries(s.height, d.height);
  // Row entries come ordered by target row: one run per target row.
  std::vector<size_t> runStart;
  std::vector<int> runRow;
  for (size_t i = 0; i < rows.size(); ++i)
    if (i == 0 || rows[i].dst != rows[i - 1].dst) {
      runStart.push_back(i);
      runRow.push_back(rows[i].dst);
    }
  runStart.push_back(rows.size());
  const int runs = int(runRow.size());
  ForRows(runs, int64_t(cols.size()) * int64_t(rows.size() / size_t(std::max(runs, 1))), [&](int first, int last) {
    std::vector<uint64_t> acc(size_t(W) * (N + 1));  // weight total, then one sum per byte
    for (int run = first; run < last; ++run) {
      std::fill(acc.begin(), acc.end(), 0);
      for (size_t i = runStart[size_t(run)]; i < runStart[size_t(run) + 1]; ++i) {
        const uint8_t* row = s.Row(rows[i].src);
        const uint32_t wy = uint32_t(rows[i].weight);
        for (const Coverage& c : cols) {
          const uint32_t w = (wy * uint32_t(c.weight)) >> 8;
          const uint8_t* p = row + N * c.src;
          uint64_t* a = &acc[size_t(c.dst) * (N + 1)];
          a[0] += w;
          for (int k = 0; k < N; ++k) a[k + 1] += uint64_t(p[k]) * w;
        }
      }
      uint8_t* q = d.Row(runRow[size_t(run)]);
      for (int x = 0; x < W; ++x, q += N) {
        const uint64_t* a = &acc[size_t(x) * (N + 1)];
        const uint64_t n = a[0] < 2 ? 1 : a[0];
        for (int k = 0; k < N; ++k) q[k] = uint8_t(a[k + 1] / n);
      }
    }
  });
}

// HQBlow's table entry: near index and weight, far index and weight (1/4096).
struct Bilinear2 {
  int nearIdx;
  int farIdx;
  uint32_t nearW;
  uint32_t farW;
};

// round: weights rounded to the nearest 1/4096, else truncated.
inline std::vector<Bilinear2> BilinearEntries(int srcN, int N, bool round) {
  std::vector<Bilinear2> out(static_cast<size_t>(N));
  const double r = double(srcN) / N, add = round ? 0.5 : 0.0;
  for (int i = 0; i < N; ++i) {
    const double e = i * r + r / 2;
    const int p = std::min(int(e), srcN - 1);
    const double dd = e - int(e), f = std::fabs(dd - 0.5);
    out[size_t(i)] = {p, dd >= 0.5 ? std::min(p + 1, srcN - 1) : std::max(p - 1, 0),
                      uint32_t(4096 * (1 - f) + add), uint32_t(4096 * f + add)};
  }
  return out;
}

// Bilinear enlargement: (sum of value * columnWeight * rowWeight) >> 24, at
// most 255.
template <int N>
void HQBlowRows(const PixelRows& s, const PixelRows& d, bool roundWeights) {
  const std::vector<Bilinear2> cols = BilinearEntries(s.width, d.width, roundWeights),
                               rows = BilinearEntries(s.height, d.height, roundWeights);
  ForRows(d.height, d.width, [&](int first, int last) {
    for (int y = first; y < last; ++y) {
      const Bilinear2& ry = rows[size_t(y)];
      const uint8_t* rn = s.Row(ry.nearIdx);
      const uint8_t* rf = s.Row(ry.farIdx);
      uint8_t* q = d.Row(y);
      for (int x = 0; x < d.width; ++x, q += N) {
        const Bilinear2& cx = cols[size_t(x)];
        const uint64_t w00 = uint64_t(cx.nearW) * ry.nearW, w10 = uint64_t(cx.farW) * ry.nearW,
                       w01 = uint64_t(cx.nearW) * ry.farW, w11 = uint64_t(cx.farW) * ry.farW;
        const uint8_t *p00 = rn + N * cx.nearIdx, *p10 = rn + N * cx.farIdx, *p01 = rf + N * cx.nearIdx,
                      *p11 = rf + N * cx.farIdx;
        for (int k = 0; k < N; ++k)
          q[k] = uint8_t(std::min<uint64_t>((w00 * p00[k] + w10 * p10[k] + w01 * p01[k] + w11 * p11[k]) >> 24, 255));
      }
    }
  });
}

}  // namespace rastel

namespace rastel {

enum ScaleKind { kShrink, kBlow, kHQShrink, kHQBlow };

// One scaler of the kind from s into d; roundHQ rounds HQBlow's weights.
template <int N>
void ScaleRows(int kind, const PixelRows& s, const PixelRows& d, bool roundHQ) {
  switch (kind) {
    case kShrink: ShrinkRows<N>(s, d); break;
    case kBlow: BlowRows<N>(s, d); break;
    case kHQShrink: HQShrinkRows<N>(s, d); break;
    default: HQBlowRows<N>(s, d, roundHQ); break;
  }
}

// The passes of Scale: one reduction when neither side grows, one
// enlargement when neither shrinks, otherwise the shrinking side reduced
// first (the other kept at the source length), then enlarged.
// pass(image, W, H, shrink) runs one pass.
template <class Pass>
std::unique_ptr<CDib> BoxPasses(CDib& src, int sw, int sh, int W, int H, Pass pass) {
  if (W <= sw && H <= sh) return pass(src, W, H, true);
  if (W >= sw && H >= sh) return pass(src, W, H, false);
  auto tmp = W < sw ? pass(src, W, sh, true) : pass(src, sw, H, true);
  return tmp ? pass(*tmp, W, H, false) : nullptr;
}

// The passes of HQScale: one reduction when both sides are at most the
// source's, one enlargement when both are larger, otherwise the width
// (reduced or enlarged), then the height.
template <class Pass>
std::unique_ptr<CDib> HQPasses(CDib& src, int sw, int sh, int W, int H, Pass pass) {
  if (W <= sw && H <= sh) return pass(src, W, H, true);
  if (W > sw && H > sh) return pass(src, W, H, false);
  auto tmp = pass(src, W, sh, W < sw);
  return tmp ? pass(*tmp, W, H, H < sh) : nullptr;
}

}  // namespace rastel
