#include "editor/shell/ImageHelpers.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <cstdlib>
#include <cstring>
#include <new>

#include "editor/shell/TensionSpline.h"
#include "imagelib/ops/Dib24Work.h"
#include "imagelib/ops/Dib8Work.h"
#include "imagelib/ops/HSV.h"
#include "imagelib/ops/HSVWork.h"
#include "imagelib/ops/Paint8.h"
#include "imagelib/ops/PaintHSV.h"
#include "imagelib/ops/PixelRows.h"
#include "imagelib/ops/RowParallel.h"
#include "imagelib/ops/Vect.h"

using rastel::ClampByte;
using rastel::ForRows;
using rastel::GetRows;
using rastel::PixelRows;

namespace {

inline int Rounded(double v) { return int(v + 0.5); }

std::unique_ptr<int[]> Histogram(CDib& image, int channel) {
  PixelRows s;
  if (!GetRows(image, 24, s)) return nullptr;
  std::unique_ptr<int[]> h(new (std::nothrow) int[256]());
  if (!h) return nullptr;
  for (int y = 0; y < s.height; ++y) {
    const uint8_t* p = s.Row(y);
    if (channel >= 0) {
      for (int x = 0; x < s.width; ++x) ++h[p[3 * x + channel]];
    } else {
      for (int x = 0; x < s.width; ++x, p += 3) ++h[Rounded(0.59 * p[1] + 0.30 * p[2] + 0.11 * p[0])];
    }
  }
  return h;
}

inline uint8_t Gray(const uint8_t* bgr) { return uint8_t((19661 * bgr[2] + 38666 * bgr[1] + 7209 * bgr[0]) >> 16); }

}  // namespace

std::unique_ptr<int[]> GetHistogramRed(CDib& image) { return Histogram(image, 2); }
std::unique_ptr<int[]> GetHistogramGreen(CDib& image) { return Histogram(image, 1); }
std::unique_ptr<int[]> GetHistogramBlue(CDib& image) { return Histogram(image, 0); }
std::unique_ptr<int[]> GetHistogramLuminance(CDib& image) { return Histogram(image, -1); }

double GetMeanSaturation(CDib& image) {
  if (image.Bits() != 24 || image.Width() <= 0 || image.Lines() <= 0) return 0.0;
  CPaintHSV hsv;
  if (!hsv.Init(image, nullptr)) return 0.0;
  double sum = 0;
  for (int y = 0; y < hsv.height; ++y)
    for (int x = 0; x < hsv.width; ++x) sum += hsv.GetPixel(x, y).saturation;
  return sum / (double(hsv.width) * double(hsv.height));
}

std::unique_ptr<CDib> SaturateHueRange(CDib& image, int hueFrom, int hueTo, double factor) {
  if (image.Bits() != 24 || image.Width() <= 0 || image.Lines() <= 0) return nullptr;
  std::unique_ptr<CDib> out = rastel::CopyOf(image, 24);
  if (!out) return nullptr;
  CPaintHSV hsv;
  if (!hsv.Init(*out, nullptr)) return nullptr;
  constexpr int kHues = 49153;
  const int a = uint16_t((hueFrom * 8192) / 60);
  const int b = uint16_t((hueTo * 8192) / 60);
  const int f = int(factor * 1024);
  std::unique_ptr<int[]> t(new (std::nothrow) int[kHues]);
  std::unique_ptr<int[]> s(new (std::nothrow) int[kHues]);
  if (!t || !s) return nullptr;
  for (int i = 0; i < kHues; ++i) {
    if (a < b)
      t[i] = (i >= a && i <= b) ? f : 1024;
    else
      t[i] = (i > b && i < a) ? 1024 : f;
  }
  // Sliding box of 21 taps with the index clamped at both ends.
  auto at = [&](int i) { return t[i < 0 ? 0 : i >= kHues ? kHues - 1 : i]; };
  long long sum = 0;
  for (int k = -10; k <= 10; ++k) sum += at(k);
  for (int j = 0; j < kHues; ++j) {
    s[j] = int(sum / 21);
    sum += at(j + 11) - at(j - 10);
  }
  ForRows(hsv.height, hsv.width, [&](int first, int last) {
    for (int y = first; y < last; ++y) {
      _HSV* p = hsv.Adr(0, y);
      for (int x = 0; x < hsv.width; ++x) {
        const int m = s[p[x].hue < kHues ? p[x].hue : kHues - 1];
        if (m == 1024) continue;
        p[x].saturation = ClampByte((p[x].saturation * m) >> 10);
      }
    }
  });
  if (!hsv.Convert(nullptr)) return nullptr;
  return out;
}

