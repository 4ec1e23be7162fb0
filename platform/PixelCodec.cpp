/*
 * Moves rows of bitmap pixels between formats: Read unpacks stored pixels into raw 32-bit values,
 * a Converter maps them to raw values of another format, and Write packs them again. A Converter
 * picks its route once, when built, and goes through ColorRef only when no shortcut fits. Row
 * pointers, positions and counts are taken as given, so callers must keep them inside the row.
 */
#include "platform/PixelCodec.h"

#include <bit>
#include <cstring>

namespace plat::px {

namespace {

// A mask with holes is measured from its lowest to its highest bit. Example: 0x07E0 gives shift 5
// and width 32 - 21 - 5 = 6.
Channel MakeChannel(uint32_t mask) {
  Channel c;
  c.mask = mask;
  if (!mask) return c;
  c.shift = std::countr_zero(mask);
  c.width = 32 - std::countl_zero(mask) - c.shift;
  return c;
}

// A channel value of width bits widened to 8 bits by repeating its bits
// (5 bits: v << 3 | v >> 2), as bitmap readers commonly do.
uint32_t Expand(uint32_t v, int width) {
  if (width <= 0) return 0;
  if (width >= 8) return (v >> (width - 8)) & 0xFF;
  int pos = 8 - width;
  uint32_t r = v << pos;
  // Width 3 and v = 5 (binary 101) start as 0xA0; 5 << 2 adds 0x14 and 5 >> 1 adds 2, which makes
  // 0xB6.
  while (pos > 0) {
    pos -= width;
    r |= pos >= 0 ? v << pos : v >> -pos;
  }
  return r & 0xFF;
}

// Up to 8 bits the top bits are kept, so this undoes Expand: 0xB6 at width 3 gives 5 again. Wider
// channels are scaled with rounding, so that 255 reaches the maximum: 1023 at width 10, where 128
// gives 514.
uint32_t Narrow(uint32_t c8, int width) {
  if (width <= 0) return 0;
  if (width <= 8) return c8 >> (8 - width);
  const uint64_t max = (uint64_t(1) << width) - 1;
  return uint32_t((uint64_t(c8) * max + 127) / 255);
}

constexpr int kCacheBits = 12;

// Joins the high four bits of red, green and blue: 0x332211 lands in slot 0x321. Colours that
// differ only in their low four bits share a slot and replace each other.
uint32_t CacheSlot(ColorRef c) {
  return ((c >> 4) & 0xF) | ((c >> 8) & 0xF0) | ((c >> 12) & 0xF00);
}

}  // namespace

Codec::Codec(int bits, const uint32_t masks[3], const RgbQuad* table, int n) : bits_(bits) {
  if (bits <= 8) {
    const int size = 1 << bits;
    // Filled to 2^bits entries whatever n is, so each index the depth can hold has a colour; a
    // longer input table is cut.
    table_.assign(size_t(size), RgbQuad{0, 0, 0, 0});
    if (table && n > 0) std::memcpy(table_.data(), table, size_t(n < size ? n : size) * sizeof(RgbQuad));
    // Key 0 marks a free slot. Stored keys carry bit 24, so even black (0) can't match one by
    // chance.
    cacheKey_.assign(size_t(1) << kCacheBits, 0);
    cacheIndex_.assign(size_t(1) << kCacheBits, 0);
    return;
  }
  if (bits == 16 || bits == 32) {
    if (masks && (masks[0] || masks[1] || masks[2])) {
      std::memcpy(masks_, masks, sizeof(masks_));
    } else if (bits == 16) {
      masks_[0] = 0x7C00, masks_[1] = 0x03E0, masks_[2] = 0x001F;
    } else {
      masks_[0] = 0x00FF0000, masks_[1] = 0x0000FF00, masks_[2] = 0x000000FF;
    }
    defaultMasks_ = bits == 32 && masks_[0] == 0x00FF0000 && masks_[1] == 0x0000FF00 && masks_[2] == 0xFF;
    for (int i = 0; i < 3; ++i) ch_[i] = MakeChannel(masks_[i]);
  }
}

// Colour tables are not compared: two 8-bit codecs with different tables count as equal, and a
// Converter between them keeps the indices.
bool Codec::SameLayout(const Codec& o) const {
  if (bits_ != o.bits_) return false;
  if (bits_ == 16 || bits_ == 32) return std::memcmp(masks_, o.masks_, sizeof(masks_)) == 0;
  return true;
}

uint32_t Codec::Get(const uint8_t* row, int x) const {
  switch (bits_) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF;
    case 8: return row[x];
    case 16: return uint32_t(row[2 * x]) | (uint32_t(row[2 * x + 1]) << 8);
    case 24: {
      const uint8_t* p = row + 3 * size_t(x);
      return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
    }
    case 32: {
      uint32_t v;
      std::memcpy(&v, row + 4 * size_t(x), 4);
      return v;
    }
  }
  return 0;
}

