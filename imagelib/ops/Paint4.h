#pragma once
// Pixel access to a 4-bit image that it does not own: the even column of a
// byte is its high nibble, the odd column its low nibble; row 0 is the top
// row. GetPixel and SetPixel check nothing. Not copyable.
#include <cstdint>

#include "imagelib/core/Dib.h"

class CPaint4 {
 public:
  CPaint4() {}
  CPaint4(const CPaint4&) = delete;
  CPaint4& operator=(const CPaint4&) = delete;
  virtual ~CPaint4() { Exit(); }

  // 0 unless the image has a 4-bit bitmap and the row table can be had.
  int Init(CDib& dib);

  int GetPixel(int x, int y) const {
    unsigned char b = bits[rowOffset[y] + x / 2];
    return (x & 1) ? (b & 15) : (b >> 4);
  }
  // The low four bits of v; the byte's other nibble is kept.
  void SetPixel(int x, int y, int v) {
    unsigned char& b = bits[rowOffset[y] + x / 2];
    b = (x & 1) ? uint8_t((b & 0xF0) | (v & 15)) : uint8_t((b & 0x0F) | ((v & 15) << 4));
  }

  CDib* dib = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t stride = 0;
  unsigned char* bits = nullptr;
  int32_t* rowOffset = nullptr;

 private:
  void Exit();
};