std::unique_ptr<CDib> ShiftRGB(CDib& image, int red, int green, int blue, const RECT* rect) {
  PixelRows s;
  if (!GetRows(image, 24, s)) return nullptr;
  const plat::Rect r = rastel::WorkRect(rect, s.width, s.height);
  // Per-channel tables keep the loop to three look-ups per pixel.
  uint8_t lut[3][256];
  const int offsets[3] = {blue, green, red};
  for (int c = 0; c < 3; ++c)
    for (int v = 0; v < 256; ++v) lut[c][v] = ClampByte(v + offsets[c]);
  return rastel::CopyOf(image, 24, [&](int y, const uint8_t*, uint8_t* d) {
    if (y < r.top || y >= r.bottom) return;
    for (int x = r.left; x < r.right; ++x) {
      uint8_t* p = d + 3 * x;
      p[0] = lut[0][p[0]];
      p[1] = lut[1][p[1]];
      p[2] = lut[2][p[2]];
    }
  });
}

std::unique_ptr<CDib> MakeGray24(CDib& image) {
  PixelRows s, d;
  if (!GetRows(image, 24, s)) return nullptr;
  std::unique_ptr<CDib> out = rastel::NewImage(s.width, s.height, 24);
  if (!out || !GetRows(*out, 24, d)) return nullptr;
  ForRows(s.height, s.width, [&](int first, int last) {
    for (int y = first; y < last; ++y) {
      const uint8_t* p = s.Row(y);
      uint8_t* q = d.Row(y);
      for (int x = 0; x < s.width; ++x, p += 3, q += 3) q[0] = q[1] = q[2] = Gray(p);
    }
  });
  return out;
}

std::unique_ptr<CDib> MakeGray8(CDib& image) {
  PixelRows s, d;
  if (!GetRows(image, 24, s)) return nullptr;
  plat::RgbQuad grey[256];
  for (int i = 0; i < 256; ++i) grey[i] = plat::RgbQuad{uint8_t(i), uint8_t(i), uint8_t(i), 0};
  std::unique_ptr<CDib> out = rastel::NewImage(s.width, s.height, 8, grey);
  if (!out || !GetRows(*out, 8, d)) return nullptr;
  ForRows(s.height, s.width, [&](int first, int last) {
    for (int y = first; y < last; ++y) {
      const uint8_t* p = s.Row(y);
      uint8_t* q = d.Row(y);
      for (int x = 0; x < s.width; ++x, p += 3) q[x] = Gray(p);
    }
  });
  return out;
}

void InvertDib(CDib& image) {
  uint8_t* bits = image.Adr();
  const int bpl = image.BPL();
  if (!bits || bpl <= 0 || image.Lines() <= 0) return;
  const size_t words = size_t(bpl) / 4;  // rows are padded to 32 bits
  ForRows(image.Lines(), bpl / 3 + 1, [&](int first, int last) {
    for (int y = first; y < last; ++y) {
      uint32_t* p = reinterpret_cast<uint32_t*>(bits + size_t(y) * size_t(bpl));
      for (size_t i = 0; i < words; ++i) p[i] = ~p[i];
    }
  });
}

