#pragma once
// Pixel access to a 1-bit image (the leftmost pixel is the most significant
// bit of its byte; row 0 is the top row), either a foreign image (not owned)
// or an own two-colour image made by the second Init. SetPixel and GetPixel
// check nothing. Not copyable.
#include <cstdint>

#include "imagelib/core/Dib.h"

class CPaint1 {
 public:
  CPaint1() {}
  CPaint1(const CPaint1&) = delete;
  CPaint1& operator=(const CPaint1&) = delete;
  virtual ~CPaint1() { Exit(); }

  // 0 (tables freed) unless the image has a 1-bit bitmap and the tables can
  // be allocated.
  int Init(CDib& dib);
  // Makes the own image w x h, black (index 0) and white (index 1), all 0,
  // attaches to it and returns its section (owned by the surface); null on
  // failure.
  plat::HSection Init(int w, int h);

  void SetPixel(int x, int y, int on) {
    unsigned char& b = bits[rowOffset[y] + colByte[x]];
    b = on ? uint8_t(b | colMask[x]) : uint8_t(b & colClear[x]);
  }
  // The pixel's bit itself (128 >> x % 8) when set, else 0.
  int GetPixel(int x, int y) const { return bits[rowOffset[y] + colByte[x]] & colMask[x]; }
  // Every bit of the pixel memory, row padding included.
  void Invert();

  CDib image;
  CDib* dib = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t stride = 0;
  unsigned char* bits = nullptr;
  int32_t* colByte = nullptr;
  int32_t* rowOffset = nullptr;
  unsigned char* colMask = nullptr;
  unsigned char* colClear = nullptr;

 private:
  void Exit();
};
