// Scalers of CDib24Work.
#include <algorithm>
#include <cstring>
#include <vector>

#include "imagelib/core/Jpeg.h"

#include "imagelib/ops/ChannelScale.h"
#include "imagelib/ops/OpGuard.h"
#include "imagelib/ops/Dib24Work.h"
#include "imagelib/ops/PixelRows.h"
#include "imagelib/ops/RowParallel.h"
#include "platform/File.h"
#include "platform/SectionStore.h"

using rastel::ForRows;
using rastel::PixelRows;

namespace {

// Fits srcW x srcH inside W x H keeping the proportions; false when the
// factor is 0 or the fitted size falls below one pixel. Unlike
// rastel::FitAspect no upper bound: an over-large size fails when the
// image is made.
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

// One scaler of the kind from src into a new W x H image; empty on failure.
std::unique_ptr<CDib> ScaleBy(CDib& src, int W, int H, int keepAspect, int kind) {
  return rastel::Guarded([&]() -> std::unique_ptr<CDib> {
    PixelRows s, d;
    auto result = Begin(src, W, H, keepAspect, s, d);
    if (!result) return nullptr;
    rastel::ScaleRows<3>(kind, s, d, true);  // HQBlow's weights rounded
    return result;
  });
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
  return ScaleBy(src, W, H, keepAspect, rastel::kShrink);
}
std::unique_ptr<CDib> CDib24Work::Blow(CDib& src, int W, int H, int keepAspect) {
  return ScaleBy(src, W, H, keepAspect, rastel::kBlow);
}
std::unique_ptr<CDib> CDib24Work::HQShrink(CDib& src, int W, int H, int keepAspect) {
  return ScaleBy(src, W, H, keepAspect, rastel::kHQShrink);
}
std::unique_ptr<CDib> CDib24Work::HQBlow(CDib& src, int W, int H, int keepAspect) {
  return ScaleBy(src, W, H, keepAspect, rastel::kHQBlow);
}

std::unique_ptr<CDib> CDib24Work::Scale(CDib& src, int W, int H, int keepAspect) {
  return rastel::Guarded([&]() -> std::unique_ptr<CDib> {
    if (!src.Adr()) return nullptr;
    const int sw = src.Width(), sh = src.Lines();
    if (W == sw && H == sh) {
      auto copy = std::make_unique<CDib>(src);
      return copy->Adr() ? std::move(copy) : nullptr;
    }
    if (W < 1 || H < 1 || src.Bits() != 24) return nullptr;
    if (keepAspect && !KeepAspect(sw, sh, W, H)) return nullptr;
    return rastel::BoxPasses(src, sw, sh, W, H, [&](CDib& img, int w, int h, bool shrink) {
      return shrink ? Shrink(img, w, h, 0) : Blow(img, w, h, 0);
    });
  });
}

std::unique_ptr<CDib> CDib24Work::HQScale(CDib& src, int W, int H, int keepAspect) {
  return rastel::Guarded([&]() -> std::unique_ptr<CDib> {
    if (!src.Adr() || src.Bits() != 24 || !plat::SectionFits(W, H, 24)) return nullptr;
    const int sw = src.Width(), sh = src.Lines();
    if (keepAspect && !KeepAspect(sw, sh, W, H)) return nullptr;
    return rastel::HQPasses(src, sw, sh, W, H, [&](CDib& img, int w, int h, bool shrink) {
      return shrink ? HQShrink(img, w, h, 0) : HQBlow(img, w, h, 0);
    });
  });
}

std::unique_ptr<CDib> CDib24Work::FastScale(CDib& src, int W, int H, int keepAspect) {
  return rastel::Guarded([&]() -> std::unique_ptr<CDib> {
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
  });
}

std::unique_ptr<CDib> CDib24Work::LoadSize(const char* path, int W, int H, plat::ColorRef background) {
  return rastel::Guarded([&]() -> std::unique_ptr<CDib> {
    if (!path || W < 1 || H < 1) return nullptr;
    std::unique_ptr<CDib> image;
    plat::File file;  // one open for identification, size and decoding
    if (!file.OpenRead(path)) return nullptr;
    if (CDib::Identify(file, path) == FT_JPEG) {
      CJpeg jpeg;
      int w = 0, h = 0;
      if (!jpeg.GetSize(file, w, h)) return nullptr;
      int step = 1;
      while (step < 4 && (w >> (step - 1)) >= 2 * W && (h >> (step - 1)) >= 2 * H) ++step;
      plat::HSection section = jpeg.LoadJPG(file, 1 << (step - 1));
      if (!section) return nullptr;
      image = std::make_unique<CDib>(section);
      if (!image->Adr()) {
        plat::DeleteSection(section);
        return nullptr;
      }
    } else {
      image = std::make_unique<CDib>();
      if (!image->LoadFile(file, path)) return nullptr;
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
  });
}