std::unique_ptr<CDib> ApplyMask8(CDib& image, CDib& mask) {
  PixelRows s, m, d;
  if (!GetRows(image, 24, s) || !GetRows(mask, 8, m)) return nullptr;
  if (m.width < s.width || m.height < s.height) return nullptr;
  std::unique_ptr<CDib> out = rastel::NewImage(s.width, s.height, 24);
  if (!out || !GetRows(*out, 24, d)) return nullptr;
  ForRows(s.height, s.width, [&](int first, int last) {
    for (int y = first; y < last; ++y) {
      const uint8_t* p = s.Row(y);
      const uint8_t* k = m.Row(y);
      uint8_t* q = d.Row(y);
      for (int x = 0; x < s.width; ++x, p += 3, q += 3) {
        const unsigned v = k[x];
        q[0] = uint8_t(p[0] * v / 255);
        q[1] = uint8_t(p[1] * v / 255);
        q[2] = uint8_t(p[2] * v / 255);
      }
    }
  });
  return out;
}

int MultiplyMask8(CDib& mask, CDib& other) {
  CPaint8 a, b;
  if (!a.Init(mask) || !b.Init(other)) return 0;
  if (b.width < a.width || b.height < a.height) return 0;
  ForRows(a.height, a.width, [&](int first, int last) {
    for (int y = first; y < last; ++y) {
      uint8_t* p = a.Adr(0, y);
      const uint8_t* q = b.Adr(0, y);
      for (int x = 0; x < a.width; ++x) p[x] = uint8_t(p[x] * q[x] / 255);
    }
  });
  return 1;
}

std::unique_ptr<CDib> AdjustLocalContrast(CDib& image, int radius, int shadows, int highlights) {
  PixelRows s, d, b;
  if (radius < 1 || !GetRows(image, 24, s)) return nullptr;
  std::unique_ptr<CDib> blurred;
  {
    std::unique_ptr<CDib> g = MakeGray8(image);
    if (!g) return nullptr;
    blurred = CDib8Work().Blur(*g, radius, nullptr);
  }
  if (!blurred || !GetRows(*blurred, 8, b)) return nullptr;
  std::unique_ptr<CDib> out = rastel::NewImage(s.width, s.height, 24);
  if (!out || !GetRows(*out, 24, d)) return nullptr;
  const int ws = shadows * 256 / 255;
  const int wh = highlights * 256 / 255;
  ForRows(s.height, s.width, [&](int first, int last) {
    for (int y = first; y < last; ++y) {
      const uint8_t* p = s.Row(y);
      const uint8_t* mrow = b.Row(y);
      uint8_t* q = d.Row(y);
      for (int x = 0; x < s.width; ++x) {
        const int m = mrow[x];
        for (int c = 0; c < 3; ++c) {
          const int o = p[3 * x + c];
          int v;
          if (o <= 126) {
            v = ClampByte(o * 2 * (255 - m) / 255);
            q[3 * x + c] = uint8_t((o * (256 - ws) + v * ws) >> 8);
          } else {
            v = ClampByte(255 - (255 - o) * 2 * m / 255);
            q[3 * x + c] = uint8_t((o * (256 - wh) + v * wh) >> 8);
          }
        }
      }
    }
  });
  return out;
}

std::unique_ptr<CDib> SmartSharpen(CDib& image, int amount, int radius) {
  PixelRows src;
  if (!GetRows(image, 24, src)) return nullptr;
  std::unique_ptr<CDib> mask;
  {
    std::unique_ptr<CDib> e = CDib24Work().EdgeSobel(image, nullptr);
    if (!e) return nullptr;
    mask = CDib24Work().Convert8Gray(*e);
  }
  if (mask && radius != 0) mask = CDib8Work().Blur(*mask, radius, nullptr);
  CPaint8 m;
  if (!mask || !m.Init(*mask)) return nullptr;
  int top = 0;
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) top = std::max(top, m.GetPixel(x, y));
  if (top != 0 && top != 255)
    for (int y = 0; y < m.height; ++y)
      for (int x = 0; x < m.width; ++x) m.SetPixel(x, y, m.GetPixel(x, y) * 255 / top);
  std::unique_ptr<CDib> out = CHSVWork().UnsharpMask(image, amount + 64, nullptr);
  PixelRows d;
  if (!out || !GetRows(*out, 24, d) || d.width != src.width || d.height != src.height) return nullptr;
  plat::Rect box{0, 0, 0, 0};
  const bool any = m.GetRect(&box) != 0;
  ForRows(src.height, src.width, [&](int first, int last) {
    for (int y = first; y < last; ++y) {
      const uint8_t* p = src.Row(y);
      uint8_t* q = d.Row(y);
      if (!any || y < box.top || y >= box.bottom) {
        std::memcpy(q, p, size_t(src.width) * 3);
        continue;
      }
      std::memcpy(q, p, size_t(box.left) * 3);
      std::memcpy(q + 3 * box.right, p + 3 * box.right, size_t(src.width - box.right) * 3);
      const uint8_t* k = m.Adr(0, y);
      for (int x = box.left; x < box.right; ++x) {
        const int w = k[x];
        for (int c = 0; c < 3; ++c) q[3 * x + c] = uint8_t((q[3 * x + c] * w + p[3 * x + c] * (255 - w)) / 255);
      }
    }
  });
  return out;
}