// Below 8 bits a byte is shared with neighbouring pixels, so it is read, masked and written back.
void Codec::Put(uint8_t* row, int x, uint32_t v) const {
  switch (bits_) {
    case 1: {
      const int s = 7 - (x & 7);
      row[x >> 3] = uint8_t((row[x >> 3] & ~(1u << s)) | ((v & 1) << s));
      break;
    }
    case 4: {
      const int s = (x & 1) ? 0 : 4;
      row[x >> 1] = uint8_t((row[x >> 1] & ~(0xFu << s)) | ((v & 0xF) << s));
      break;
    }
    case 8: row[x] = uint8_t(v); break;
    case 16:
      row[2 * x] = uint8_t(v);
      row[2 * x + 1] = uint8_t(v >> 8);
      break;
    case 24: {
      uint8_t* p = row + 3 * size_t(x);
      p[0] = uint8_t(v);
      p[1] = uint8_t(v >> 8);
      p[2] = uint8_t(v >> 16);
      break;
    }
    case 32: std::memcpy(row + 4 * size_t(x), &v, 4); break;
  }
}

void Codec::Read(const uint8_t* row, int x0, int n, uint32_t* out) const {
  switch (bits_) {
    case 8:
      for (int i = 0; i < n; ++i) out[i] = row[x0 + i];
      return;
    case 24: {
      const uint8_t* p = row + 3 * size_t(x0);
      for (int i = 0; i < n; ++i, p += 3) out[i] = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
      return;
    }
    case 32: std::memcpy(out, row + 4 * size_t(x0), size_t(n) * 4); return;
    default:
      for (int i = 0; i < n; ++i) out[i] = Get(row, x0 + i);
  }
}

void Codec::Write(uint8_t* row, int x0, int n, const uint32_t* in) const {
  switch (bits_) {
    case 8:
      for (int i = 0; i < n; ++i) row[x0 + i] = uint8_t(in[i]);
      return;
    case 24: {
      uint8_t* p = row + 3 * size_t(x0);
      for (int i = 0; i < n; ++i, p += 3) {
        p[0] = uint8_t(in[i]);
        p[1] = uint8_t(in[i] >> 8);
        p[2] = uint8_t(in[i] >> 16);
      }
      return;
    }
    case 32: std::memcpy(row + 4 * size_t(x0), in, size_t(n) * 4); return;
    default:
      for (int i = 0; i < n; ++i) Put(row, x0 + i, in[i]);
  }
}

ColorRef Codec::ToColor(uint32_t raw) const {
  if (bits_ <= 8) {
    if (raw >= table_.size()) return 0;
    const RgbQuad& q = table_[raw];
    return Rgb(q.red, q.green, q.blue);
  }
  if (bits_ == 24 || defaultMasks_)
    return ((raw >> 16) & 0xFF) | (raw & 0xFF00) | ((raw & 0xFF) << 16);
  const uint32_t r = Expand((raw & ch_[0].mask) >> ch_[0].shift, ch_[0].width);
  const uint32_t g = Expand((raw & ch_[1].mask) >> ch_[1].shift, ch_[1].width);
  const uint32_t b = Expand((raw & ch_[2].mask) >> ch_[2].shift, ch_[2].width);
  return r | (g << 8) | (b << 16);
}

