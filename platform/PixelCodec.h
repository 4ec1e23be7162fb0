#pragma once
// Pixel formats of packed bitmaps and sections, for the platform layer's own
// code: raw pixel values of a row (an index for 8 bits or fewer, the stored
// bits otherwise) and their colours. No Qt here.
#include <cstdint>
#include <vector>

#include "platform/BitmapTypes.h"

namespace plat::px {

// One colour channel of a 16- or 32-bit pixel.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;  // lowest bit of the mask
  int width = 0;  // bits from the lowest to the highest bit of the mask
};

class Codec {
 public:
  Codec() = default;
  // bits 1, 4, 8: indexed through table (n entries; indices beyond read as
  // black). 16 and 32: masks (all 0 = the defaults 5-5-5 and 8-8-8). 24:
  // blue, green, red bytes.
  Codec(int bits, const uint32_t masks[3], const RgbQuad* table, int n);

  int Bits() const { return bits_; }
  bool Indexed() const { return bits_ <= 8; }
  const uint32_t* Masks() const { return masks_; }
  const std::vector<RgbQuad>& Table() const { return table_; }
  // Same stored meaning: same depth, and the same masks above 8 bits.
  bool SameLayout(const Codec& o) const;

  // Raw values of pixels x0..x0+n-1 of a row.
  void Read(const uint8_t* row, int x0, int n, uint32_t* out) const;
  void Write(uint8_t* row, int x0, int n, const uint32_t* in) const;
  uint32_t Get(const uint8_t* row, int x) const;
  void Put(uint8_t* row, int x, uint32_t v) const;

  ColorRef ToColor(uint32_t raw) const;
  // For indexed formats the nearest table entry (first of equals).
  uint32_t FromColor(ColorRef c) const;
  void ToColors(const uint32_t* in, int n, ColorRef* out) const;
  void FromColors(const ColorRef* in, int n, uint32_t* out) const;
  // All bits of one pixel (for raster operations).
  uint32_t PixelMask() const { return bits_ >= 32 ? 0xFFFFFFFFu : ((1u << bits_) - 1); }
  // 24 bits, or 32 bits with the 8-8-8 masks: raw values 0x??RRGGBB.
  bool Bgr() const { return bits_ == 24 || defaultMasks_; }

 private:
  int bits_ = 0;
  uint32_t masks_[3] = {0, 0, 0};
  Channel ch_[3];
  bool defaultMasks_ = false;
  std::vector<RgbQuad> table_;
  // Direct-mapped cache of nearest-entry look-ups: colour | 1 << 24, index.
  mutable std::vector<uint32_t> cacheKey_;
  mutable std::vector<uint8_t> cacheIndex_;
};

// Raw-to-raw conversion of a row from one format into another: indices are
// kept between indexed formats of the same depth, stored bits between equal
// layouts; everything else goes through colours.
class Converter {
 public:
  Converter(const Codec& src, const Codec& dst);
  void Run(const uint32_t* in, int n, uint32_t* out) const;
  bool Same() const { return mode_ == Mode::kSame; }

 private:
  enum class Mode { kSame, kTable, kBgr, kColors };
  const Codec& src_;
  const Codec& dst_;
  Mode mode_ = Mode::kColors;
  std::vector<uint32_t> lut_;  // kTable: target value of every source index
  mutable std::vector<ColorRef> colors_;
};

// The table pixels are mapped to when a conversion leaves an indexed depth
// for another: black and white; the 16 VGA colours; a 6x6x6 cube and 40 greys.
std::vector<RgbQuad> StandardTable(int bits);

}  // namespace plat::px
