#pragma once
// Stateless operations on 24-bit images. Conventions of every member:
// - The source is never changed, except by the in-place members, which say so.
// - A returned image is owned by the caller; an empty pointer means failure:
//   no bitmap, not 24 bits per pixel, bad arguments or no memory.
// - "Copy" results start as a full copy of the source (pixels, BMP extra
//   bytes, APP1, APP13, resolution) and change only inside the rectangle.
//   "New" results carry no metadata; pixels the operation does not write stay
//   black.
// - A rectangle is in picture coordinates, row 0 at the top, left and top
//   inclusive, right and bottom exclusive; null = the whole image. It is
//   clipped to the image.
// - Colours are ColorRef values (red in the low byte).
// - Arithmetic is integer with truncating division as each member states;
//   rows are split over the shared row pool where they are independent, with
//   results identical to a serial run.
#include <cstdint>
#include <memory>

#include "imagelib/core/Dib.h"
#include "imagelib/ops/OpTypes.h"
#include "imagelib/ops/Projective.h"
#include "platform/GeomTypes.h"
#include "platform/BitmapTypes.h"

namespace rastel {
struct PixelRows;
}

class CDib24Work {
 public:
  CDib24Work() = default;
  CDib24Work(const CDib24Work&) = default;
  CDib24Work& operator=(const CDib24Work&) = default;
  virtual ~CDib24Work() = default;

  // Tone and colour.
  // Copy: each byte through the table 255 * (i / 255) ^ (1 / gamma) + 0.5.
  std::unique_ptr<CDib> Gamma(CDib& src, double gamma, const plat::Rect* rect);
  // Copy: darkens, c -> (c * (256 - a) + a * (c * c / 255)) >> 8; amount 0..256.
  std::unique_ptr<CDib> Mult(CDib& src, int amount, const plat::Rect* rect);
  // Copy: brightens by a screen blend of each channel with itself; 0..256.
  std::unique_ptr<CDib> NegMult(CDib& src, int amount, const plat::Rect* rect);
  // Copy: S curve; values up to 126 pulled down by dark, 127 and up pulled up by light (0..256).
  std::unique_ptr<CDib> Dark_Light(CDib& src, int dark, int light, const plat::Rect* rect);
  // New: ((c - 128) * k >> 16) + 128 clamped, k = factor in 16.16; black outside the rectangle.
  std::unique_ptr<CDib> LinContrast(CDib& src, double factor, const plat::Rect* rect);
  // New: histogram equalisation of the HSV value blended in by amount / 256;
  // outside the rectangle the source after an HSV round trip.
  std::unique_ptr<CDib> ContrastUp(CDib& src, int amount, const plat::Rect* rect);
  // Copy: HSV saturation times factor / 128, at most 255 (0 = grey).
  std::unique_ptr<CDib> Saturation(CDib& src, int factor, const plat::Rect* rect);
  // Copy: each channel times its factor / 128, at most 255.
  std::unique_ptr<CDib> AdjustRGB(CDib& src, int red, int green, int blue, const plat::Rect* rect);
  // New: every byte c becomes 255 - c.
  std::unique_ptr<CDib> Negate(CDib& src);
  // Channel-wise minima and maxima over the whole image. 1, or 0 for a wrong image.
  int GetRGBRange(CDib& src, plat::ColorRef& low, plat::ColorRef& high);
  // Channel-wise truncated mean of the rectangle. 0 for a wrong image or an empty rectangle.
  int GetRGBMedium(CDib& src, plat::ColorRef& mean, const plat::Rect* rect);

  // Filters and sharpening (neighbour coordinates clamped into the image).
  // Copy: the kernel over the 3x3 neighbourhood, divided by the weight sum
  // unless 0, truncated, clamped to 0..255.
  std::unique_ptr<CDib> Filter(CDib& src, IMat3& kernel, const plat::Rect* rect);
  // Copy: separable box blur, radius >= 1 (smaller radii fail): means over
  // y - radius .. y + radius - 1, then x - radius .. x + radius - 1, both cut
  // at the rectangle, so nothing outside it takes part.
  std::unique_ptr<CDib> Blur(CDib& src, int radius, const plat::Rect* rect);
  // Copy: as Blur; a sample whose 8-bit mask pixel is 0 counts as the centre
  // value, the divisor stays the window length. The mask has the source's size.
  std::unique_ptr<CDib> MaskedBlur(CDib& src, CDib& mask, int radius, const plat::Rect* rect);
  // Copy: s + (amount / 64 - 1) * (s - 3x3 mean), rounded, clamped; 64 =
  // unchanged. The second form only in the channels whose flag is not 0.
  std::unique_ptr<CDib> UnsharpMask(CDib& src, int amount, const plat::Rect* rect);
  std::unique_ptr<CDib> UnsharpMask(CDib& src, int amount, int red, int green, int blue, const plat::Rect* rect);
  // Copy: largest absolute response of four compass kernels per channel; the
  // outermost rows and columns of the image keep the source values. Sobel:
  // m / 2, Hough (weights -1, 0, 1): m, Isotrop (100, 141): m / 141; at most 255.
  std::unique_ptr<CDib> EdgeSobel(CDib& src, const plat::Rect* rect);
  std::unique_ptr<CDib> EdgeHough(CDib& src, const plat::Rect* rect);
  std::unique_ptr<CDib> EdgeIsotrop(CDib& src, const plat::Rect* rect);
  // New: edge-preserving noise reduction; pixels whose edge strength is
  // below threshold move toward their 5x5 mean. Black outside the rectangle.
  std::unique_ptr<CDib> DeNoise(CDib& src, int threshold, const plat::Rect* rect);
  // New: the sharpened picture displaced along the grey-level edges, mixed
  // in by amount / 256 (0 = the source's pixels).
  std::unique_ptr<CDib> GeoSharp(CDib& src, int amount);

