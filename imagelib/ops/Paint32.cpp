/*
 * Reaches single pixels of a 32-bit image and lays blocks of it over a 24-bit image by alpha. Init
 * builds the offset tables through paintgeom, and the pixel methods depend on them. The CDib form
 * of AlphaBlt wraps its target in a short-lived CPaint24 and passes it to the other form, which
 * clips first and then blends unchecked.
 */
#include "imagelib/ops/Paint32.h"

#include <algorithm>
#include <new>

#include "imagelib/ops/Paint24.h"
#include "imagelib/ops/PaintGeom.h"

namespace {
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
}  // namespace

void CPaint32::Exit() { paintgeom::DetachTables(*this); }

int CPaint32::Init(CDib& d) { return paintgeom::AttachTables(*this, d, 32); }

int CPaint32::SetClipPixel(int x, int y, plat::ColorRef c) {
  if (x < 0 || x > maxX || y < 0 || y > maxY) return 0;
  SetPixel(x, y, c);
  return 1;
}

int CPaint32::SetAlphaClipPixel(int x, int y, int a) {
  if (x < 0 || x > maxX || y < 0 || y > maxY) return 0;
  SetAlphaPixel(x, y, a);
  return 1;
}

plat::ColorRef CPaint32::GetClipPixel(int x, int y) const {
  return GetPixel(Clamp(x, 0, maxX), Clamp(y, 0, maxY));
}

int CPaint32::GetAlphaClipPixel(int x, int y) const {
  return GetAlphaPixel(Clamp(x, 0, maxX), Clamp(y, 0, maxY));
}

std::unique_ptr<CDib> CPaint32::CreateAlphaDib() const {
  if (!dib) return nullptr;
  auto out = std::unique_ptr<CDib>(new (std::nothrow) CDib());
  // The negative height asks for top-down rows, so y * bpl below addresses picture row y directly.
  if (!out || !out->CreateGray(width, -height)) return nullptr;
  uint8_t* dst = out->Adr();
  int bpl = out->BPL();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) dst[size_t(y) * size_t(bpl) + size_t(x)] = uint8_t(GetAlphaPixel(x, y));
  return out;
}

int CPaint32::AlphaBlt(CDib& target, int x, int y, int w, int h, int sx, int sy) {
  CPaint24 t;
  if (!t.Init(target)) return 0;
  return AlphaBlt(t, x, y, w, h, sx, sy);
}

int CPaint32::AlphaBlt(CPaint24& t, int x, int y, int w, int h, int sx, int sy) {
  // Target block clipped to the target; the source start moves with a
  // negative position.
  int64_t x0 = std::max(x, 0), y0 = std::max(y, 0);
  // The ends are summed in 64 bits, since x + w could overflow an int.
  int64_t x1 = std::min<int64_t>(int64_t(x) + w, t.width), y1 = std::min<int64_t>(int64_t(y) + h, t.height);
  int64_t srcX = int64_t(sx) + (x0 - x), srcY = int64_t(sy) + (y0 - y);
  // The source must lie inside this surface: clip to it as well rather
  // than read beside it.
  if (srcX < 0) {
    // A source start left of the surface moves the target start right: sx = -3 at x = 5 begins at
    // target column 8 with source column 0.
    x0 -= srcX;
    srcX = 0;
  }
  if (srcY < 0) {
    y0 -= srcY;
    srcY = 0;
  }
  // With the source start beyond the surface the end falls at or before x0, and the loop does not
  // run.
  x1 = std::min<int64_t>(x1, x0 + (width - srcX));
  y1 = std::min<int64_t>(y1, y0 + (height - srcY));
  for (int64_t ty = y0; ty < y1; ++ty) {
    for (int64_t tx = x0; tx < x1; ++tx) {
      const unsigned char* s = Adr(int(srcX + tx - x0), int(srcY + ty - y0));
      unsigned char* d = t.Adr(int(tx), int(ty));
      int a = s[3];
      // The division truncates: source 200 over 100 with alpha 128 gives 38300 / 255 = 150.
      for (int k = 0; k < 3; ++k) d[k] = uint8_t((s[k] * a + d[k] * (255 - a)) / 255);
    }
  }
  return 1;
}
