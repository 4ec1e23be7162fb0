/*
 * Paints a grid diagram into a new 24-bit image and then lightens its rim. Create draws in layers,
 * field, grid lines, ticks and crossings, where later layers overwrite earlier ones, and then
 * takes the whole picture through HSV so the border can be raised by brightness alone. Put is the
 * shared pixel writer and clips to the image.
 */
#include "editor/tools_tone/GridBackground.h"

#include <algorithm>
#include <vector>

#include "imagelib/ops/HSV.h"
#include "imagelib/ops/PixelRows.h"

namespace {
// Clipping lets the five-pixel ticks run past the edges of a very small image. Bytes go blue,
// green, red, while the colour value holds red in its low byte.
void Put(const rastel::PixelRows& r, int x, int y, plat::ColorRef c) {
  if (x < 0 || y < 0 || x >= r.width || y >= r.height) return;
  uint8_t* p = r.Row(y) + 3 * x;
  p[0] = uint8_t(c >> 16);
  p[1] = uint8_t(c >> 8);
  p[2] = uint8_t(c);
}

// First coordinate >= 0 of the lattice centre + step * k.
int FirstOf(int centre, int step) { return centre % step; }

void Brighten(_HSV& v, double factor) { v.value = uint8_t(std::min(255, int(v.value * factor))); }
}  // namespace

std::unique_ptr<CDib> CGridBackground::Create(int width, int height) const {
  if (width <= 0 || height <= 0) return nullptr;
  std::unique_ptr<CDib> out = rastel::NewImage(width, -height, 24);
  rastel::PixelRows r;
  if (!out || !rastel::GetRows(*out, 24, r)) return nullptr;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) Put(r, x, y, m_Field);
  const int cx = width / 2, cy = height / 2;
  for (int x = FirstOf(cx, 32); x < width; x += 32)
    for (int y = 0; y < height; ++y) Put(r, x, y, m_Grid);
  for (int y = FirstOf(cy, 32); y < height; y += 32)
    for (int x = 0; x < width; ++x) Put(r, x, y, m_Grid);
  for (int y = FirstOf(cy, 4); y < height; y += 4)
    for (int x = cx - 2; x <= cx + 2; ++x) Put(r, x, y, m_Tick);
  for (int x = FirstOf(cx, 4); x < width; x += 4)
    for (int y = cy - 2; y <= cy + 2; ++y) Put(r, x, y, m_Tick);
  for (int y = FirstOf(cy, 32); y < height; y += 32)
    for (int x = FirstOf(cx, 32); x < width; x += 32) Put(r, x, y, m_Tick);

  // The raised border in HSV: the value scaled by 1 + 0.01 (e - c) at
  // distance c from each edge; corners get both factors.
  std::vector<_HSV> hsv(size_t(width) * size_t(height));
  for (int y = 0; y < height; ++y) RGB2HSVLine(r.Row(y), &hsv[size_t(y) * size_t(width)], width);
  auto at = [&](int x, int y) -> _HSV& { return hsv[size_t(y) * size_t(width) + size_t(x)]; };
  // At most a quarter of each side, so opposite borders don't overlap; a side under 4 pixels gets
  // none. With 32 columns the factor runs from 1.32 at the edge to 1.01 at the innermost one.
  const int ex = std::min(width / 4, 32), ey = std::min(height / 4, 32);
  for (int c = 0; c < ex; ++c) {
    const double f = 1.0 + 0.01 * (ex - c);
    for (int y = 0; y < height; ++y) Brighten(at(c, y), f);
    for (int y = 0; y < height; ++y) Brighten(at(width - 1 - c, y), f);
  }
  for (int c = 0; c < ey; ++c) {
    const double f = 1.0 + 0.01 * (ey - c);
    for (int x = 0; x < width; ++x) Brighten(at(x, c), f);
    for (int x = 0; x < width; ++x) Brighten(at(x, height - 1 - c), f);
  }
  for (int y = 0; y < height; ++y) HSV2RGBLine(&hsv[size_t(y) * size_t(width)], r.Row(y), width);
  return out;
}
