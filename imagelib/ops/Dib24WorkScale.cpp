// Scalers of CDib24Work.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "imagelib/core/Jpeg.h"

#include "imagelib/ops/Dib24Work.h"
#include "imagelib/ops/PixelRows.h"
#include "imagelib/ops/RowParallel.h"
#include "platform/SectionStore.h"

using rastel::ForRows;
using rastel::PixelRows;

namespace {

// Fits srcW x srcH inside W x H keeping the proportions; false when the
// factor is 0 or the fitted size falls below one pixel.
bool KeepAspect(int srcW, int srcH, int& W, int& H) {
  const double g = std::max(double(srcW) / W, double(srcH) / H);
  if (!(g > 0)) return false;
  W = int(srcW * (1 / g) + 0.5);
  H = int(srcH * (1 / g) + 0.5);
  return W >= 1 && H >= 1;
}

// Checks the source and the requested size, applies the keep-aspect rule and
// makes the W x H result; empty on any failure.
std::unique_ptr<CDib> Begin(CDib& src, int& W, int& H, int keepAspect, PixelRows& s, PixelRows& d) {
  if (!rastel::GetRows(src, 24, s) || W < 1 || H < 1) return nullptr;
  if (keepAspect && !KeepAspect(s.width, s.height, W, H)) return nullptr;
  auto result = rastel::NewImage(W, H, 24);
  if (!result || !rastel::GetRows(*result, 24, d)) return nullptr;
  return result;
}

// Coverage entry of HQShrink: source index, target index, weight in 1/256.
struct Cover {
  int src;
  int dst;
  int weight;
};

std::vector<Cover> CoverEntries(int srcN, int N) {
  std::vector<Cover> out;
  out.reserve(size_t(srcN) + size_t(N) + 1);
  const double e = double(N) / srcN, back = double(srcN) / N;
  double t = 0, o = e;
  for (int k = 0; int(t) < N; ++k, t += e, o += e) {
    const int u = int(t), v = int(o);
    const int sk = std::min(k, srcN - 1);  // rounding can walk one step past the last source pixel
    if (u == v) {
      out.push_back({sk, u, 256});
      continue;
    }
    const double C = 1 - back * (o - v);
    const int w1 = int(C * 256 + 0.5), w2 = int((1 - C) * 256 + 0.5);
    if (w1 != 0) out.push_back({sk, u, w1});
    if (w2 != 0) out.push_back({sk, std::min(v, N - 1), w2});
  }
  return out;
}

// Bilinear table entry of HQBlow.
struct Bilinear {
  int base;
  int nb;
  uint32_t own;
  uint32_t nbWeight;
};

std::vector<Bilinear> BilinearTable(int srcN, int N) {
  std::vector<Bilinear> out(static_cast<size_t>(N));
  const double r = double(srcN) / N;
  for (int x = 0; x < N; ++x) {
    const double p = x * r + r / 2;
    const int l = std::min(int(p), srcN - 1);
    const double f = p - int(p), o = std::fabs(f - 0.5);
    out[size_t(x)] = {l, f >= 0.5 ? std::min(l + 1, srcN - 1) : std::max(l - 1, 0),
                      uint32_t(4096 * (1 - o) + 0.5), uint32_t(4096 * o + 0.5)};
  }
  return out;
}

// Blow's span of one target pixel: first and last source index and weights.
struct Span {
  int first;
  int last;
  double wFirst;
  double wOther;
};

std::vector<Span> CoverageSpans(int srcN, int N) {
  std::vector<Span> out(static_cast<size_t>(N));
  const double r = double(srcN) / N;
  for (int y = 0; y < N; ++y) {
    const int r0 = std::min(int(y * r), srcN - 1), r1 = std::min(int((y + 1) * r), srcN - 1);
    if (r0 != r1)
      out[size_t(y)] = {r0, r1, r1 / r - y, (y + 1) - r1 / r};
    else
      out[size_t(y)] = {r0, r0, 1.0, 1.0};
  }
  return out;
}

}  // namespace

