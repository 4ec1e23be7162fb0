/*
 * Turns the header at the front of a BMP file into fields and back. Create computes the fields for
 * a new picture, while LoadFile and SaveFile pass them through a byte buffer, assembled by shifts,
 * so neither the host's byte order nor padding in the class matters. The type field doubles as the
 * valid mark: a failed load zeroes it, and SaveFile then refuses to write.
 */
#include "imagelib/core/BitmapFileHeader.h"

#include <cstring>

#include "platform/File.h"

namespace {
uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Get32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
void Put16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
}  // namespace

CBitmapFileHeader::CBitmapFileHeader() = default;
CBitmapFileHeader::CBitmapFileHeader(plat::File* file) { LoadFile(file); }
CBitmapFileHeader::CBitmapFileHeader(int colors, uint32_t imageSize) { Create(colors, imageSize, 0); }
CBitmapFileHeader::~CBitmapFileHeader() = default;

int CBitmapFileHeader::Create(int colors, uint32_t imageSize, uint32_t extra) {
  m_Type = kTypeBM;
  m_Reserved1 = m_Reserved2 = 0;
  // 54 is this header's 14 bytes plus a 40-byte info header; 256 colours without extra bytes give
  // 54 + 1024 = 1078.
  m_OffBits = 54 + 4 * uint32_t(colors) + extra;
  m_Size = m_OffBits + imageSize;
  return 1;
}

int CBitmapFileHeader::LoadFile(plat::File* file) {
  uint8_t b[14];
  // The order matters: b is uninitialised until ReadExact has succeeded.
  if (file && file->ReadExact(b, 14) && Get16(b) == kTypeBM) {
    m_Type = Get16(b);
    m_Size = Get32(b + 2);
    m_Reserved1 = Get16(b + 6);
    m_Reserved2 = Get16(b + 8);
    m_OffBits = Get32(b + 10);
    return 1;
  }
  m_Type = 0;
  m_Size = m_OffBits = 0;
  m_Reserved1 = m_Reserved2 = 0;
  return 0;
}

int CBitmapFileHeader::SaveFile(plat::File* file) {
  if (m_Type != kTypeBM || !file) return 0;
  uint8_t b[14];
  Put16(b, m_Type);
  Put32(b + 2, m_Size);
  Put16(b + 6, m_Reserved1);
  Put16(b + 8, m_Reserved2);
  Put32(b + 10, m_OffBits);
  return file->Write(b, 14) ? 1 : 0;
}
