// Tone and colour operations and the colour statistics of CDib24Work.
#include <algorithm>
#include <cmath>
#include <mutex>

#include "imagelib/ops/Dib24Work.h"
#include "imagelib/ops/OpGuard.h"
#include "imagelib/ops/PaintHSV.h"
#include "imagelib/ops/PixelRows.h"
#include "imagelib/ops/RowParallel.h"

using rastel::ForRows;
using rastel::PixelRows;

namespace {

using Table = uint8_t[256];

// dst(x, y) = table(src(x, y)) per byte inside r; blue, green, red tables.
void MapBytes(const PixelRows& src, const PixelRows& dst, const plat::Rect& r, const Table& tb, const Table& tg,
              const Table& tr) {
  const int w = r.right - r.left;
  if (w <= 0) return;
  ForRows(r.bottom - r.top, w, [&](int first, int last) {
    for (int y = r.top + first; y < r.top + last; ++y) {
      const uint8_t* s = src.Row(y) + 3 * r.left;
      uint8_t* d = dst.Row(y) + 3 * r.left;
      for (int x = 0; x < w; ++x, s += 3, d += 3) {
        d[0] = tb[s[0]];
        d[1] = tg[s[1]];
        d[2] = tr[s[2]];
      }
    }
  });
}

// Copy of src with every byte inside the rectangle mapped through the
// tables, made in one pass over the rows.
std::unique_ptr<CDib> CopyMapped(CDib& src, const plat::Rect* rect, const Table& tb, const Table& tg, const Table& tr) {
  return rastel::Guarded([&]() -> std::unique_ptr<CDib> {
    const plat::Rect r = rastel::WorkRect(rect, src.Width(), src.Lines());
    const int w = r.right - r.left;
    return rastel::CopyOf(src, 24, [&](int y, const uint8_t* s, uint8_t* d) {
      if (y < r.top || y >= r.bottom) return;
      s += 3 * r.left;
      d += 3 * r.left;
      for (int x = 0; x < w; ++x, s += 3, d += 3) {
        d[0] = tb[s[0]];
        d[1] = tg[s[1]];
        d[2] = tr[s[2]];
      }
    });
  });
}

template <class F>
void FillTable(Table& t, F f) {
  for (int c = 0; c < 256; ++c) t[c] = rastel::ClampByte(f(c));
}

std::unique_ptr<CDib> CopyMapped(CDib& src, const plat::Rect* rect, const Table& t) {
  return CopyMapped(src, rect, t, t, t);
}

}  // namespace

std::unique_ptr<CDib> CDib24Work::Gamma(CDib& src, double gamma, const plat::Rect* rect) {
  Table t;
  const double inv = 1.0 / gamma;
  for (int i = 0; i < 256; ++i) {
    const double v = 255 * std::pow(i * 0.00392156862745098, inv) + 0.5;
    t[i] = !(v >= 0) ? 0 : v > 255 ? 255 : uint8_t(v);
  }
  return CopyMapped(src, rect, t);
}

std::unique_ptr<CDib> CDib24Work::Mult(CDib& src, int amount, const plat::Rect* rect) {
  Table t;
  FillTable(t, [&](int c) { return (c * (256 - amount) + amount * (c * c / 255)) >> 8; });
  return CopyMapped(src, rect, t);
}

std::unique_ptr<CDib> CDib24Work::NegMult(CDib& src, int amount, const plat::Rect* rect) {
  Table t;
  FillTable(t, [&](int c) { return (c * (256 - amount) + amount * (255 - (255 - c) * (255 - c) / 255)) >> 8; });
  return CopyMapped(src, rect, t);
}

std::unique_ptr<CDib> CDib24Work::Dark_Light(CDib& src, int dark, int light, const plat::Rect* rect) {
  Table t;
  FillTable(t, [&](int c) {
    if (c <= 126) return (c * (256 - dark) + dark * (2 * c * c / 255)) >> 8;
    return (c * (256 - light) + light * (255 - 2 * (255 - c) * (255 - c) / 255)) >> 8;
  });
  return CopyMapped(src, rect, t);
}

