#pragma once
// Fixed-point HSV colour space. A packed _HSV holds the hue in 8192 units per
// 60 degrees (0 red, 8192 yellow, 16384 green, 24576 cyan, 32768 blue, 40960
// magenta, 49152 red again; the conversion yields 0..49152 and pure red comes
// out as 49152), the saturation 0..255 and the value (largest channel)
// 0..255. Grey has hue 0 and saturation 0. All conversions are integer-only
// and pure.
#include <cstdint>

#include "platform/BitmapTypes.h"

struct _HSV {
  uint16_t hue;
  uint8_t saturation;
  uint8_t value;
};
static_assert(sizeof(_HSV) == 4);

// Raw 3x3 kernel sample: weighted sums, not normalised or wrapped.
struct _VHSV {
  int32_t hue;
  int32_t saturation;
  int32_t value;
};

// Channel-wise minimum and maximum.
struct _HSVrange {
  _HSV minimum;
  _HSV maximum;
};

// c: red in the low byte.
_HSV RGB2HSV(plat::ColorRef c);
// Hues of 57344 and above (never produced by RGB2HSV) give black.
plat::ColorRef HSV2RGB(_HSV v);
// count pixels of three bytes blue, green, red.
void RGB2HSVLine(const unsigned char* bgr, _HSV* out, int count);
void HSV2RGBLine(const _HSV* in, unsigned char* bgr, int count);
