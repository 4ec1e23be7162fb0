/*
 * Filters, sharpens, stretches or averages the brightness of an image by way of HSV working images
 * held in CPaintHSV. The source is loaded into one working image that is only read, and new values
 * go to a second one or straight to the result's rows. V_Filter also supplies the blurred image
 * that UnsharpMask works from. Hue and saturation are carried over, so only the value is computed
 * anew.
 */
#include "imagelib/ops/HSVWork.h"
#include "imagelib/ops/OpGuard.h"

#include <algorithm>

#include "imagelib/ops/PaintHSV.h"
#include "imagelib/ops/PixelRows.h"
#include "imagelib/ops/RowParallel.h"

using rastel::ForRows;


std::unique_ptr<CDib> CHSVWork::V_Filter(CDib& src, const IMat3& kernel, const plat::Rect* rect) {
  return rastel::Guarded([&]() -> std::unique_ptr<CDib> {
    auto result = rastel::CopyOf(src, 24);
    if (!result) return nullptr;
    const plat::Rect r = rastel::WorkRect(rect, src.Width(), src.Lines());
    CPaintHSV a, b;
    // Neighbours are read from a and results stored in b; with a single image, later pixels would
    // see values already filtered.
    if (!a.Init(src, &r) || !b.Init(*result, &r)) return nullptr;
    a.InitMatrix(kernel);
    // The 3x3 kernel needs a neighbour on each side, so the border is left out: a rectangle 3
    // pixels wide has one column to filter.
    const int w = r.right - r.left - 2;
    if (w > 0) {
      ForRows(r.bottom - r.top - 2, w, [&](int first, int last) {
        for (int y = r.top + 1 + first; y < r.top + 1 + last; ++y) {
          for (int x = r.left + 1; x < r.right - 1; ++x) {
            // Clamped: stored modulo 256, a sharpening kernel would turn highlights black.
            b.Adr(x, y)->value = rastel::ClampByte(a.GetMatrixValue(x, y));
          }
        }
      });
    }
    b.Convert(&r);
    return result;
  });
}

std::unique_ptr<CDib> CHSVWork::UnsharpMask(CDib& src, int amount, const plat::Rect* rect) {
  return rastel::Guarded([&]() -> std::unique_ptr<CDib> {
    if (!src.Adr() || src.Bits() != 24) return nullptr;
    // The amount as a 16-bit fixed-point factor: 64 gives 65536, or 1.0, and 128 gives 2.0.
    const int64_t k = int64_t(amount / 64.0 * 65536 + 0.5);
    const plat::Rect r = rastel::WorkRect(rect, src.Width(), src.Lines());
    const IMat3 box{{1, 1, 1, 1, 1, 1, 1, 1, 1}};
    auto blurred = V_Filter(src, box, &r);
    if (!blurred) return nullptr;
    CPaintHSV a, b;
    if (!a.Init(src, &r) || !b.Init(*blurred, &r)) return nullptr;
    const int w = r.right - r.left;
    ForRows(r.bottom - r.top, w, [&](int first, int last) {
      for (int y = r.top + first; y < r.top + last; ++y) {
        for (int x = r.left; x < r.right; ++x) {
          const _HSV va = a.GetPixel(x, y);
          _HSV* vb = b.Adr(x, y);
          // Value = k * source - (k - 1) * blurred, rounded. With amount 128, source 120 and
          // blurred 100 this gives 240 - 100 = 140. On the rectangle's border the blurred value
          // equals the source value, so the value stays as it was.
          const int64_t c = k * va.value - (k - 65536) * vb->value + 32768;
          const uint8_t v = c < 0 ? 0 : (c >> 16) >= 256 ? 255 : uint8_t(c >> 16);
          *vb = _HSV{va.hue, va.saturation, v};
        }
      }
    });
    b.Convert(&r);
    return blurred;
  });
}

std::unique_ptr<CDib> CHSVWork::AutoContrast(CDib& src, int& black, int& white, const plat::Rect* rect) {
  return rastel::Guarded([&]() -> std::unique_ptr<CDib> {
    auto result = rastel::CopyOf(src, 24);
    if (!result) return nullptr;
    CPaintHSV a;
    // Loaded without a rectangle because the histogram needs the whole image; r below limits only
    // what is written.
    if (!a.Init(src, nullptr)) return nullptr;
    auto hist = a.V_Histogramm(nullptr);
    if (!hist) return nullptr;
    // One thousandth of the pixels, 120 for 400 x 300. Below 1000 pixels it is 0, so automatic
    // levels stay at 0 and 255 and the copy is returned as it is.
    const uint32_t t = uint32_t((int64_t(a.width) * a.height) / 1000);
    if (black == -1) {
      int level = 0;
      uint64_t count = hist[0];
      while (count < t && level <= 254) count += hist[++level];
      black = level;
    }
    if (white == -1) {
      // The search downwards stops at black, so an automatic white cannot pass below it.
      int level = 255;
      uint64_t count = hist[255];
      while (count < t && level > black) count += hist[--level];
      white = level;
    }
    // Equal levels would divide by zero: nothing to stretch.
    if ((black == 0 && white == 255) || black == white) return result;
    // Scale with 8 fraction bits. Black 50 and white 200 give 436, so value 125 becomes 75 * 436
    // >> 8 = 127 and 200 becomes 255. A white below black makes f negative and inverts the
    // brightness.
    const int64_t f = int64_t(256.0 / (white - black) * 256);
    const plat::Rect r = rastel::WorkRect(rect, a.width, a.height);
    rastel::PixelRows out;
    if (!rastel::GetRows(*result, 24, out)) return nullptr;
    const int w = r.right - r.left;
    const int lo = black;
    // The stretched values go straight back to RGB row by row: the same
    // pixels as a second working image converted inside the rectangle.
    ForRows(r.bottom - r.top, w, [&](int first, int last) {
      // A small buffer local to each band, so parallel bands do not share it; rows are converted
      // in pieces of up to 256 pixels.
      _HSV line[256];
      for (int y = r.top + first; y < r.top + last; ++y) {
        for (int x0 = r.left; x0 < r.right; x0 += 256) {
          const int n = std::min(256, r.right - x0);
          const _HSV* p = a.Adr(x0, y);
          for (int i = 0; i < n; ++i) {
            const int64_t v = ((p[i].value - lo) * f) >> 8;
            line[i] = _HSV{p[i].hue, p[i].saturation, uint8_t(v < 0 ? 0 : v > 255 ? 255 : v)};
          }
          HSV2RGBLine(line, out.Row(y) + 3 * x0, n);
        }
      }
    });
    return result;
  });
}

// The mean is written only on success. Because hue is averaged as a plain number, pure red (49152)
// and a slightly orange red (1024) average to 25088, close to cyan.
int CHSVWork::GetHSVMedium(CDib& src, _HSV& mean, const plat::Rect* rect) {
  return rastel::Guarded([&]() -> int {
    if (!src.Adr() || src.Bits() != 24) return 0;
    const plat::Rect r = rastel::WorkRect(rect, src.Width(), src.Lines());
    const int64_t n = int64_t(r.right - r.left) * (r.bottom - r.top);
    if (n <= 0) return 0;  // no pixels, no mean
    CPaintHSV a;
    if (!a.Init(src, &r)) return 0;
    int64_t h = 0, s = 0, v = 0;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) {
        const _HSV p = a.GetPixel(x, y);
        h += p.hue;
        s += p.saturation;
        v += p.value;
      }
    }
    mean = _HSV{uint16_t(h / n), uint8_t(s / n), uint8_t(v / n)};
    return 1;
  });
}
