#pragma once
// JPEG reading and writing on libjpeg (6b interface).
//
// Sections: decoded pictures are new bottom-up bitmap sections owned by the
// caller (24 bits blue-green-red, or 8 bits with the 256-grey table for
// one-component files); nullptr on failure. Encoders take a section of any
// depth (top-down or bottom-up) and write 3-component YCbCr.
// JPEG blob: one malloc block, a 32-bit little-endian count n, then n bytes
// of a complete stream; whoever receives one frees it with free().
// Segments: readers fill m_App0 (first APP0), m_App1 (last APP1 that begins
// "Exif\0"), m_App13 (last APP13) with the payloads after marker and length;
// writers write what the arrays hold. Every member returns 1 / a pointer on
// success and 0 / nullptr on failure; none throws. Files are written beside
// their target and renamed over it, so a failure leaves the old file intact.
#include <cstdint>
#include <vector>

#include "platform/BitmapTypes.h"

namespace plat {
class File;
}

// Lossless transforms of Transform, Transform_Mem and Crop: pixel (x, y) of a
// W x H picture goes to the position of the table; codes 3, 4, 5, 7 give H x W.
enum JXFORM_CODE : int {
  JXFORM_NONE = 0,       // (x, y)
  JXFORM_FLIP_H = 1,     // (W-1-x, y)
  JXFORM_FLIP_V = 2,     // (x, H-1-y)
  JXFORM_TRANSPOSE = 3,  // (y, x)
  JXFORM_TRANSVERSE = 4, // (H-1-y, W-1-x)
  JXFORM_ROT_90 = 5,     // (H-1-y, x), clockwise
  JXFORM_ROT_180 = 6,    // (W-1-x, H-1-y)
  JXFORM_ROT_270 = 7,    // (y, W-1-x)
  JXFORM_CROP = 8,       // Crop only
};

class CJpeg {
 public:
  CJpeg();
  CJpeg(const CJpeg&) = default;
  CJpeg& operator=(const CJpeg&) = default;
  virtual ~CJpeg();

  // scale: 0 or 1 full size, 2-3 half, 4-7 quarter, 8 and more an eighth;
  // each side divided and rounded up. Four-component (CMYK, YCCK) files are
  // converted to RGB (Adobe files store inverted CMYK).
  plat::HSection LoadJPG(const char* path, int scale);
  // The same from a file opened for reading (read from its start).
  plat::HSection LoadJPG(plat::File& file, int scale);
  plat::HSection LoadJPG_Mem(unsigned char* blob, int scale);
  // quality 1..100 (clamped); m_Subsample 0 = no chroma subsampling.
  int SaveJPG(plat::HSection section, const char* path, int quality);
  unsigned char* SaveJPG_Mem(plat::HSection section, int quality);

  // Picture size; w and h are written only on success.
  int GetSize(const char* path, int& w, int& h);
  int GetSize(plat::File& file, int& w, int& h);
  int GetSize(unsigned char* blob, int& w, int& h);
  // Reads only the segments into the three arrays.
  int GetMarkers(const char* path);
  // Rewrites the file with the arrays as its APP0, EXIF APP1 and APP13
  // segments: a kind whose array differs from what the file holds is replaced
  // (or removed when the array is empty); every other byte of the file (other
  // segments, the compressed data) is copied unchanged. Refuses a file this
  // process may not write.
  int PutMarkers(const char* path);
  // Resolution of the last read: a JFIF APP0 in dots per inch or per
  // centimetre, else the EXIF IFD0 XResolution and YResolution.
  int GetDPI(int& x, int& y);
  void Cleanup();

  static uint16_t swapword(uint16_t v) { return uint16_t((v >> 8) | (v << 8)); }
  static uint32_t swaplong(uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
  }

  // Lossless transform of a JPEG file in the coefficient domain into a new
  // file dst (not the same file as src). Blocks of a partial iMCU at the
  // right or bottom edge are not turned with the rest. Kept segments: every
  // comment and APPn segment of src in order, except a JFIF APP0 or Adobe
  // APP14 where libjpeg writes its own.
  int Transform(const char* src, const char* dst, JXFORM_CODE code);
  // The same into a new JPEG blob.
  unsigned char* Transform_Mem(const char* src, JXFORM_CODE code);
  // Crops src to w x h pixels (clamped to the picture; the rectangle is moved,
  // not shrunk, to fit) starting at the iMCU corner at or above-left of (x, y).
  int Crop(const char* src, const char* dst, int x, int y, int w, int h);

  std::vector<uint8_t> m_App0;
  std::vector<uint8_t> m_App1;
  std::vector<uint8_t> m_App13;
  int32_t m_Subsample = 1;
  // libjpeg's warnings of the last decode: damaged or missing data that the
  // decoder filled in (a truncated file ends in grey rows).
  int32_t m_Warnings = 0;

 private:
  // The transform flow shared by Transform, Transform_Mem and Crop: into the
  // file dst, or into a new blob at *blob when dst is nullptr. crop holds
  // x, y, w, h for JXFORM_CROP.
  static int RunTransform(const char* src, const char* dst, JXFORM_CODE code, const int* crop,
                          unsigned char** blob);
};