uint32_t Codec::FromColor(ColorRef c) const {
  c &= 0xFFFFFF;
  if (bits_ <= 8) {
    const uint32_t slot = CacheSlot(c);
    // The method is const but fills the cache, so threads that share an indexed codec need a lock
    // around it.
    if (cacheKey_[slot] == (c | (1u << 24))) return cacheIndex_[slot];
    const int r = RedOf(c), g = GreenOf(c), b = BlueOf(c);
    int best = 0;
    // More than the largest distance, 3 * 255 * 255 = 195075, so entry 0 is taken first; the
    // strict comparison below then keeps the earliest of equal entries.
    int bestDist = 1 << 30;
    for (size_t i = 0; i < table_.size(); ++i) {
      const int dr = r - table_[i].red, dg = g - table_[i].green, db = b - table_[i].blue;
      const int d = dr * dr + dg * dg + db * db;
      if (d < bestDist) {
        bestDist = d;
        best = int(i);
        if (d == 0) break;
      }
    }
    cacheKey_[slot] = c | (1u << 24);
    cacheIndex_[slot] = uint8_t(best);
    return uint32_t(best);
  }
  if (bits_ == 24 || defaultMasks_) return ((c >> 16) & 0xFF) | (c & 0xFF00) | ((c & 0xFF) << 16);
  const uint32_t rgb[3] = {RedOf(c), GreenOf(c), BlueOf(c)};
  uint32_t v = 0;
  for (int i = 0; i < 3; ++i) {
    if (!ch_[i].mask) continue;
    v |= (Narrow(rgb[i], ch_[i].width) << ch_[i].shift) & ch_[i].mask;
  }
  return v;
}

void Codec::ToColors(const uint32_t* in, int n, ColorRef* out) const {
  for (int i = 0; i < n; ++i) out[i] = ToColor(in[i]);
}

void Codec::FromColors(const ColorRef* in, int n, uint32_t* out) const {
  for (int i = 0; i < n; ++i) out[i] = FromColor(in[i]);
}

// Keeps references, so both codecs must outlive the converter. The layout test comes first because
// an indexed source of the same depth would otherwise be remapped through its colours. On the
// table route the nearest-colour search runs here, once per source index, and not for each pixel.
Converter::Converter(const Codec& src, const Codec& dst) : src_(src), dst_(dst) {
  if (src.SameLayout(dst)) {
    mode_ = Mode::kSame;
  } else if (src.Indexed()) {
    mode_ = Mode::kTable;
    lut_.resize(src.Table().size());
    for (size_t i = 0; i < lut_.size(); ++i) lut_[i] = dst.FromColor(src.ToColor(uint32_t(i)));
  } else if (src.Bgr() && dst.Bgr()) {
    mode_ = Mode::kBgr;
  }
}

void Converter::Run(const uint32_t* in, int n, uint32_t* out) const {
  switch (mode_) {
    case Mode::kSame:
      if (in != out) std::memmove(out, in, size_t(n) * sizeof(uint32_t));
      return;
    case Mode::kTable: {
      const uint32_t size = uint32_t(lut_.size());
      for (int i = 0; i < n; ++i) out[i] = in[i] < size ? lut_[in[i]] : lut_[0];
      return;
    }
    case Mode::kBgr:
      // Equal layouts took kSame, so this is a 24-bit and 32-bit pair; the top byte of a 32-bit
      // source is not carried over.
      for (int i = 0; i < n; ++i) out[i] = in[i] & 0xFFFFFF;
      return;
    case Mode::kColors:
      // The scratch row only grows and is reused by later calls, so one converter can't run on two
      // threads at once.
      if (colors_.size() < size_t(n)) colors_.resize(size_t(n));
      src_.ToColors(in, n, colors_.data());
      dst_.FromColors(colors_.data(), n, out);
      return;
  }
}

std::vector<RgbQuad> StandardTable(int bits) {
  std::vector<RgbQuad> t;
  auto add = [&t](int r, int g, int b) { t.push_back(RgbQuad{uint8_t(b), uint8_t(g), uint8_t(r), 0}); };
  if (bits == 1) {
    add(0, 0, 0);
    add(255, 255, 255);
  } else if (bits == 4) {
    static const uint8_t vga[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                       {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                       {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                       {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    for (const auto& c : vga) add(c[0], c[1], c[2]);
  } else if (bits == 8) {
    // Red changes slowest. Index 100 splits into 2, 4, 4 and gives (102, 204, 204).
    for (int i = 0; i < 216; ++i) add(i / 36 * 51, i / 6 % 6 * 51, i % 6 * 51);
    // These greys run from 6 to 249, as the cube already holds black and white; 216 + 40 fills the
    // 256 entries.
    for (int k = 1; k <= 40; ++k) {
      const int v = (k * 255 + 20) / 41;
      add(v, v, v);
    }
  }
  return t;
}

}  // namespace plat::px
