#pragma once
// Pixel access to a 32-bit image whose fourth byte per pixel is alpha (0
// transparent, 255 opaque), its alpha channel as a grey image, and blending
// onto a 24-bit image by that alpha. Row 0 is the top row; a pixel is blue,
// green, red, alpha at bits + colOffset[x] + rowOffset[y]. Adr, SetPixel,
// GetPixel and the alpha forms check nothing; the Clip forms refuse (Set) or
// clamp (Get). Not copyable; the image is not owned.
#include <cstdint>
#include <memory>

#include "imagelib/core/Dib.h"

class CPaint24;

class CPaint32 {
 public:
  CPaint32() {}
  CPaint32(const CPaint32&) = delete;
  CPaint32& operator=(const CPaint32&) = delete;
  virtual ~CPaint32() { Exit(); }

  // 0 (detached) unless the image has a 32-bit bitmap and the tables can be
  // allocated.
  int Init(CDib& dib);

  unsigned char* Adr(int x, int y) const { return bits + colOffset[x] + rowOffset[y]; }
  // Colour only; the alpha byte is kept.
  void SetPixel(int x, int y, plat::ColorRef c) {
    unsigned char* p = Adr(x, y);
    p[0] = plat::BlueOf(c);
    p[1] = plat::GreenOf(c);
    p[2] = plat::RedOf(c);
  }
  plat::ColorRef GetPixel(int x, int y) const {
    const unsigned char* p = Adr(x, y);
    return plat::Rgb(p[2], p[1], p[0]);
  }
  void SetAlphaPixel(int x, int y, int a) { Adr(x, y)[3] = uint8_t(a); }
  int GetAlphaPixel(int x, int y) const { return Adr(x, y)[3]; }

  int SetClipPixel(int x, int y, plat::ColorRef c);
  int SetAlphaClipPixel(int x, int y, int a);
  plat::ColorRef GetClipPixel(int x, int y) const;
  int GetAlphaClipPixel(int x, int y) const;

  // A new 8-bit grey image of the alpha bytes (top-down rows as the
  // picture); empty on failure.
  std::unique_ptr<CDib> CreateAlphaDib() const;
  // Blends the w x h block at (sx, sy) of this surface onto the target at
  // (x, y): channel = (src * a + dst * (255 - a)) / 255. The block is
  // clipped to the target (a negative x or y moves the source start on) and
  // to this surface. 0 only when the target is not a 24-bit image.
  int AlphaBlt(CDib& target, int x, int y, int w, int h, int sx, int sy);
  int AlphaBlt(CPaint24& target, int x, int y, int w, int h, int sx, int sy);

  CDib* dib = nullptr;
  unsigned char* bits = nullptr;
  int32_t* colOffset = nullptr;
  int32_t* rowOffset = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t maxX = -1;
  int32_t maxY = -1;
  int32_t stride = 0;

 private:
  void Exit();
};