double CDib24Work::SymScale(double srcW, double srcH, double dstW, double dstH, plat::Rect* out) {
  const double f = std::min(dstW / srcW, dstH / srcH);
  const double k = f >= 1 ? 1.0 : f;
  const int left = int((dstW - srcW * k + 1) * 0.5), top = int((dstH - srcH * k + 1) * 0.5);
  if (out) *out = plat::Rect{left, top, int(srcW * k + left + 0.5), int(srcH * k + top + 0.5)};
  return k;
}

std::unique_ptr<CDib> CDib24Work::Shrink(CDib& src, int W, int H, int keepAspect) {
  try {
    PixelRows s, d;
    auto result = Begin(src, W, H, keepAspect, s, d);
    if (!result) return nullptr;
    std::vector<int> colMap(size_t(s.width));
    for (int i = 0; i < s.width; ++i) colMap[size_t(i)] = std::min(int(W * (double(i) / s.width) + 0.5), W - 1);
    // Source rows of each target row: a contiguous run, so target rows are
    // independent and can be made in parallel.
    std::vector<int> firstRow(size_t(H) + 1, s.height);
    for (int i = s.height - 1; i >= 0; --i) firstRow[size_t(int(H * (double(i) / s.height)))] = i;
    for (int y = H - 1; y >= 0; --y) firstRow[size_t(y)] = std::min(firstRow[size_t(y)], firstRow[size_t(y) + 1]);
    ForRows(H, s.width * std::max(1, s.height / H), [&](int first, int last) {
      // 64-bit sums: a large reduction would overflow 32 bits.
      std::vector<uint64_t> acc(size_t(W) * 4);
      for (int y = first; y < last; ++y) {
        const int r0 = firstRow[size_t(y)], r1 = firstRow[size_t(y) + 1];
        if (r0 >= r1) continue;  // no source row: stays black
        std::fill(acc.begin(), acc.end(), 0);
        for (int r = r0; r < r1; ++r) {
          const uint8_t* p = s.Row(r);
          for (int x = 0; x < s.width; ++x, p += 3) {
            uint64_t* a = &acc[size_t(colMap[size_t(x)]) * 4];
            a[0] += 1;
            a[1] += p[2];
            a[2] += p[1];
            a[3] += p[0];
          }
        }
        uint8_t* q = d.Row(y);
        for (int x = 0; x < W; ++x, q += 3) {
          const uint64_t* a = &acc[size_t(x) * 4];
          if (a[0] < 2) {
            q[2] = uint8_t(a[1]);
            q[1] = uint8_t(a[2]);
            q[0] = uint8_t(a[3]);
          } else {
            q[2] = uint8_t(a[1] / a[0]);
            q[1] = uint8_t(a[2] / a[0]);
            q[0] = uint8_t(a[3] / a[0]);
          }
        }
      }
    });
    return result;
  } catch (...) {
    return nullptr;
  }
}

std::unique_ptr<CDib> CDib24Work::Blow(CDib& src, int W, int H, int keepAspect) {
  try {
    PixelRows s, d;
    auto result = Begin(src, W, H, keepAspect, s, d);
    if (!result) return nullptr;
    const std::vector<Span> cols = CoverageSpans(s.width, W), rows = CoverageSpans(s.height, H);
    ForRows(H, W, [&](int first, int last) {
      for (int y = first; y < last; ++y) {
        const Span& ry = rows[size_t(y)];
        uint8_t* q = d.Row(y);
        for (int x = 0; x < W; ++x, q += 3) {
          const Span& cx = cols[size_t(x)];
          double sum[3] = {0, 0, 0};
          for (int r = ry.first; r <= ry.last; ++r) {
            const double wr = r == ry.first ? ry.wFirst : ry.wOther;
            const uint8_t* p = s.Row(r) + 3 * cx.first;
            for (int c = cx.first; c <= cx.last; ++c, p += 3) {
              const double wc = c == cx.first ? cx.wFirst : cx.wOther;
              for (int k = 0; k < 3; ++k) sum[k] += p[k] * wc * wr;
            }
          }
          for (int k = 0; k < 3; ++k) q[k] = rastel::ClampByte(int(sum[k] + 0.5));
        }
      }
    });
    return result;
  } catch (...) {
    return nullptr;
  }
}

