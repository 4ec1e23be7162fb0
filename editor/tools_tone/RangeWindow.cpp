/*
 * Tests pixels against a window of hues or brightness levels that may run past the end of its
 * scale, and turns the answer into 0/255 masks and a painted scale. Low and High work the bounds
 * out from centre and width on each call, so nothing needs refreshing after either field changes.
 * RangeMaskInto repeats the rule of Contains and ContainsHue16 with bounds computed once, and
 * PaintRangeScale has its own mirrored form of the wrap, so a changed rule has to be changed in
 * all three.
 */
#include "editor/tools_tone/RangeWindow.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <vector>

#include "imagelib/ops/HSV.h"
#include "imagelib/ops/PixelRows.h"
#include "imagelib/ops/RowParallel.h"

namespace {
// The weights add up to 65536, so white gives exactly 255 after the shift. Bytes come in blue,
// green, red order.
inline int Luminance(const uint8_t* p) { return (p[2] * 19661 + p[1] * 38666 + p[0] * 7209) >> 16; }

// The number must fill the whole text: empty text, 12a or a leading space fails, and out then
// keeps its old value.
bool ParseValue(const char* text, int hi, int& out) {
  const char* end = text + std::strlen(text);
  int v = 0;
  const auto [stop, ec] = std::from_chars(text, end, v);
  if (text == end || ec != std::errc() || stop != end || v < 0 || v > hi) return false;
  out = v;
  return true;
}

void Fill(const rastel::PixelRows& r, int y, plat::ColorRef c) {
  uint8_t* p = r.Row(y);
  for (int x = 0; x < r.width; ++x, p += 3) {
    p[0] = uint8_t(c >> 16);
    p[1] = uint8_t(c >> 8);
    p[2] = uint8_t(c);
  }
}

// Clipping matters because a scale position can equal the height: PaintRangeScale with centre 0
// and width 0 gets y1 = H, one row past the last.
void Put(const rastel::PixelRows& r, int x, int y, plat::ColorRef c) {
  if (x < 0 || y < 0 || x >= r.width || y >= r.height) return;
  uint8_t* p = r.Row(y) + 3 * x;
  p[0] = uint8_t(c >> 16);
  p[1] = uint8_t(c >> 8);
  p[2] = uint8_t(c);
}
}  // namespace

int RangeWindow::Low() const {
  // Hue centre 3 with width 10: 3 - 5 = -2 becomes 358 while High gives 8, and high < low marks
  // the window as wrapped. An odd width such as 11 acts like 10.
  const int low = centre - width / 2;
  return low < 0 ? low + Scale() : low;
}

int RangeWindow::High() const {
  const int high = centre + width / 2;
  return high > Scale() ? high - Scale() : high;
}

bool RangeWindow::Contains(int v) const {
  const int low = Low(), high = High();
  return high < low ? (v >= low || v <= high) : (low <= v && v <= high);
}

bool RangeWindow::ContainsHue16(int h) const {
  // 60 degrees are 8192 hue units; multiplying first keeps the fraction until the division. Bounds
  // 358 and 8 become 48878 and 1092.
  const int low = Low() * 8192 / 60, high = High() * 8192 / 60;
  return high < low ? (h >= low || h <= high) : (low <= h && h <= high);
}

bool RangeWindow::ContainsPixel(const uint8_t* p) const {
  if (!hue) return Contains(Luminance(p));
  return ContainsHue16(RGB2HSV(plat::Rgb(p[2], p[1], p[0])).hue);
}

bool RangeWindow::SetCentreText(const char* text) { return ParseValue(text, Scale(), centre); }
bool RangeWindow::SetWidthText(const char* text) { return ParseValue(text, Scale(), width); }

void RangeWindow::CentreFrom(int r, int g, int b) {
  if (hue) {
    centre = (RGB2HSV(plat::Rgb(uint8_t(r), uint8_t(g), uint8_t(b))).hue * 60) >> 13;
  } else {
    const uint8_t p[3] = {uint8_t(b), uint8_t(g), uint8_t(r)};
    centre = Luminance(p);
  }
}

void RangeWindow::SignalShift(int& red, int& green, int& blue) const {
  if (!hue) {
    red = green = blue = centre < 128 ? 255 : -255;
    return;
  }
  // Folds the complementary hue back into 0..360: centre 200 gives 20, centre 100 gives 280.
  const int opposite = centre + 180 > 360 ? centre - 180 : centre + 180;
  const plat::ColorRef c = HSV2RGB(_HSV{uint16_t(opposite * 8192 / 60), 255, 255});
  red = (c & 0xFF) >= 128 ? 255 : -255;
  green = ((c >> 8) & 0xFF) >= 128 ? 255 : -255;
  blue = ((c >> 16) & 0xFF) >= 128 ? 255 : -255;
}

