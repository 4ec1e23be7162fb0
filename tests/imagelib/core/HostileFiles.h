#pragma once
// Small hostile files built in memory, for the hardening tests and the
// benchmarks that time them.
#include <tiffio.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace hostile {

inline void Le16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
inline void Le32(std::vector<uint8_t>& b, uint32_t v) {
  Le16(b, v & 0xFFFF);
  Le16(b, v >> 16);
}
inline void Be16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(uint8_t(v >> 8));
  b.push_back(uint8_t(v));
}
inline void Be32(std::vector<uint8_t>& b, uint32_t v) {
  Be16(b, v >> 16);
  Be16(b, v & 0xFFFF);
}

// A 2 x 1 32-bit bit-field BMP with an info header of hsize bytes (41..52);
// the masks that don't fit in the header follow it, as far as `tail` lets.
inline std::vector<uint8_t> BitFieldBmp(uint32_t hsize, size_t tail) {
  const uint32_t masks[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
  std::vector<uint8_t> info;
  Le32(info, hsize);
  Le32(info, 2);
  Le32(info, 1);
  Le16(info, 1);
  Le16(info, 32);
  Le32(info, 3);  // bit fields
  Le32(info, 8);
  for (int k = 0; k < 4; ++k) Le32(info, 0);
  for (uint32_t m : masks) Le32(info, m);
  std::vector<uint8_t> header(info.begin(), info.begin() + hsize);
  std::vector<uint8_t> after(info.begin() + hsize, info.end());
  after.resize(std::min(after.size(), tail));
  std::vector<uint8_t> f = {'B', 'M'};
  const uint32_t offset = 14 + hsize + uint32_t(after.size());
  Le32(f, offset + 8);
  Le32(f, 0);
  Le32(f, offset);
  f.insert(f.end(), header.begin(), header.end());
  f.insert(f.end(), after.begin(), after.end());
  Le32(f, 0x00112233);
  Le32(f, 0x00A0B0C0);
  return f;
}

inline std::vector<uint8_t> PngChunk(const char* type, const std::vector<uint8_t>& data, uint32_t length,
                              bool goodCrc = true) {
  std::vector<uint8_t> c;
  Be32(c, length);
  c.insert(c.end(), type, type + 4);
  c.insert(c.end(), data.begin(), data.end());
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
  crc = crc32(crc, data.data(), uInt(data.size()));
  Be32(c, goodCrc ? uint32_t(crc) : uint32_t(crc) ^ 1u);
  return c;
}

// The PNG of `bytes` with a tEXt chunk claiming almost 2 GB behind IHDR.
inline std::vector<uint8_t> WithHugeText(std::vector<uint8_t> bytes) {
  const auto bad = PngChunk("tEXt", std::vector<uint8_t>(900, 'x'), 0x7FFFFF00u);
  bytes.insert(bytes.begin() + 33, bad.begin(), bad.end());
  return bytes;
}

// A progressive grey JPEG of size x size with `scans` scans. The AC scans
// hold no data at all (a few bytes each); the first (DC) scan too, unless
// fullFirstScan gives it its one bit a block.
inline std::vector<uint8_t> EmptyScansJpeg(int scans, int size = 16384, bool fullFirstScan = false) {
  std::vector<uint8_t> f = {0xFF, 0xD8};
  f.insert(f.end(), {0xFF, 0xDB, 0, 67, 0});
  f.insert(f.end(), 64, 1);
  const uint8_t hi = uint8_t(size >> 8), lo = uint8_t(size);
  f.insert(f.end(), {0xFF, 0xC2, 0, 11, 8, hi, lo, hi, lo, 1, 1, 0x11, 0});
  for (uint8_t table : {uint8_t(0x00), uint8_t(0x10)}) {
    f.insert(f.end(), {0xFF, 0xC4, 0, 20, table, 1});
    f.insert(f.end(), 15, 0);
    f.push_back(0);
  }
  for (int s = 0; s < scans; ++s) {
    const uint8_t ss = s == 0 ? 0 : 1, se = s == 0 ? 0 : 63;
    f.insert(f.end(), {0xFF, 0xDA, 0, 8, 1, 1, 0x00, ss, se, 0});
    if (s == 0 && fullFirstScan) f.insert(f.end(), size_t(size / 8) * size_t(size / 8) / 8, 0);
  }
  f.insert(f.end(), {0xFF, 0xD9});
  return f;
}

// A new w x h 8-bit RGB TIFF to be written deflated in strips of 64 rows;
// null when it can't be created. The caller closes it.
inline TIFF* CreateDeflatedRgbTiff(const std::string& path, uint32_t w, uint32_t h) {
  TIFF* t = TIFFOpen(path.c_str(), "w");
  if (!t) return nullptr;
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 64);
  return t;
}

// 16384 x 16384 RGB of one colour, deflated in strips of 64 rows: a valid
// picture at the pixel cap in a file of under a megabyte. Every strip holds
// the same bytes, so the data is deflated once.
inline std::vector<uint8_t> TiffBombStrip() {
  const std::vector<uint8_t> rows(size_t(16384) * 3 * 64, 0x40);
  uLongf n = compressBound(uLong(rows.size()));
  std::vector<uint8_t> z(n);
  if (compress2(z.data(), &n, rows.data(), uLong(rows.size()), 9) != Z_OK) return {};
  z.resize(n);
  return z;
}

inline bool WriteTiffBomb(const std::string& path) {
  const std::vector<uint8_t> strip = TiffBombStrip();
  TIFF* t = CreateDeflatedRgbTiff(path, 16384, 16384);
  if (!t || strip.empty()) return false;
  bool ok = true;
  for (uint32_t s = 0; s < 16384 / 64; ++s)
    ok = ok && TIFFWriteRawStrip(t, s, const_cast<uint8_t*>(strip.data()), tmsize_t(strip.size())) >= 0;
  TIFFClose(t);
  return ok;
}

}  // namespace hostile
