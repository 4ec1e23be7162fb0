#pragma once
// The hue or brightness window of the mask editor's range pickers: centre
// c and width w on a scale S (360 degrees, or 255 brightness steps), low =
// c - w / 2 and high = c + w / 2 wrapped once by S; high < low wraps round.
#include <memory>

#include "imagelib/core/Dib.h"
#include "platform/BitmapTypes.h"

struct RangeWindow {
  bool hue = true;  // hue window (colour dialog) or brightness window
  int centre = 180;
  int width = 10;

  int Scale() const { return hue ? 360 : 255; }
  int Low() const;
  int High() const;
  // v in the window's own units (degrees or levels).
  bool Contains(int v) const;
  // For hue: the pixel's 16-bit HSV hue against the window turned into hue
  // units (degrees * 8192 / 60, truncated).
  bool ContainsHue16(int hue16) const;
  // The pixel's value: hue or luminance (R * 19661 + G * 38666 + B * 7209) >> 16.
  bool ContainsPixel(const uint8_t* bgr) const;
  // Typed text for the centre or the width: 0..S taken, others ignored.
  bool SetCentreText(const char* text);
  bool SetWidthText(const char* text);
  // The centre from a colour: hue degrees (hue * 60) >> 13, or luminance.
  void CentreFrom(int r, int g, int b);
  // The signal colour's channel shifts, each +255 or -255.
  void SignalShift(int& red, int& green, int& blue) const;
};

// 8-bit image of src's size: 255 where the pixel is in the window, else 0.
std::unique_ptr<CDib> RangeMask(CDib& src, const RangeWindow& window);
// The same written into mask (8 bits, src's size); false when it is not.
bool RangeMaskInto(CDib& src, const RangeWindow& window, CDib& mask);

// The painted scale of width x height with the window's lines drawn on it.
std::unique_ptr<CDib> PaintRangeScale(const RangeWindow& window, int width, int height);

// Copies the pixels of from into into (both 8-bit) at (x, y), clipped.
bool CopyMaskInto(const CDib& from, CDib& into, int x, int y);