  // Reduction to 8 bits (new images of the source's size and row order).
  // Adapted 256-colour palette from the octree; dither != 0 diffuses the error.
  std::unique_ptr<CDib> Convert8(CDib& src, int dither);
  // 256 greys, (151 * g + 77 * r + 28 * b) >> 8.
  std::unique_ptr<CDib> Convert8Gray(CDib& src);

  // Geometry and mixing. Angles in degrees, positive = clockwise on screen.
  // In place: every row reversed / the rows reversed. 1, or 0 for a wrong image.
  int HMirror(CDib& img);
  int VMirror(CDib& img);
  // In place: every pixel set to color (row padding untouched). 1 or 0.
  int Clear(CDib& img, plat::ColorRef color);
  // New: quarter turn clockwise, half turn, quarter turn counter-clockwise.
  std::unique_ptr<CDib> Rotate90(CDib& src);
  std::unique_ptr<CDib> Rotate180(CDib& src);
  std::unique_ptr<CDib> Rotate270(CDib& src);
  // New: rotation about the centre, nearest source pixel, background where
  // no source pixel lands; the size comes from the rotated corner pixels. A
  // multiple of 360 degrees gives the source's pixels at the source's size.
  std::unique_ptr<CDib> Rotate(CDib& src, double angle, plat::ColorRef background);
  // New: as Rotate with 8x8 supersampling per pixel (16.16 fixed point below
  // 4095 x 4095, double precision above).
  std::unique_ptr<CDib> RotateSmooth(CDib& src, double angle, plat::ColorRef background);
  // New image of the rectangle's size (rectangle required): result pixel
  // (x, y) is the bilinear source sample at map(x, y); background where that
  // falls outside the source. The map takes result to source coordinates.
  std::unique_ptr<CDib> Projective(CDib& src, const CProjective& map, const plat::Rect* rect,
                                   plat::ColorRef background);
  // New: weight / 256 of a plus the rest of b, byte by byte; a and b must
  // have the same size.
  std::unique_ptr<CDib> MixDib(CDib& a, CDib& b, int weight);

  // Scaling. New images of W x H; keepAspect != 0 fits the picture inside
  // W x H keeping its proportions (it may be enlarged). Sizes below 1 fail.
  // Box reduction: columns mapped by rounding, rows by truncation.
  std::unique_ptr<CDib> Shrink(CDib& src, int W, int H, int keepAspect);
  // Area-coverage enlargement (double-precision weights).
  std::unique_ptr<CDib> Blow(CDib& src, int W, int H, int keepAspect);
  // Area-weighted reduction with 8-bit coverage weights.
  std::unique_ptr<CDib> HQShrink(CDib& src, int W, int H, int keepAspect);
  // Bilinear enlargement with 12-bit weights.
  std::unique_ptr<CDib> HQBlow(CDib& src, int W, int H, int keepAspect);
  // Shrink and/or Blow by direction; the source's own size gives a full copy
  // with metadata (any depth).
  std::unique_ptr<CDib> Scale(CDib& src, int W, int H, int keepAspect);
  // HQShrink and/or HQBlow by direction (no equal-size shortcut).
  std::unique_ptr<CDib> HQScale(CDib& src, int W, int H, int keepAspect);
  // Nearest neighbour: column x * srcW / W, row y * srcH / H.
  std::unique_ptr<CDib> FastScale(CDib& src, int W, int H, int keepAspect);
  // The factor (at most 1) that fits srcW x srcH inside dstW x dstH, and in
  // out (when not null) the rectangle of the scaled picture centred there.
  double SymScale(double srcW, double srcH, double dstW, double dstH, plat::Rect* out);
  // Loads an image file (UTF-8 path) into a new 24-bit image of exactly
  // W x H: the picture fitted (never enlarged) and centred at the top left
  // of its rectangle on the background colour. JPEG files are decoded at the
  // smallest of 1/1, 1/2, 1/4, 1/8 that keeps them at least twice W x H.
  std::unique_ptr<CDib> LoadSize(const char* path, int W, int H, plat::ColorRef background);

 private:
  friend struct Dib24WorkTestAccess;  // tests compare the two smooth-rotation paths
  // RotateSmooth in 16.16 fixed point whatever the size.
  std::unique_ptr<CDib> RotateSmoothFIX(CDib& src, double angle, plat::ColorRef background);
  std::unique_ptr<CDib> RotateSmoothAt(const rastel::PixelRows& src, double angle, plat::ColorRef background,
                                       bool fixedPoint);
};
