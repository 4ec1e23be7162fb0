#pragma once
// Plain data types of device-independent bitmaps, laid out byte for byte as
// in BMP files and packed bitmaps (little-endian hosts). No Qt here: Rastel's
// codecs and operations include this header.
#include <cstdint>

namespace plat {

// A colour value: red in the low byte, then green, then blue (0x00BBGGRR).
using ColorRef = uint32_t;
constexpr ColorRef Rgb(uint8_t r, uint8_t g, uint8_t b) {
  return ColorRef(r) | (ColorRef(g) << 8) | (ColorRef(b) << 16);
}
constexpr uint8_t RedOf(ColorRef c) { return uint8_t(c); }
constexpr uint8_t GreenOf(ColorRef c) { return uint8_t(c >> 8); }
constexpr uint8_t BlueOf(ColorRef c) { return uint8_t(c >> 16); }

// Colour table entry: blue, green, red, reserved.
struct RgbQuad {
  uint8_t blue;
  uint8_t green;
  uint8_t red;
  uint8_t reserved;
};
static_assert(sizeof(RgbQuad) == 4);

// Compression codes of the info header.
enum : uint32_t {
  kCompNone = 0,
  kCompRle8 = 1,
  kCompRle4 = 2,
  kCompBitFields = 3,
  kCompJpeg = 4,
  kCompPng = 5,
};

#pragma pack(push, 2)
// The 40-byte info header.
struct BmpInfoHeader {
  uint32_t size;           // header size in bytes
  int32_t width;
  int32_t height;          // negative = top-down rows
  uint16_t planes;
  uint16_t bitCount;
  uint32_t compression;
  uint32_t sizeImage;
  int32_t xPelsPerMeter;
  int32_t yPelsPerMeter;
  uint32_t clrUsed;
  uint32_t clrImportant;
};
#pragma pack(pop)
static_assert(sizeof(BmpInfoHeader) == 40);

// A packed bitmap header: info header, then (for 8 bits or fewer) the colour
// table, or (bit fields with a 40-byte header) three 32-bit masks.
struct BmpInfo {
  BmpInfoHeader header;
  RgbQuad colors[1];
};

// Bytes per row of a bitmap: rows padded to 4 bytes. Only meaningful for
// sizes SectionFits accepts (beyond them the value is cut, never undefined).
constexpr int64_t RowBytes64(int64_t width, int bits) { return ((width * bits + 31) / 32) * 4; }
constexpr int RowBytes(int width, int bits) { return int(RowBytes64(width, bits)); }

// Largest pixel block of one section.
constexpr uint64_t kMaxPixelBytes = uint64_t(1) << 31;
// True when a width x height (absolute) bitmap of bits per pixel can be
// made: both sides at least 1, its rows and its block within the limits.
constexpr bool SectionFits(int64_t width, int64_t height, int bits) {
  if (height < 0) height = -height;
  if (width <= 0 || height <= 0 || bits <= 0 || bits > 32 || width > INT32_MAX || height > INT32_MAX) return false;
  const int64_t row = RowBytes64(width, bits);
  return row <= INT32_MAX && uint64_t(row) * uint64_t(height) <= kMaxPixelBytes;
}

// The description of a bitmap section.
struct BitmapDesc {
  int32_t type;        // 0
  int32_t width;
  int32_t height;      // absolute height
  int32_t widthBytes;  // bytes per row
  uint16_t planes;
  uint16_t bitsPixel;
  uint8_t* bits;       // first byte of pixel memory
};

struct Section;                // opaque; owned by the section store
using HSection = Section*;     // a section store token, not an address; nullptr = none

struct SectionDesc {
  BitmapDesc bm;
  BmpInfoHeader bmih;     // copy of the section's header (signed height)
  uint32_t bitfields[3];  // red, green, blue masks for 16 and 32 bits
  HSection section;
  uint32_t offset;
};

}  // namespace plat
