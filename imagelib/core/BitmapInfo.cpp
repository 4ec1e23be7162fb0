/*
 * Builds, loads and saves the info header of a bitmap together with its colour table, held in one
 * heap block so that it can be handed on as a packed header. Both Create forms and LoadFile first
 * drop the old block, then allocate a zeroed one and fill it; when they fail, the object is left
 * empty and the accessors return 0 or null. The colour table is found through the header's own
 * size field, so that field must match the layout of the block.
 */
#include "imagelib/core/BitmapInfo.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/File.h"
#include "platform/SectionStore.h"

namespace {

// Header sizes a BMP file can have: OS/2 1.x (12), OS/2 2.x (16..64),
// Windows (40, 52, 56, 108, 124).
constexpr uint32_t kMaxHeaderSize = 124;

// Largest width and height accepted from a file.
constexpr int32_t kMaxDimension = 65535;

}  // namespace

CBitmapInfo::CBitmapInfo() = default;
CBitmapInfo::CBitmapInfo(plat::File* file) { LoadFile(file); }
CBitmapInfo::CBitmapInfo(int width, int height, int bits) { Create(width, height, bits, 0, 0); }
CBitmapInfo::CBitmapInfo(plat::HSection section) { Create(section, 0, 0); }
CBitmapInfo::~CBitmapInfo() { Exit(); }

void CBitmapInfo::Exit() {
  // Safe to repeat, since free accepts null. Pointers obtained earlier from PalAdr or the BmpInfo
  // conversion dangle afterwards.
  std::free(m_pInfo);
  m_pInfo = nullptr;
  m_BlockSize = 0;
}

int CBitmapInfo::Width() const { return m_pInfo ? m_pInfo->header.width : 0; }
int CBitmapInfo::Height() const { return m_pInfo ? m_pInfo->header.height : 0; }
int CBitmapInfo::Lines() const {
  const int h = Height();
  // A negative height marks rows stored top first; the row count is its magnitude.
  return h < 0 ? -h : h;
}
int CBitmapInfo::Planes() const { return m_pInfo ? m_pInfo->header.planes : 0; }
int CBitmapInfo::Bits() const { return m_pInfo ? m_pInfo->header.bitCount : 0; }
int CBitmapInfo::Colors() const { return (m_pInfo && Bits() <= 8) ? (1 << Bits()) : 0; }
int CBitmapInfo::BPL() const { return m_pInfo ? plat::RowBytes(Width(), Bits()) : 0; }
uint32_t CBitmapInfo::ImageSize() const { return m_pInfo ? m_pInfo->header.sizeImage : 0; }
uint32_t CBitmapInfo::Compression() const { return m_pInfo ? m_pInfo->header.compression : 0; }
plat::RgbQuad* CBitmapInfo::PalAdr() const {
  // Uses the stored size rather than a fixed 40, because LoadFile keeps longer headers whole and
  // the table then starts further on.
  return m_pInfo ? reinterpret_cast<plat::RgbQuad*>(reinterpret_cast<uint8_t*>(m_pInfo) + m_pInfo->header.size)
                 : nullptr;
}

int32_t CBitmapInfo::GetColor(int i) const {
  if (i < 0 || i >= Colors()) return -1;
  const plat::RgbQuad& q = PalAdr()[i];
  return int32_t(plat::Rgb(q.red, q.green, q.blue));
}

int CBitmapInfo::SetColor(int i, plat::ColorRef color) {
  if (i < 0 || i >= Colors()) return 0;
  // The quad holds blue first, the reverse of the ColorRef's order, so the parts are picked out
  // one by one.
  PalAdr()[i] = plat::RgbQuad{plat::BlueOf(color), plat::GreenOf(color), plat::RedOf(color), 0};
  return 1;
}

int CBitmapInfo::Create(int width, int height, int bits, int dpiX, int dpiY) {
  Exit();
  if (bits == 0) bits = plat::kScreenBits;
  if (bits < 0 || bits > 32 || !plat::SectionFits(width, height, bits)) return 0;
  const int colors = bits <= 8 ? (1 << bits) : 0;
  // An 8-bit picture takes 40 + 4 * 256 = 1064 bytes, a 24-bit one just 40.
  const uint32_t size = 40 + 4 * uint32_t(colors);
  m_pInfo = static_cast<plat::BmpInfo*>(std::calloc(1, size));
  if (!m_pInfo) return 0;
  m_BlockSize = size;
  plat::BmpInfoHeader& h = m_pInfo->header;
  h.size = 40;
  h.width = width;
  h.height = height;
  h.planes = 1;
  h.bitCount = uint16_t(bits);
  h.compression = plat::kCompNone;
  // Widened before negating, as the lowest int has no positive counterpart in 32 bits.
  const int64_t rows = height < 0 ? -int64_t(height) : int64_t(height);
  h.sizeImage = uint32_t(rows * int64_t(plat::RowBytes(width, bits)));
  if (dpiX || dpiY) {
    // 96 dpi gives 960000 / 254 = 3779 after truncation; the section form below rounds and gives
    // 3780 for the same value.
    h.xPelsPerMeter = int32_t(int64_t(dpiX) * 10000 / 254);
    h.yPelsPerMeter = int32_t(int64_t(dpiY) * 10000 / 254);
  }
  h.clrUsed = h.clrImportant = uint32_t(colors);
  return 1;
}