namespace {

// The square ramp of side l, rows filled by fill(i), rotated by angle.
std::unique_ptr<CDib> MakeRamp(int l, double angle, const std::function<double(int)>& fill) {
  CDib square;
  if (!square.CreateGray(l, l)) return nullptr;
  CPaint8 p;
  if (!p.Init(square)) return nullptr;
  for (int i = 0; i < l; ++i) std::memset(p.Adr(0, i), ClampByte(int(fill(i))), size_t(l));
  return CDib8Work().Rotate(square, angle, 255);
}

}  // namespace

std::unique_ptr<CDib> ApplyBrightnessGradient(CDib& image, double angle, double brightness, double saturation) {
  PixelRows s, d;
  if (!GetRows(image, 24, s)) return nullptr;
  if (brightness == 0 && saturation == 0) return rastel::CopyOf(image, 24);
  const double diag = std::sqrt(double(s.width) * s.width + double(s.height) * s.height);
  // A 1 x 1 image would give no ramp at all (and a division by zero).
  const int l = std::max(2, 2 * int(diag / 2));
  std::unique_ptr<CDib> vRamp, sRamp;
  if (brightness != 0) {
    const double b = brightness / 2;
    vRamp = MakeRamp(l, angle, [&](int i) { return b > 0 ? (l - i) * b / l + 128 : i * b / l + 128; });
    if (!vRamp) return nullptr;
  }
  if (saturation != 0) {
    const double c = saturation / 2;
    sRamp = MakeRamp(l, angle, [&](int i) { return c > 0 ? i * c / l + 128 : (l - i) * c / l + 128; });
    if (!sRamp) return nullptr;
  }
  CPaint8 vp, sp;
  if ((vRamp && !vp.Init(*vRamp)) || (sRamp && !sp.Init(*sRamp))) return nullptr;
  std::unique_ptr<CDib> out = rastel::NewImage(s.width, s.height, 24);
  if (!out || !GetRows(*out, 24, d)) return nullptr;
  // A ramp read centred on the image; positions clamped to its edge, which
  // the reads of images one or two pixels wide or high would otherwise leave.
  auto read = [&](const CPaint8& r, int x, int y) {
    int rx = x + (r.width - s.width) / 2, ry = y + (r.height - s.height) / 2;
    rx = rx < 0 ? 0 : rx > r.maxX ? r.maxX : rx;
    ry = ry < 0 ? 0 : ry > r.maxY ? r.maxY : ry;
    return r.GetPixel(rx, ry);
  };
  ForRows(s.height, s.width, [&](int first, int last) {
    for (int y = first; y < last; ++y) {
      const uint8_t* p = s.Row(y);
      uint8_t* q = d.Row(y);
      for (int x = 0; x < s.width; ++x, p += 3, q += 3) {
        _HSV v = RGB2HSV(plat::Rgb(p[2], p[1], p[0]));
        if (vRamp) v.value = ClampByte(read(vp, x, y) + v.value - 128);
        if (sRamp) v.saturation = ClampByte(read(sp, x, y) + v.saturation - 128);
        const plat::ColorRef c = HSV2RGB(v);
        q[0] = plat::BlueOf(c);
        q[1] = plat::GreenOf(c);
        q[2] = plat::RedOf(c);
      }
    }
  });
  return out;
}

