#pragma once
// The 14-byte BMP file header, little-endian, exactly as in the file.
#include <cstdint>

namespace plat {
class File;
}

class CBitmapFileHeader {
 public:
  CBitmapFileHeader();
  explicit CBitmapFileHeader(plat::File* file);  // as LoadFile
  CBitmapFileHeader(int colors, uint32_t imageSize);  // as Create without extra bytes
  CBitmapFileHeader(const CBitmapFileHeader&) = default;
  CBitmapFileHeader& operator=(const CBitmapFileHeader&) = default;
  virtual ~CBitmapFileHeader();

  // Type "BM", pixel offset 54 + 4 * colors + extra, file size = offset + imageSize.
  int Create(int colors, uint32_t imageSize, uint32_t extra);
  // 1 when 14 bytes were read and the type is "BM"; otherwise all fields 0.
  int LoadFile(plat::File* file);
  // 0 unless the type is "BM"; else writes the 14 bytes.
  int SaveFile(plat::File* file);

  uint32_t FileSize() const { return m_Size; }
  uint32_t Offset() const { return m_OffBits; }

  static constexpr uint16_t kTypeBM = 19778;  // "BM"

  uint16_t m_Type = 0;
  uint32_t m_Size = 0;
  uint16_t m_Reserved1 = 0;
  uint16_t m_Reserved2 = 0;
  uint32_t m_OffBits = 0;
};