std::unique_ptr<CDib> CDib24Work::LinContrast(CDib& src, double factor, const plat::Rect* rect) {
  return rastel::Guarded([&]() -> std::unique_ptr<CDib> {
    PixelRows s, d;
    if (!rastel::GetRows(src, 24, s)) return nullptr;
    auto result = rastel::NewImage(s.width, s.height, 24);
    if (!result || !rastel::GetRows(*result, 24, d)) return nullptr;
    const int64_t k = int64_t(factor * 65536 + 0.5);
    Table t;
    for (int c = 0; c < 256; ++c) {
      const int64_t v = (((c - 128) * k) >> 16) + 128;
      t[c] = uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
    }
    MapBytes(s, d, rastel::WorkRect(rect, s.width, s.height), t, t, t);
    return result;
  });
}

std::unique_ptr<CDib> CDib24Work::ContrastUp(CDib& src, int amount, const plat::Rect* rect) {
  return rastel::Guarded([&]() -> std::unique_ptr<CDib> {
    PixelRows s;
    if (!rastel::GetRows(src, 24, s)) return nullptr;
    auto result = rastel::NewImage(s.width, s.height, 24);
    if (!result) return nullptr;
    // Both working images hold the whole picture, so pixels outside the
    // rectangle come back as the source after the round trip through HSV.
    CPaintHSV a, b;
    const plat::Rect none{0, 0, 0, 0};
    if (!a.Init(src, nullptr) || !b.Init(*result, &none)) return nullptr;
    std::copy(a.hsvPixels, a.hsvPixels + size_t(a.width) * a.height, b.hsvPixels);
    const IMat3 ones{{1, 1, 1, 1, 1, 1, 1, 1, 1}};
    a.InitMatrix(ones);

    const plat::Rect r = rastel::WorkRect(rect, s.width, s.height);
    auto hist = a.V_Histogramm(&r);
    if (!hist) return nullptr;
    // Fewer than 256 pixels would give n = 0 and the loop below would never
    // end; one pixel per level is the smallest share.
    const uint64_t n = std::max<uint64_t>(1, uint64_t(int64_t(r.bottom - r.top) * (r.right - r.left)) / 256);
    uint8_t low[256], high[256];
    uint64_t carry = 0;
    int j = 0;
    for (int i = 0; i < 256; ++i) {
      low[i] = uint8_t(std::min(j, 255));
      carry += hist[i];
      while (carry > n) {
        carry -= n;
        ++j;
      }
      high[i] = uint8_t(std::min(j, 255));
    }

    const int w = r.right - r.left;
    if (w > 0) {
      ForRows(r.bottom - r.top, w, [&](int first, int last) {
        for (int y = r.top + first; y < r.top + last; ++y) {
          for (int x = r.left; x < r.right; ++x) {
            const _HSV p = a.GetPixel(x, y);
            const int v = p.value;
            int h = low[v];
            if (low[v] != high[v]) {
              // The 3x3 mean of the values; neighbours clamped at the border.
              int mean;
              if (x > 0 && y > 0 && x < a.maxX && y < a.maxY) {
                int sum = 0;
                for (int j = -1; j <= 1; ++j) {
                  const _HSV* q = a.Adr(x - 1, y + j);
                  sum += q[0].value + q[1].value + q[2].value;
                }
                mean = sum / 9;
              } else {
                mean = a.GetMatrixClipValue(x, y);
              }
              h = std::clamp<int>(mean, low[v], high[v]);
            }
            b.Adr(x, y)->value = rastel::ClampByte((amount * h + (256 - amount) * v) >> 8);
          }
        }
      });
    }
    b.Convert(nullptr);
    return result;
  });
}

std::unique_ptr<CDib> CDib24Work::Saturation(CDib& src, int factor, const plat::Rect* rect) {
  return rastel::Guarded([&]() -> std::unique_ptr<CDib> {
    const plat::Rect r = rastel::WorkRect(rect, src.Width(), src.Lines());
    const int w = r.right - r.left;
    // Row by row through HSV: the same pixels as a working image of the
    // rectangle, without holding the whole picture in HSV.
    return rastel::CopyOf(src, 24, [&](int y, const uint8_t*, uint8_t* d) {
      if (y < r.top || y >= r.bottom || w <= 0) return;
      _HSV line[256];
      for (int x0 = r.left; x0 < r.right; x0 += 256) {
        const int n = std::min(256, r.right - x0);
        uint8_t* row = d + 3 * x0;
        RGB2HSVLine(row, line, n);
        for (int x = 0; x < n; ++x) line[x].saturation = rastel::ClampByte((line[x].saturation * factor) >> 7);
        HSV2RGBLine(line, row, n);
      }
    });
  });
}

