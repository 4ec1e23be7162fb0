// Reduction of 24-bit images to 8 bits: adapted palette and grey.
#include <atomic>
#include <climits>
#include <cstring>
#include <vector>

#include "imagelib/ops/Dib24Work.h"
#include "imagelib/ops/OpGuard.h"
#include "imagelib/ops/GeneratePalette.h"
#include "imagelib/ops/PixelRows.h"
#include "imagelib/ops/RowParallel.h"

using rastel::ForRows;
using rastel::PixelRows;

namespace {

// Nearest palette entry by weighted squared distance, first index on a tie,
// remembered per colour (0 = not yet known). The cache holds a pure function
// of the colour, so threads may share it through relaxed atomic bytes.
// Index of the smallest d = (30 dr)^2 + (59 dg)^2 + (11 db)^2 over the 256
// entries, the first on a tie. Distances first, then their minimum, then the
// first index holding it: loops the compiler vectorises (with an AVX2 clone
// picked at run time where the processor has it), same answer as one scan.
__attribute__((target_clones("avx2", "default"))) int SearchNearest(const int* pr, const int* pg, const int* pb,
                                                                      int r, int g, int b) {
  int d[256];
  for (int k = 0; k < 256; ++k) {
    const int dr = 30 * (r - pr[k]), dg = 59 * (g - pg[k]), db = 11 * (b - pb[k]);
    d[k] = dr * dr + dg * dg + db * db;
  }
  int best = INT_MAX;
  for (int k = 0; k < 256; ++k) best = d[k] < best ? d[k] : best;
  int index = 0;
  while (d[index] != best) ++index;
  return index;
}

class NearestColor {
 public:
  NearestColor(const plat::RgbQuad* pal) : m_cache(new uint8_t[size_t(1) << 24]) {
    std::memset(m_cache.get(), 0, size_t(1) << 24);
    for (int k = 0; k < 256; ++k) {
      m_r[k] = pal[k].red;
      m_g[k] = pal[k].green;
      m_b[k] = pal[k].blue;
    }
  }
  int operator()(int r, int g, int b) const {
    std::atomic_ref<uint8_t> slot(m_cache[(size_t(r) << 16) | (size_t(g) << 8) | size_t(b)]);
    const int known = slot.load(std::memory_order_relaxed);
    if (known) return known;
    const int index = SearchNearest(m_r, m_g, m_b, r, g, b);
    slot.store(uint8_t(index), std::memory_order_relaxed);
    return index;
  }

 private:
  int m_r[256], m_g[256], m_b[256];
  std::unique_ptr<uint8_t[]> m_cache;
};

}  // namespace

std::unique_ptr<CDib> CDib24Work::Convert8(CDib& src, int dither) {
  return rastel::Guarded([&]() -> std::unique_ptr<CDib> {
    PixelRows s, d;
    if (!rastel::GetRows(src, 24, s)) return nullptr;
    CGeneratePalette generator;
    auto pal = generator.Generate(src, 256);
    if (!pal) return nullptr;
    auto result = rastel::NewImage(s.width, src.Height(), 8, pal.get());
    if (!result || !rastel::GetRows(*result, 8, d)) return nullptr;
    const NearestColor nearest(pal.get());
    const int w = s.width;

    if (!dither) {
      ForRows(s.height, w, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
          const uint8_t* p = s.Row(y);
          uint8_t* q = d.Row(y);
          for (int x = 0; x < w; ++x, p += 3) q[x] = uint8_t(nearest(p[2], p[1], p[0]));
        }
      });
      return result;
    }

    // Error diffusion in 1/512: 192 to the right, 192 below, 128 below right.
    // The right-hand carry runs on from the end of one row into the next.
    std::vector<int> below[3], next[3];
    for (int c = 0; c < 3; ++c) {
      below[c].assign(size_t(w) + 1, 0);
      next[c].assign(size_t(w) + 1, 0);
    }
    int carry[3] = {0, 0, 0};
    for (int y = 0; y < s.height; ++y) {
      const uint8_t* p = s.Row(y);
      uint8_t* q = d.Row(y);
      for (int x = 0; x < w; ++x, p += 3) {
        int v[3];
        for (int c = 0; c < 3; ++c) v[c] = rastel::ClampByte(p[c] + (below[c][x] + carry[c]) / 512);
        const int k = nearest(v[2], v[1], v[0]);
        q[x] = uint8_t(k);
        const int pv[3] = {pal[k].blue, pal[k].green, pal[k].red};
        for (int c = 0; c < 3; ++c) {
          const int e = v[c] - pv[c];
          next[c][x] += 192 * e;
          next[c][x + 1] = 128 * e;
          carry[c] = 192 * e;
        }
      }
      for (int c = 0; c < 3; ++c) {
        below[c].swap(next[c]);
        std::fill(next[c].begin(), next[c].end(), 0);
      }
    }
    return result;
  });
}

std::unique_ptr<CDib> CDib24Work::Convert8Gray(CDib& src) {
  return rastel::Guarded([&]() -> std::unique_ptr<CDib> {
    PixelRows s, d;
    if (!rastel::GetRows(src, 24, s)) return nullptr;
    auto result = std::make_unique<CDib>();
    if (!result->CreateGray(s.width, src.Height()) || !rastel::GetRows(*result, 8, d)) return nullptr;
    ForRows(s.height, s.width, [&](int first, int last) {
      for (int y = first; y < last; ++y) {
        const uint8_t* p = s.Row(y);
        uint8_t* q = d.Row(y);
        for (int x = 0; x < s.width; ++x, p += 3) q[x] = uint8_t((151 * p[1] + 77 * p[2] + 28 * p[0]) >> 8);
      }
    });
    return result;
  });
}
