#pragma once
// Inside of a drawing context, for the platform layer's own code: the pixel
// memory a blit reads or writes, and the context state. Memory contexts are
// the base; the window helpers derive screens and windows from it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/DrawContext.h"
#include "platform/Region.h"
#include "platform/PixelCodec.h"

namespace plat {

// Pixel memory with row 0 at the top of the picture.
struct Surface {
  uint8_t* bits = nullptr;
  size_t rowBytes = 0;
  int width = 0;
  int height = 0;
  bool bottomUp = false;
  px::Codec codec;
  std::shared_ptr<const void> keep;  // holds grabbed pixels alive
  std::function<void()> written;     // called after a write (a window repaints)

  uint8_t* Row(int y) const { return bits + size_t(bottomUp ? height - 1 - y : y) * rowBytes; }
};

struct DrawContext::Impl {
  Impl() = default;
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  virtual ~Impl();

  virtual bool IsMemory() const { return true; }
  // Width or height in pixels.
  virtual int Size(bool width) const;
  virtual bool Readable(Surface* s) const { return SectionSurface(s); }
  virtual bool Writable(Surface* s) const { return SectionSurface(s); }

  bool SectionSurface(Surface* s) const;

  HSection own = nullptr;  // a memory context's initial 1x1 monochrome bitmap
  HSection selected = nullptr;
  ColorRef text = 0;
  ColorRef bk = 0xFFFFFF;
  ColorRef brush = 0;
  std::unique_ptr<Region> clip;  // see DrawContext::SetClip
};

}  // namespace plat
