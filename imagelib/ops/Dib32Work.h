#pragma once
// Stateless operations on 32-bit images: four bytes a pixel, blue, green,
// red and a fourth byte the drawing surfaces use as alpha. The scalers treat
// all four bytes alike (no weighting by alpha) and return new images without
// metadata, owned by the caller; an empty pointer means failure: no bitmap,
// not 32 bits per pixel, a size below 1 or no memory. The source is never
// changed. Rows are split over the shared row pool with the bytes of a
// serial run.
#include <memory>

#include "imagelib/core/Dib.h"
#include "imagelib/ops/OpTypes.h"

class CDib32Work {
 public:
  CDib32Work() = default;
  CDib32Work(const CDib32Work&) = default;
  CDib32Work& operator=(const CDib32Work&) = default;
  virtual ~CDib32Work() = default;

  // In place: value stored in every pixel in memory order (low byte to
  // blue, high byte to the fourth byte). 1, or 0 for a wrong image.
  int Clear(CDib& dib, unsigned long value);

  // keepAspect != 0 fits the picture inside width x height keeping its
  // proportions. Box reduction: columns mapped by rounding, rows by truncation.
  std::unique_ptr<CDib> Shrink(CDib& src, int width, int height, int keepAspect);
  // Area-coverage enlargement (double-precision weights, rounded).
  std::unique_ptr<CDib> Blow(CDib& src, int width, int height, int keepAspect);
  // The source's own size gives a full copy with metadata (any depth);
  // otherwise Shrink and/or Blow by direction.
  std::unique_ptr<CDib> Scale(CDib& src, int width, int height, int keepAspect);
  // Area-weighted reduction with weights in 1/256.
  std::unique_ptr<CDib> HQShrink(CDib& src, int width, int height, int keepAspect);
  // Bilinear enlargement with rounded 12-bit weights.
  std::unique_ptr<CDib> HQBlow(CDib& src, int width, int height, int keepAspect);
  // HQShrink and/or HQBlow by direction.
  std::unique_ptr<CDib> HQScale(CDib& src, int width, int height, int keepAspect);
  // The factor (at most 1) that fits srcW x srcH inside dstW x dstH, and in
  // out (when not null) the rectangle of the scaled picture centred there;
  // the same as CDib24Work::SymScale.
  double SymScale(double srcW, double srcH, double dstW, double dstH, RECT* out);

 private:
  std::unique_ptr<CDib> ScaleBy(CDib& src, int width, int height, int keepAspect, int kind);
};
