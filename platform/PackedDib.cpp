/*
 * Turns a bitmap held in one memory block into a section. ParsePackedDib checks the header, colour
 * table and pixel range against the block's size and fills a PackedDib with pointers into that
 * block, so the block must outlive it. SectionFromPacked then builds a plain header, creates the
 * section and copies the pixels in.
 */
#include "platform/PackedDib.h"

#include <cstring>
#include <vector>

#include "platform/SectionStore.h"

namespace plat {

namespace {

// Largest width or height accepted from another program's data.
constexpr int32_t kMaxDimension = 65535;

}  // namespace

bool ParsePackedDib(const uint8_t* data, size_t size, PackedDib* out, size_t pixelOffset) {
  if (!data || !out || size < 40) return false;
  *out = PackedDib{};
  const auto* info = reinterpret_cast<const BmpInfo*>(data);
  BmpInfoHeader h;
  std::memcpy(&h, data, 40);
  if (h.size < 40 || h.size > 124 || h.size > size) return false;
  if (h.width <= 0 || h.width > kMaxDimension || h.height == 0 || h.height < -kMaxDimension ||
      h.height > kMaxDimension)
    return false;
  const int bits = h.bitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  size_t offset = h.size;
  if (bits <= 8) {
    // No count means a full table: 8 bits gives 256 entries, or 1024 bytes.
    if (h.clrUsed > (1u << bits)) return false;
    out->colorCount = h.clrUsed ? int(h.clrUsed) : (1 << bits);
    if (offset + size_t(out->colorCount) * 4 > size) return false;
    out->colors = reinterpret_cast<const RgbQuad*>(data + offset);
    offset += size_t(out->colorCount) * 4;
  }
  switch (h.compression) {
    case kCompNone: break;
    case kCompBitFields:
      if (bits != 16 && bits != 32) return false;
      // Three 4-byte masks follow a 40-byte header; from 52 bytes on they lie inside it.
      if (h.size == 40) offset += 12;
      if (h.size < 52 && h.size != 40) return false;
      break;
    case kCompRle8:
      if (bits != 8 || h.height < 0) return false;
      break;
    case kCompRle4:
      if (bits != 4 || h.height < 0) return false;
      break;
    default: return false;
  }
  if (pixelOffset) {
    // A gap before the pixels is allowed, an overlap with the header, table or masks is not.
    if (pixelOffset < offset) return false;
    offset = pixelOffset;
  }
  if (offset > size) return false;
  out->pixels = data + offset;
  out->pixelBytes = size - offset;
  if (h.compression == kCompNone || h.compression == kCompBitFields) {
    // Widened to 64 bits so that the product with the row size can't wrap.
    const uint64_t rows = uint64_t(h.height < 0 ? -int64_t(h.height) : h.height);
    if (uint64_t(RowBytes(h.width, bits)) * rows > out->pixelBytes) return false;
  } else if (out->pixelBytes == 0) {
    return false;
  }
  out->info = info;
  return true;
}

HSection SectionFromPacked(const PackedDib& p) {
  if (!p.info) return nullptr;
  const BmpInfoHeader& h = p.info->header;
  // A 40-byte header with the colour table or masks behind it, uncompressed.
  std::vector<uint8_t> block(40 + 256 * 4, 0);
  BmpInfoHeader plain = h;
  plain.size = 40;
  // The section is created uncompressed, while SetSectionBits below gets the original header
  // describing the source pixels.
  if (plain.compression != kCompBitFields) plain.compression = kCompNone;
  std::memcpy(block.data(), &plain, 40);
  if (h.bitCount <= 8)
    std::memcpy(block.data() + 40, p.colors, size_t(p.colorCount) * 4);
  else if (h.compression == kCompBitFields)
    std::memcpy(block.data() + 40, reinterpret_cast<const uint8_t*>(p.info) + 40, 12);
  const auto* info = reinterpret_cast<const BmpInfo*>(block.data());
  HSection s = CreateSection(info);
  if (!s) return nullptr;
  const int rows = h.height < 0 ? -h.height : h.height;
  // A section that took fewer rows than the picture has is deleted, not returned half filled.
  if (SetSectionBits(s, 0, rows, p.pixels, p.pixelBytes, p.info) != rows) {
    DeleteSection(s);
    return nullptr;
  }
  return s;
}

}  // namespace plat
