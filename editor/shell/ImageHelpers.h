#pragma once
// The program's free image functions beside Rastel's operation classes:
// statistics, grey copies, masks, tone and local contrast. Conventions:
// - A returned image is new and owned by the caller; empty = failure (empty
//   image, wrong depth, bad argument, no memory). Nothing is reported.
// - The input is never changed, except by the members marked "in place".
// - Pixels are addressed with row 0 at the top; colours are 0x00BBGGRR.
// - Rectangles: left and top inclusive, right and bottom exclusive, null =
//   whole image; clipped to the image.
// - Integer arithmetic, divisions truncate; "rounded" = + 0.5, truncated.
// - Rows are split over Rastel's row pool where they are independent; the
//   bytes equal a serial run.
#include <memory>
#include <vector>

#include "imagelib/core/Dib.h"
#include "imagelib/ops/OpTypes.h"

// 256 counts of one channel (red, green, blue) or of the luminance
// rounded from 0.59 G + 0.30 R + 0.11 B; 24-bit images only.
std::unique_ptr<int[]> GetHistogramRed(CDib& image);
std::unique_ptr<int[]> GetHistogramGreen(CDib& image);
std::unique_ptr<int[]> GetHistogramBlue(CDib& image);
std::unique_ptr<int[]> GetHistogramLuminance(CDib& image);

// Mean HSV saturation byte; 0.0 for an empty or non-24-bit image.
double GetMeanSaturation(CDib& image);

// Copy with the saturation of the hues hueFrom..hueTo (degrees 0..360,
// wrapping through 0 when hueFrom >= hueTo) times factor, the range's edges
// smoothed over 21 hue units.
std::unique_ptr<CDib> SaturateHueRange(CDib& image, int hueFrom, int hueTo, double factor);

// Copy; inside rect each channel plus its offset, clamped.
std::unique_ptr<CDib> ShiftRGB(CDib& image, int red, int green, int blue, const RECT* rect);

// Grey Y = (19661 R + 38666 G + 7209 B) >> 16: in three channels of a new
// 24-bit image, or in a new 8-bit image with the grey palette.
std::unique_ptr<CDib> MakeGray24(CDib& image);
std::unique_ptr<CDib> MakeGray8(CDib& image);

// In place: every byte of the pixel memory, row padding included, inverted.
void InvertDib(CDib& image);

// New 24-bit image: each channel times the 8-bit mask value / 255. The mask
// must be 8 bits and at least as large as the image.
std::unique_ptr<CDib> ApplyMask8(CDib& image, CDib& mask);
// In place: mask = mask * other / 255 over the mask's size. FALSE unless
// both are 8-bit and other is at least as large.
int MultiplyMask8(CDib& mask, CDib& other);

// Overlay blend with the inverted blurred luminance (box radius >= 1); the
// dark half weighted by shadows, the light half by highlights (0..255).
std::unique_ptr<CDib> AdjustLocalContrast(CDib& image, int radius, int shadows, int highlights);

// HSV unsharp mask (amount + 64) mixed in through the normalised Sobel edge
// mask, blurred by radius when not 0; the input outside the mask's box.
std::unique_ptr<CDib> SmartSharpen(CDib& image, int amount, int radius);

// Value and saturation ramps at angle degrees over the image (strengths
// about -255..255, 0 = no such ramp); both 0 give a plain copy.
std::unique_ptr<CDib> ApplyBrightnessGradient(CDib& image, double angle, double brightness, double saturation);

// New 8-bit grey image of the image's size, dithered (Floyd-Steinberg), from
// value1 at (x1, y1) to value2 at (x2, y2) and clamped beyond. Empty when
// both points project to the same position.
std::unique_ptr<CDib> CreateGradientMask(CDib& image, int x1, int y1, int value1, int x2, int y2, int value2);

// New 24-bit image: the flagged channels through the table of the tension
// spline through points ((x, y) pairs in 0..255, x increasing; y runs
// downwards: y 0 gives 255). Empty when the curve does not span 0..255.
std::unique_ptr<CDib> ApplyToneCurve(const CDib& image, const std::vector<double>& points, int red, int green,
                                     int blue);

