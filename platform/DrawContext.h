#pragma once
// Drawing contexts: a memory context with one section selected into it, the
// screen, or a window's client area. Blits combine a source and a destination
// rectangle with a raster operation in software, converting the source into
// the destination's format first (as the bitmap system does: a monochrome
// source, 1 bit with a black-and-white or all-black table, paints its 0 bits
// in the destination's text colour and its 1 bits in its background colour,
// while a 1-bit source with other colours converts through its table; a
// colour source blitted onto a 1-bit target gives 1
// where it equals the source's background colour; between indexed formats of
// the same depth indices are kept; other colours going to 8 bits or fewer
// take the nearest colour-table entry). The raster operation then works
// bit by bit on destination-format pixels (an index for 8 bits or fewer).
// Contexts belong to the user-interface thread when they are screens or
// windows. No Qt in this header.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/BitmapTypes.h"
#include "platform/WindowRef.h"

namespace plat {

class Region;

// Raster operations (the system's ternary codes; pattern = the selected brush).
enum : uint32_t {
  kSrcCopy = 0x00CC0020,
  kSrcPaint = 0x00EE0086,    // S | D
  kSrcAnd = 0x008800C6,      // S & D
  kSrcInvert = 0x00660046,   // S ^ D
  kSrcErase = 0x00440328,    // S & ~D
  kNotSrcCopy = 0x00330008,  // ~S
  kNotSrcErase = 0x001100A6, // ~(S | D)
  kMergeCopy = 0x00C000CA,   // P & S
  kMergePaint = 0x00BB0226,  // ~S | D
  kPatCopy = 0x00F00021,     // P
  kPatPaint = 0x00FB0A09,    // P | ~S | D
  kPatInvert = 0x005A0049,   // P ^ D
  kDstInvert = 0x00550009,   // ~D
  kBlackness = 0x00000042,
  kWhiteness = 0x00FF0062,
};

class DrawContext {
 public:
  virtual ~DrawContext();
  DrawContext(const DrawContext&) = delete;
  DrawContext& operator=(const DrawContext&) = delete;

  // A memory context compatible with another (nullptr = the screen). It
  // starts with a 1x1 monochrome bitmap of its own selected, text colour
  // black, background colour white, a black solid brush.
  static std::unique_ptr<DrawContext> CreateMemory(const DrawContext* compatible);
  // The screen (depth kScreenBits, the primary screen's size). This and
  // ForWindow are the window helpers' (librastel_ui).
  static std::unique_ptr<DrawContext> ForScreen();
  // A window's client area (nullptr = the screen). Reads grab the widget;
  // writes go to the widget's backing image when it is a BitmapWindow, and
  // fail otherwise.
  static std::unique_ptr<DrawContext> ForWindow(HWnd wnd);

  // Selects a section (any depth) into a memory context and returns the one
  // selected before (the initial bitmap, or a section). nullptr on failure:
  // not a memory context, or an unknown handle. The context owns only its
  // initial bitmap.
  HSection Select(HSection section);
  HSection Selected() const;

  // Depth of the context in bits per pixel: the selected section's for a
  // memory context, kScreenBits for the screen and windows.
  int Depth() const;
  // Size in pixels: the selected section's (absolute height), the primary
  // screen's, or the window's client area.
  int Width() const;
  int Height() const;

  ColorRef SetTextColor(ColorRef c);
  ColorRef SetBkColor(ColorRef c);
  ColorRef TextColor() const;
  ColorRef BkColor() const;
  // The brush used by the pattern raster operations.
  void SetBrushColor(ColorRef c);
  ColorRef BrushColor() const;
  // True for memory contexts (the only ones Select works on).
  bool IsMemory() const;

  // Blit: w x h pixels from src at (xs, ys) to this context at (x, y), with
  // the raster operation; coordinates are picture coordinates (row 0 at the
  // top, whatever the row order of a section). Rectangles are clipped to both
  // surfaces; nothing left to draw is success. src may be nullptr for
  // operations that don't read a source. False on failure: a source is
  // needed and missing, or a surface can't be read or written (the screen and
  // windows other than BitmapWindow can only be read).
  bool Blit(int x, int y, int w, int h, DrawContext* src, int xs, int ys, uint32_t rop);

  // Solid fill of a rectangle (w x h at x, y, clipped); on 8 bits or fewer the
  // colour maps to the nearest colour-table entry. False when the surface
  // can't be written.
  bool FillRect(int x, int y, int w, int h, ColorRef color);

  // Limits the pixels that blits and fills write to the region (picture
  // coordinates) until it is cleared with nullptr. The context keeps a copy.
  void SetClip(const Region* region);
  bool HasClip() const;

  // The kind of surface behind the context (platform/DrawSurface.h).
  struct Impl;

 private:
  explicit DrawContext(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// The clip region of one call: set on construction, cleared on destruction.
class ScopedClip {
 public:
  ScopedClip(DrawContext* dc, const Region& region) : dc_(dc) {
    if (dc_) dc_->SetClip(&region);
  }
  ~ScopedClip() {
    if (dc_) dc_->SetClip(nullptr);
  }
  ScopedClip(const ScopedClip&) = delete;
  ScopedClip& operator=(const ScopedClip&) = delete;

 private:
  DrawContext* dc_;
};

}  // namespace plat