std::unique_ptr<CDib> CDib24Work::HQShrink(CDib& src, int W, int H, int keepAspect) {
  try {
    PixelRows s, d;
    auto result = Begin(src, W, H, keepAspect, s, d);
    if (!result) return nullptr;
    const std::vector<Cover> cols = CoverEntries(s.width, W), rows = CoverEntries(s.height, H);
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
      std::vector<uint64_t> acc(size_t(W) * 4);  // weight total, red, green, blue; 64-bit against overflow
      for (int run = first; run < last; ++run) {
        std::fill(acc.begin(), acc.end(), 0);
        for (size_t i = runStart[size_t(run)]; i < runStart[size_t(run) + 1]; ++i) {
          const uint8_t* row = s.Row(rows[i].src);
          const uint32_t wy = uint32_t(rows[i].weight);
          for (const Cover& c : cols) {
            const uint32_t w = (wy * uint32_t(c.weight)) >> 8;
            const uint8_t* p = row + 3 * c.src;
            uint64_t* a = &acc[size_t(c.dst) * 4];
            a[0] += w;
            a[1] += uint64_t(p[2]) * w;
            a[2] += uint64_t(p[1]) * w;
            a[3] += uint64_t(p[0]) * w;
          }
        }
        uint8_t* q = d.Row(runRow[size_t(run)]);
        for (int x = 0; x < W; ++x, q += 3) {
          const uint64_t* a = &acc[size_t(x) * 4];
          const uint64_t n = a[0] < 2 ? 1 : a[0];
          q[2] = uint8_t(a[1] / n);
          q[1] = uint8_t(a[2] / n);
          q[0] = uint8_t(a[3] / n);
        }
      }
    });
    return result;
  } catch (...) {
    return nullptr;
  }
}

std::unique_ptr<CDib> CDib24Work::HQBlow(CDib& src, int W, int H, int keepAspect) {
  try {
    PixelRows s, d;
    auto result = Begin(src, W, H, keepAspect, s, d);
    if (!result) return nullptr;
    const std::vector<Bilinear> cols = BilinearTable(s.width, W), rows = BilinearTable(s.height, H);
    ForRows(H, W, [&](int first, int last) {
      for (int y = first; y < last; ++y) {
        const Bilinear& ry = rows[size_t(y)];
        const uint8_t* rm = s.Row(ry.base);
        const uint8_t* rn = s.Row(ry.nb);
        uint8_t* q = d.Row(y);
        for (int x = 0; x < W; ++x, q += 3) {
          const Bilinear& cx = cols[size_t(x)];
          const uint32_t w00 = cx.own * ry.own, w10 = cx.nbWeight * ry.own, w01 = cx.own * ry.nbWeight,
                         w11 = cx.nbWeight * ry.nbWeight;
          const uint8_t *p00 = rm + 3 * cx.base, *p10 = rm + 3 * cx.nb, *p01 = rn + 3 * cx.base,
                        *p11 = rn + 3 * cx.nb;
          for (int k = 0; k < 3; ++k)
            q[k] = uint8_t((uint64_t(w00) * p00[k] + uint64_t(w10) * p10[k] + uint64_t(w01) * p01[k] +
                            uint64_t(w11) * p11[k]) >> 24);
        }
      }
    });
    return result;
  } catch (...) {
    return nullptr;
  }
}

std::unique_ptr<CDib> CDib24Work::Scale(CDib& src, int W, int H, int keepAspect) {
  try {
    if (!src.Adr()) return nullptr;
    const int sw = src.Width(), sh = src.Lines();
    if (W == sw && H == sh) {
      auto copy = std::make_unique<CDib>(src);
      return copy->Adr() ? std::move(copy) : nullptr;
    }
    if (W < 1 || H < 1 || src.Bits() != 24) return nullptr;
    if (keepAspect && !KeepAspect(sw, sh, W, H)) return nullptr;
    if (W <= sw && H <= sh) return Shrink(src, W, H, 0);
    if (W > sw && H > sh) return Blow(src, W, H, 0);
    if (W < sw) {  // H >= sh
      auto tmp = Shrink(src, W, sh, 0);
      return tmp ? Blow(*tmp, tmp->Width(), H, 0) : nullptr;
    }
    if (H < sh) {  // W >= sw
      auto tmp = Shrink(src, sw, H, 0);
      return tmp ? Blow(*tmp, W, tmp->Lines(), 0) : nullptr;
    }
    return Blow(src, W, H, 0);
  } catch (...) {
    return nullptr;
  }
}

