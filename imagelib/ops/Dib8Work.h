#pragma once
// Stateless operations on 8-bit images: selection masks and grey maps (one
// byte per pixel, 0 = outside or black, 255 = inside or white). Conventions:
// - The source is never changed, except by HMirror, VMirror and Clear.
// - A returned image is owned by the caller; an empty pointer means failure:
//   no bitmap, not 8 bits per pixel, bad arguments or no memory.
// - "Copy" results start as a full copy of the source (pixels, palette,
//   metadata) and change only inside the rectangle. Rotations make new
//   images with the source's palette, the scalers new grey images (palette
//   0..255); neither carries metadata.
// - A rectangle is in picture coordinates, row 0 at the top, left and top
//   inclusive, right and bottom exclusive; null = the whole image. It is
//   clipped to the image.
// - Integer arithmetic with truncating division as each member states; rows
//   are split over the shared row pool where they are independent, with the
//   bytes of a serial run.
#include <memory>

#include "imagelib/core/Dib.h"
#include "imagelib/ops/OpTypes.h"

class CDib8Work {
 public:
  CDib8Work() = default;
  CDib8Work(const CDib8Work&) = default;
  CDib8Work& operator=(const CDib8Work&) = default;
  virtual ~CDib8Work() = default;

  // In place: every row reversed / the rows reversed. 1, or 0 for a wrong image.
  int HMirror(CDib& dib);
  int VMirror(CDib& dib);
  // In place: every byte of the pixel memory, row padding included, set to
  // the low byte of value. Any depth; nothing without a bitmap.
  void Clear(CDib& dib, int value);

  // Copy: the kernel over the 3x3 neighbourhood (neighbours clamped into the
  // image), divided by the weight sum unless 0, clamped to 0..255.
  std::unique_ptr<CDib> Filter(CDib& src, IMat3& kernel, const RECT* rect);
  // Copy: box blur, radius >= 1 (smaller radii fail). Vertical means over rows
  // y - radius .. y + radius - 1 cut at the image, then horizontal means of
  // those over columns x - radius .. x + radius - 1 cut at the image, where
  // columns outside the rectangle count as 0.
  std::unique_ptr<CDib> Blur(CDib& src, int radius, const RECT* rect);
  // Copy: largest absolute response of four compass kernels; the outermost
  // rows and columns of the image keep the source values. Sobel: m / 2,
  // Hough (weights -1, 0, 1): m, Isotrop (weights 100, 141): m / 141; at most 255.
  std::unique_ptr<CDib> EdgeSobel(CDib& src, const RECT* rect);
  std::unique_ptr<CDib> EdgeHough(CDib& src, const RECT* rect);
  std::unique_ptr<CDib> EdgeIsotrop(CDib& src, const RECT* rect);
  // Copy cleared to 0: the one-pixel skeleton of the pixels >= 128 inside
  // the rectangle, as 255 on 0. Passes of four directional sub-passes run
  // until a pass deletes nothing.
  std::unique_ptr<CDib> Thinning(CDib& src, const RECT* rect);

  // New image with the source's palette, cleared to background: rotation by
  // angle degrees (positive = clockwise on screen) about the centre, nearest
  // sample; the size is the span of the rotated corner pixels. A multiple of
  // 360 degrees gives the source's pixels at the source's size.
  std::unique_ptr<CDib> Rotate(CDib& src, double angle, int background);
  // As Rotate, each pixel the truncated mean of nine samples half a pixel
  // apart (the background for samples outside the source).
  std::unique_ptr<CDib> RotateSmooth(CDib& src, double angle, int background);

  // Scalers: new grey images of width x height; keepAspect != 0 fits the
  // picture inside that size keeping its proportions. Sizes below 1 fail.
  // Box reduction: columns mapped by rounding, rows by truncation.
  std::unique_ptr<CDib> Shrink(CDib& src, int width, int height, int keepAspect);
  // Area-coverage enlargement (double-precision weights, rounded).
  std::unique_ptr<CDib> Blow(CDib& src, int width, int height, int keepAspect);
  // Shrink and/or Blow by direction.
  std::unique_ptr<CDib> Scale(CDib& src, int width, int height, int keepAspect);
  // Area-weighted reduction with weights in 1/256.
  std::unique_ptr<CDib> HQShrink(CDib& src, int width, int height, int keepAspect);
  // Bilinear enlargement with truncated 12-bit weights.
  std::unique_ptr<CDib> HQBlow(CDib& src, int width, int height, int keepAspect);
  // HQShrink and/or HQBlow by direction.
  std::unique_ptr<CDib> HQScale(CDib& src, int width, int height, int keepAspect);

 private:
  std::unique_ptr<CDib> Edge(CDib& src, const RECT* rect, int kind);
  std::unique_ptr<CDib> RotateAny(CDib& src, double angle, int background, bool smooth);
  std::unique_ptr<CDib> ScaleBy(CDib& src, int width, int height, int keepAspect, int kind);
};