std::unique_ptr<CDib> RangeMask(CDib& src, const RangeWindow& window) {
  plat::RgbQuad grey[256];
  for (int i = 0; i < 256; ++i) grey[i] = plat::RgbQuad{uint8_t(i), uint8_t(i), uint8_t(i), 0};
  std::unique_ptr<CDib> out = rastel::NewImage(src.Width(), src.Lines(), 8, grey);
  if (!out || !RangeMaskInto(src, window, *out)) return nullptr;
  return out;
}

bool RangeMaskInto(CDib& src, const RangeWindow& window, CDib& mask) {
  rastel::PixelRows s, d;
  if (!rastel::GetRows(src, 24, s) || !rastel::GetRows(mask, 8, d) || d.width != s.width || d.height != s.height)
    return false;
  // The bounds once, in the units the pixels are measured in.
  const int low = window.hue ? window.Low() * 8192 / 60 : window.Low();
  const int high = window.hue ? window.High() * 8192 / 60 : window.High();
  const bool wrap = high < low;
  auto inside = [=](int v) { return wrap ? (v >= low || v <= high) : (low <= v && v <= high); };
  rastel::ForRows(s.height, s.width, [&](int first, int last) {
    // Made inside the callback, so each band of rows has its own buffer; brightness needs none.
    std::vector<_HSV> hsv(window.hue ? size_t(s.width) : 0);
    for (int y = first; y < last; ++y) {
      const uint8_t* p = s.Row(y);
      uint8_t* q = d.Row(y);
      if (window.hue) {
        RGB2HSVLine(p, hsv.data(), s.width);
        for (int x = 0; x < s.width; ++x) q[x] = inside(hsv[size_t(x)].hue) ? 255 : 0;
      } else {
        for (int x = 0; x < s.width; ++x, p += 3) q[x] = inside(Luminance(p)) ? 255 : 0;
      }
    }
  });
  return true;
}

std::unique_ptr<CDib> PaintRangeScale(const RangeWindow& w, int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  std::unique_ptr<CDib> out = rastel::NewImage(width, -height, 24);
  rastel::PixelRows r;
  if (!out || !rastel::GetRows(*out, 24, r)) return nullptr;
  const int S = w.Scale(), H = height;
  for (int i = 0; i < H; ++i) {
    if (w.hue) {
      const int h16 = 49152 - (i * 360 / H) * 8192 / 60;
      Fill(r, i, HSV2RGB(_HSV{uint16_t(std::max(h16, 0)), 255, 255}));
    } else {
      const int g = 255 - i * 255 / H;
      Fill(r, i, plat::Rgb(uint8_t(g), uint8_t(g), uint8_t(g)));
    }
  }
  const plat::ColorRef line = w.hue ? 0x000000 : 0x0000FF;
  const int half = w.width / 2;
  // e is the distance from the top of the scale to the high bound, g the distance to the low
  // bound. Centre 350, width 30, H = 180: e = -5 becomes 355 and y1 = 177, g = 25 and y2 = 12, so
  // the bar is drawn in two parts.
  int e = S - w.centre - half;
  if (e < 0) e += S;
  int g = S - w.centre + half;
  if (g > S) g -= S;
  const int y1 = H * e / S, y2 = H * g / S;
  for (int x = 0; x < width; ++x) {
    Put(r, x, y1, line);
    Put(r, x, y2, line);
  }
  const int mid = width / 2;
  if (y2 >= y1) {
    for (int y = y1; y <= y2; ++y) Put(r, mid, y, line);
  } else {
    for (int y = y1; y < H; ++y) Put(r, mid, y, line);
    for (int y = 0; y <= y2; ++y) Put(r, mid, y, line);
  }
  return out;
}

bool CopyMaskInto(const CDib& from, CDib& into, int x0, int y0) {
  rastel::PixelRows s, d;
  if (!rastel::GetRows(from, 8, s) || !rastel::GetRows(into, 8, d)) return false;
  for (int y = 0; y < s.height; ++y) {
    const int ty = y0 + y;
    // Positions outside the target are skipped, so x0 and y0 may be negative, and no overlap at
    // all still returns true.
    if (ty < 0 || ty >= d.height) continue;
    for (int x = 0; x < s.width; ++x) {
      const int tx = x0 + x;
      if (tx >= 0 && tx < d.width) d.Row(ty)[tx] = s.Row(y)[x];
    }
  }
  return true;
}