std::unique_ptr<CDib> CreateGradientMask(CDib& image, int x1, int y1, int value1, int x2, int y2, int value2) {
  const int w = image.Width(), h = image.Lines();
  if (w <= 0 || h <= 0 || (x1 == x2 && y1 == y2)) return nullptr;
  const double theta = CVect(1, 0).Angle(CVect(x2 - x1, y2 - y1));
  const double cs = std::cos(theta), sn = std::sin(theta);
  const int p1 = Rounded(x1 * cs + y1 * sn);
  const int p2 = Rounded(x2 * cs + y2 * sn);
  if (p1 == p2) return nullptr;
  const double slope = double(value2 - value1) / double(p1 - p2);
  auto out = std::make_unique<CDib>();
  CPaint8 m;
  if (!out->CreateGray(w, h) || !m.Init(*out)) return nullptr;
  std::vector<double> cur, next;
  try {
    cur.assign(size_t(w), 0.0);
    next.assign(size_t(w), 0.0);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  for (int y = 0; y < h; ++y) {
    uint8_t* row = m.Adr(0, y);
    for (int x = 0; x < w; ++x) {
      const int t = Rounded(x * cs + y * sn);
      double v = value1 + (p1 - t) * slope + cur[size_t(x)];
      v = v < 0.0 ? 0.0 : v > 255.0 ? 255.0 : v;
      const int q = Rounded(v);
      row[x] = uint8_t(q);
      const double e = v - q;
      if (x + 1 < w) cur[size_t(x + 1)] += e * 7 / 16;
      if (x > 0) next[size_t(x - 1)] += e * 3 / 16;
      next[size_t(x)] += e * 5 / 16;
      if (x + 1 < w) next[size_t(x + 1)] += e * 1 / 16;
    }
    cur.swap(next);
    std::fill(next.begin(), next.end(), 0.0);
  }
  return out;
}

std::unique_ptr<CDib> ApplyToneCurve(const CDib& image, const std::vector<double>& points, int red, int green,
                                     int blue) {
  PixelRows s, d;
  if (!GetRows(image, 24, s) || points.size() < 2) return nullptr;
  uint8_t lut[256];
  bool full = false;
  CTensionSpline spline;
  for (int n = 1024; n <= 8192 && !full; n *= 2) {
    std::vector<double> samples;
    try {
      samples.assign(size_t(n), 0.0);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
    if (!spline.Evaluate(points.data(), int(points.size() / 2), samples.data(), n)) return nullptr;
    int j = 0;
    for (int k = 0; k + 1 < n && j < 256; k += 2) {
      if (Rounded(samples[size_t(k)]) != j) continue;
      lut[j++] = uint8_t(255 - ClampByte(Rounded(samples[size_t(k) + 1])));
    }
    full = j == 256;
  }
  if (!full) return nullptr;
  std::unique_ptr<CDib> out = rastel::NewImage(s.width, s.height, 24);
  if (!out || !GetRows(*out, 24, d)) return nullptr;
  // One table per channel: the curve's, or the identity.
  uint8_t tables[3][256];
  const int flags[3] = {blue, green, red};
  for (int c = 0; c < 3; ++c)
    for (int v = 0; v < 256; ++v) tables[c][v] = flags[c] ? lut[v] : uint8_t(v);
  ForRows(s.height, s.width, [&](int first, int last) {
    for (int y = first; y < last; ++y) {
      const uint8_t* p = s.Row(y);
      uint8_t* q = d.Row(y);
      for (int x = 0; x < s.width; ++x, p += 3, q += 3) {
        q[0] = tables[0][p[0]];
        q[1] = tables[1][p[1]];
        q[2] = tables[2][p[2]];
      }
    }
  });
  return out;
}