int CBitmapInfo::Create(plat::HSection section, int dpiX, int dpiY) {
  Exit();
  plat::SectionDesc d;
  if (!plat::QuerySection(section, &d)) return 0;
  const int bits = d.bmih.bitCount;
  const int colors = bits <= 8 ? (1 << bits) : 0;
  const bool fields = d.bmih.compression == plat::kCompBitFields;
  // The 12 bytes hold the three colour masks, four bytes each, directly behind the header.
  const uint32_t size = 40 + 4 * uint32_t(colors) + (fields ? 12 : 0);
  m_pInfo = static_cast<plat::BmpInfo*>(std::calloc(1, size));
  if (!m_pInfo) return 0;
  m_BlockSize = size;
  m_pInfo->header = d.bmih;
  // Set after the copy so that PalAdr points just behind the 40 bytes allocated for the header.
  m_pInfo->header.size = 40;
  // A bit-field section keeps its compression and masks, so that pixels
  // copied through this header keep their meaning.
  m_pInfo->header.compression = fields ? plat::kCompBitFields : plat::kCompNone;
  if (dpiX || dpiY) {
    m_pInfo->header.xPelsPerMeter = int32_t(std::lround(dpiX * 39.370079));
    m_pInfo->header.yPelsPerMeter = int32_t(std::lround(dpiY * 39.370079));
  }
  if (colors) {
    m_pInfo->header.clrUsed = uint32_t(colors);
    if (plat::GetSectionColors(section, 0, colors, PalAdr()) <= 0) {
      Exit();
      return 0;
    }
  } else if (fields) {
    std::memcpy(reinterpret_cast<uint8_t*>(m_pInfo) + 40, d.bitfields, 12);
  }
  return 1;
}

int CBitmapInfo::LoadFile(plat::File* file) {
  Exit();
  if (!file) return 0;
  const int64_t start = file->Position();
  uint8_t sizeBytes[4];
  // The size is part of the header, so the file is wound back and the whole header read again;
  // offsets in raw then count from the header's start.
  if (!file->ReadExact(sizeBytes, 4) || !file->Seek(start)) return 0;
  const uint32_t hsize = uint32_t(sizeBytes[0]) | (uint32_t(sizeBytes[1]) << 8) |
                         (uint32_t(sizeBytes[2]) << 16) | (uint32_t(sizeBytes[3]) << 24);
  // The upper limit also keeps the next read inside raw.
  if (hsize < 12 || hsize > kMaxHeaderSize) return 0;
  uint8_t raw[kMaxHeaderSize] = {};
  if (!file->ReadExact(raw, hsize)) return 0;

  plat::BmpInfoHeader h{};
  int entryBytes = 4;
  if (hsize == 12) {
    // OS/2 1.x core header: 16-bit sizes, three-byte colour entries.
    h.width = int16_t(raw[4] | (raw[5] << 8));
    h.height = int16_t(raw[6] | (raw[7] << 8));
    h.planes = uint16_t(raw[8] | (raw[9] << 8));
    h.bitCount = uint16_t(raw[10] | (raw[11] << 8));
    entryBytes = 3;
  } else {
    // For headers of 13 to 39 bytes the fields missing from the file stay 0, which below means no
    // compression and a full colour table.
    std::memcpy(&h, raw, hsize < 40 ? hsize : 40);
  }
  // Short headers grow to 40 bytes in memory: one of 16 bytes is stored with size 40, and its
  // colour table follows there.
  h.size = hsize < 40 ? 40 : hsize;

  const int bits = h.bitCount;
  // The height limit is the same in both directions, so Lines can negate it without overflow.
  if (h.width <= 0 || h.width > kMaxDimension || h.height == 0 || h.height < -kMaxDimension ||
      h.height > kMaxDimension || h.planes != 1)
    return 0;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return 0;

  const int maxColors = bits <= 8 ? (1 << bits) : 0;
  int fileColors = 0;
  if (bits <= 8) {
    // A count of 0 stands for the full table: 256 entries at 8 bits. A count of 16 reads 16
    // entries and leaves the other 240 black.
    fileColors = h.clrUsed ? int(h.clrUsed) : maxColors;
    // Keeps the read below within entries, which has room for 256 colours of four bytes.
    if (h.clrUsed > uint32_t(maxColors)) return 0;
    if (hsize == 12) fileColors = maxColors;
  } else {
    h.clrUsed = 0;
  }
  // Room is made for all 2^bits entries even if the file has fewer, because GetColor, SetColor and
  // SaveFile go by Colors().
  const uint32_t tableEntries = uint32_t(bits <= 8 ? maxColors : 0);
  const uint32_t blockSize = h.size + 4 * tableEntries;
  m_pInfo = static_cast<plat::BmpInfo*>(std::calloc(1, blockSize));
  if (!m_pInfo) return 0;
  m_BlockSize = blockSize;
  std::memcpy(m_pInfo, &h, 40);
  // Carries over the part of a longer header beyond the 40 bytes known to BmpInfoHeader.
  if (h.size > 40) std::memcpy(reinterpret_cast<uint8_t*>(m_pInfo) + 40, raw + 40, h.size - 40);
  if (fileColors) {
    uint8_t entries[256 * 4];
    if (!file->ReadExact(entries, size_t(fileColors) * size_t(entryBytes))) {
      Exit();
      return 0;
    }
    plat::RgbQuad* pal = PalAdr();
    for (int i = 0; i < fileColors; ++i) {
      const uint8_t* e = entries + i * entryBytes;
      // Three-byte and four-byte entries both start with blue, green, red; a fourth byte from the
      // file is dropped and stored as 0.
      pal[i] = plat::RgbQuad{e[0], e[1], e[2], 0};
    }
    m_pInfo->header.clrUsed = uint32_t(fileColors);
  }
  return 1;
}

int CBitmapInfo::SaveFile(plat::File* file) {
  if (!m_pInfo || !file) return 0;
  // Goes by the size in the header, so a header loaded with 124 bytes is written with 124.
  const uint32_t bytes = m_pInfo->header.size + 4 * uint32_t(Colors());
  return file->Write(m_pInfo, bytes) ? 1 : 0;
}
