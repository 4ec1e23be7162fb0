// Clearing and scaling of 32-bit images.
#include "imagelib/ops/Dib32Work.h"
#include "imagelib/ops/OpGuard.h"

#include "imagelib/ops/ChannelScale.h"
#include "imagelib/ops/Dib24Work.h"
#include "imagelib/ops/PixelRows.h"
#include "imagelib/ops/RowParallel.h"

using rastel::PixelRows;

int CDib32Work::Clear(CDib& dib, unsigned long value) {
  PixelRows d;
  if (!rastel::GetRows(dib, 32, d)) return 0;
  const uint8_t b[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
  rastel::ForRows(d.height, d.width, [&](int first, int last) {
    for (int y = first; y < last; ++y) {
      uint8_t* q = d.Row(y);
      for (int x = 0; x < d.width; ++x, q += 4) {
        q[0] = b[0];
        q[1] = b[1];
        q[2] = b[2];
        q[3] = b[3];
      }
    }
  });
  return 1;
}

std::unique_ptr<CDib> CDib32Work::ScaleBy(CDib& src, int width, int height, int keepAspect, int kind) {
  return rastel::Guarded([&]() -> std::unique_ptr<CDib> {
    PixelRows s, d;
    if (!rastel::GetRows(src, 32, s) || width < 1 || height < 1) return nullptr;
    if (keepAspect && !rastel::FitAspect(s.width, s.height, width, height)) return nullptr;
    auto result = rastel::NewImage(width, height, 32);
    if (!result || !rastel::GetRows(*result, 32, d)) return nullptr;
    rastel::ScaleRows<4>(kind, s, d, true);
    return result;
  });
}

std::unique_ptr<CDib> CDib32Work::Shrink(CDib& src, int width, int height, int keepAspect) {
  return ScaleBy(src, width, height, keepAspect, rastel::kShrink);
}
std::unique_ptr<CDib> CDib32Work::Blow(CDib& src, int width, int height, int keepAspect) {
  return ScaleBy(src, width, height, keepAspect, rastel::kBlow);
}
std::unique_ptr<CDib> CDib32Work::HQShrink(CDib& src, int width, int height, int keepAspect) {
  return ScaleBy(src, width, height, keepAspect, rastel::kHQShrink);
}
std::unique_ptr<CDib> CDib32Work::HQBlow(CDib& src, int width, int height, int keepAspect) {
  return ScaleBy(src, width, height, keepAspect, rastel::kHQBlow);
}

std::unique_ptr<CDib> CDib32Work::Scale(CDib& src, int width, int height, int keepAspect) {
  return rastel::Guarded([&]() -> std::unique_ptr<CDib> {
    if (!src.Adr()) return nullptr;
    const int sw = src.Width(), sh = src.Lines();
    if (width == sw && height == sh) {
      auto copy = std::make_unique<CDib>(src);
      return copy->Adr() ? std::move(copy) : nullptr;
    }
    if (src.Bits() != 32 || width < 1 || height < 1) return nullptr;
    if (keepAspect && !rastel::FitAspect(sw, sh, width, height)) return nullptr;
    return rastel::BoxPasses(src, sw, sh, width, height, [&](CDib& img, int W, int H, bool shrink) {
      return shrink ? Shrink(img, W, H, 0) : Blow(img, W, H, 0);
    });
  });
}

std::unique_ptr<CDib> CDib32Work::HQScale(CDib& src, int width, int height, int keepAspect) {
  return rastel::Guarded([&]() -> std::unique_ptr<CDib> {
    PixelRows s;
    if (!rastel::GetRows(src, 32, s) || width < 1 || height < 1) return nullptr;
    if (keepAspect && !rastel::FitAspect(s.width, s.height, width, height)) return nullptr;
    return rastel::HQPasses(src, s.width, s.height, width, height, [&](CDib& img, int W, int H, bool shrink) {
      return shrink ? HQShrink(img, W, H, 0) : HQBlow(img, W, H, 0);
    });
  });
}

double CDib32Work::SymScale(double srcW, double srcH, double dstW, double dstH, RECT* out) {
  return CDib24Work().SymScale(srcW, srcH, dstW, dstH, out);
}