std::unique_ptr<CDib> CDib24Work::HQScale(CDib& src, int W, int H, int keepAspect) {
  try {
    if (!src.Adr() || src.Bits() != 24 || W < 1 || H < 1) return nullptr;
    const int sw = src.Width(), sh = src.Lines();
    if (keepAspect && !KeepAspect(sw, sh, W, H)) return nullptr;
    if (W <= sw && H <= sh) return HQShrink(src, W, H, 0);
    if (W > sw && H > sh) return HQBlow(src, W, H, 0);
    auto tmp = W < sw ? HQShrink(src, W, sh, 0) : HQBlow(src, W, sh, 0);
    if (!tmp) return nullptr;
    return H < sh ? HQShrink(*tmp, tmp->Width(), H, 0) : HQBlow(*tmp, tmp->Width(), H, 0);
  } catch (...) {
    return nullptr;
  }
}

std::unique_ptr<CDib> CDib24Work::FastScale(CDib& src, int W, int H, int keepAspect) {
  try {
    PixelRows s, d;
    auto result = Begin(src, W, H, keepAspect, s, d);
    if (!result) return nullptr;
    std::vector<int> col(static_cast<size_t>(W));
    for (int x = 0; x < W; ++x) col[size_t(x)] = int(int64_t(x) * s.width / W) * 3;
    ForRows(H, W, [&](int first, int last) {
      for (int y = first; y < last; ++y) {
        const uint8_t* p = s.Row(int(int64_t(y) * s.height / H));
        uint8_t* q = d.Row(y);
        for (int x = 0; x < W; ++x, q += 3) {
          const uint8_t* a = p + col[size_t(x)];
          q[0] = a[0];
          q[1] = a[1];
          q[2] = a[2];
        }
      }
    });
    return result;
  } catch (...) {
    return nullptr;
  }
}

std::unique_ptr<CDib> CDib24Work::LoadSize(const char* path, int W, int H, plat::ColorRef background) {
  try {
    if (!path || W < 1 || H < 1) return nullptr;
    std::unique_ptr<CDib> image;
    if (CDib::Identify(path) == FT_JPEG) {
      CJpeg jpeg;
      int w = 0, h = 0;
      if (!jpeg.GetSize(path, w, h)) return nullptr;
      int step = 1;
      while (step < 4 && (w >> (step - 1)) >= 2 * W && (h >> (step - 1)) >= 2 * H) ++step;
      plat::HSection section = jpeg.LoadJPG(path, 1 << (step - 1));
      if (!section) return nullptr;
      image = std::make_unique<CDib>(section);
      if (!image->Adr()) {
        plat::DeleteSection(section);
        return nullptr;
      }
    } else {
      image = std::make_unique<CDib>();
      if (!image->LoadFile(path)) return nullptr;
    }
    if (image->Bits() != 24 && !image->Convert(24)) return nullptr;
    int w = image->Width(), h = image->Lines();
    if (w > W || h > H) {
      plat::Rect r;
      SymScale(w, h, W, H, &r);
      image = Shrink(*image, r.right - r.left, r.bottom - r.top, 1);
      if (!image) return nullptr;
      w = image->Width();
      h = image->Lines();
    }
    if (w == W && h == H) return image;
    plat::Rect r;
    SymScale(w, h, W, H, &r);
    auto out = rastel::NewImage(W, H, 24);
    PixelRows s, d;
    if (!out || !Clear(*out, background) || !rastel::GetRows(*image, 24, s) || !rastel::GetRows(*out, 24, d))
      return nullptr;
    // The picture at the rectangle's top-left corner, cut to the target.
    const int x0 = std::max(r.left, 0), y0 = std::max(r.top, 0);
    const int cw = std::min(w, W - x0), ch = std::min(h, H - y0);
    for (int y = 0; y < ch; ++y) std::memcpy(d.Row(y0 + y) + 3 * x0, s.Row(y), size_t(cw) * 3);
    return out;
  } catch (...) {
    return nullptr;
  }
}
