#pragma once
// The packed device-independent bitmap form: an info header, then for 8 bits
// or fewer the colour table (clrUsed entries, or 2^bits when 0), for bit
// fields behind a 40-byte header three 32-bit masks, then the pixels.
#include <cstddef>
#include <cstdint>

#include "platform/BitmapTypes.h"

namespace plat {

// A checked view into a packed bitmap.
struct PackedDib {
  const BmpInfo* info = nullptr;
  const RgbQuad* colors = nullptr;  // nullptr above 8 bits
  int colorCount = 0;
  const uint8_t* pixels = nullptr;
  size_t pixelBytes = 0;  // bytes from pixels to the end of the data
};

// Checks a packed bitmap of size bytes: a header of 40 to 124 bytes, a sane
// width, height and bit count, a colour count within 2^bits, and (uncompressed
// or bit fields) every pixel row inside the data. pixelOffset, when not 0,
// places the pixels (as a file header's offset does, counted from data).
bool ParsePackedDib(const uint8_t* data, size_t size, PackedDib* out, size_t pixelOffset = 0);

// Makes a new section from a checked packed bitmap: the same width, height,
// bit count and masks, the colour table, the pixels converted in (run-length
// data expanded). nullptr on failure.
HSection SectionFromPacked(const PackedDib& packed);

}  // namespace plat