std::unique_ptr<CDib> CDib24Work::AdjustRGB(CDib& src, int red, int green, int blue, const plat::Rect* rect) {
  Table tb, tg, tr;
  FillTable(tb, [&](int c) { return (c * blue) >> 7; });
  FillTable(tg, [&](int c) { return (c * green) >> 7; });
  FillTable(tr, [&](int c) { return (c * red) >> 7; });
  return CopyMapped(src, rect, tb, tg, tr);
}

std::unique_ptr<CDib> CDib24Work::Negate(CDib& src) {
  return rastel::Guarded([&]() -> std::unique_ptr<CDib> {
    PixelRows s, d;
    if (!rastel::GetRows(src, 24, s)) return nullptr;
    auto result = rastel::NewImage(s.width, s.height, 24);
    if (!result || !rastel::GetRows(*result, 24, d)) return nullptr;
    Table t;
    FillTable(t, [](int c) { return 255 - c; });
    MapBytes(s, d, plat::Rect{0, 0, s.width, s.height}, t, t, t);
    return result;
  });
}

int CDib24Work::GetRGBRange(CDib& src, plat::ColorRef& low, plat::ColorRef& high) {
  return rastel::Guarded([&]() -> int {
    PixelRows s;
    if (!rastel::GetRows(src, 24, s)) return 0;
    uint8_t mn[3] = {255, 255, 255}, mx[3] = {0, 0, 0};
    std::mutex lock;
    ForRows(s.height, s.width, [&](int first, int last) {
      uint8_t bmn[3] = {255, 255, 255}, bmx[3] = {0, 0, 0};
      for (int y = first; y < last; ++y) {
        const uint8_t* p = s.Row(y);
        for (int x = 0; x < s.width; ++x, p += 3) {
          for (int c = 0; c < 3; ++c) {
            bmn[c] = std::min(bmn[c], p[c]);
            bmx[c] = std::max(bmx[c], p[c]);
          }
        }
      }
      std::lock_guard<std::mutex> guard(lock);
      for (int c = 0; c < 3; ++c) {
        mn[c] = std::min(mn[c], bmn[c]);
        mx[c] = std::max(mx[c], bmx[c]);
      }
    });
    low = plat::Rgb(mn[2], mn[1], mn[0]);
    high = plat::Rgb(mx[2], mx[1], mx[0]);
    return 1;
  });
}

int CDib24Work::GetRGBMedium(CDib& src, plat::ColorRef& mean, const plat::Rect* rect) {
  return rastel::Guarded([&]() -> int {
    PixelRows s;
    if (!rastel::GetRows(src, 24, s)) return 0;
    const plat::Rect r = rastel::WorkRect(rect, s.width, s.height);
    const int64_t n = int64_t(r.right - r.left) * (r.bottom - r.top);
    if (n <= 0) return 0;  // no pixels, no mean
    uint64_t sum[3] = {0, 0, 0};
    std::mutex lock;
    ForRows(r.bottom - r.top, r.right - r.left, [&](int first, int last) {
      uint64_t band[3] = {0, 0, 0};
      for (int y = r.top + first; y < r.top + last; ++y) {
        const uint8_t* p = s.Row(y) + 3 * r.left;
        for (int x = r.left; x < r.right; ++x, p += 3) {
          band[0] += p[0];
          band[1] += p[1];
          band[2] += p[2];
        }
      }
      std::lock_guard<std::mutex> guard(lock);
      for (int c = 0; c < 3; ++c) sum[c] += band[c];
    });
    mean = plat::Rgb(uint8_t(sum[2] / n), uint8_t(sum[1] / n), uint8_t(sum[0] / n));
    return 1;
  });
}
