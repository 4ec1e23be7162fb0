#pragma once
// A heap packed-bitmap header: the info header and, for 8 bits or fewer, the
// colour table. The object owns the block (malloc'ed).
#include <cstdint>

#include "platform/BitmapTypes.h"

namespace plat {
class File;
}

class CBitmapInfo {
 public:
  CBitmapInfo();
  explicit CBitmapInfo(plat::File* file);           // as LoadFile
  CBitmapInfo(int width, int height, int bits);     // as Create without resolution
  explicit CBitmapInfo(plat::HSection section);     // as Create(section, 0, 0)
  CBitmapInfo(const CBitmapInfo&) = delete;
  CBitmapInfo& operator=(const CBitmapInfo&) = delete;
  virtual ~CBitmapInfo();

  // Accessors: 0 when there is no block.
  int Width() const;
  int Height() const;  // signed
  int Lines() const;
  int Planes() const;
  int Bits() const;
  int Colors() const;  // 2^bits for 8 bits or fewer, else 0
  int BPL() const;
  uint32_t ImageSize() const;
  uint32_t Compression() const;
  plat::RgbQuad* PalAdr() const;  // block + header size
  operator plat::BmpInfo*() const { return m_pInfo; }
  // Size of the whole block in bytes (header + colour table or masks).
  uint32_t BlockSize() const { return m_BlockSize; }

  // Entry i as 0x00BBGGRR; -1 when i is not below Colors().
  int32_t GetColor(int i) const;
  // 0 when i is not below Colors(), else 1.
  int SetColor(int i, plat::ColorRef color);

  // A zeroed 40-byte header (+ 4 * 2^bits for 8 bits or fewer); bits 0 = the
  // screen's depth. Pixels per metre = dpi * 10000 / 254 (truncated) when a
  // resolution is given.
  int Create(int width, int height, int bits, int dpiX, int dpiY);
  // The header of an existing section, size 40; pixels per metre =
  // dpi * 39.370079 rounded when a resolution is given; colour table fetched
  // from the section for 8 bits or fewer. Bit-field sections keep their
  // compression and get their three masks behind the header.
  int Create(plat::HSection section, int dpiX, int dpiY);
  // Header (of its own size) and colour table (clrUsed entries, or 2^bits).
  // Fails on sizes a sane BMP can't have.
  int LoadFile(plat::File* file);
  // Header and 2^bits colour entries for 8 bits or fewer; 0 without a block.
  int SaveFile(plat::File* file);
  void Exit();

  plat::BmpInfo* m_pInfo = nullptr;

 private:
  uint32_t m_BlockSize = 0;
};
