#pragma once
// Picture helpers shared by the image tests: PNM output of the oracle tools,
// comparisons that fail on a size mismatch, and a walk over JPEG segments.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "imagelib/core/Dib.h"
#include "tests/support/TestEnv.h"

namespace testenv {

// A decoded picture: top row first, rows packed, `channels` bytes per pixel
// (3 = red, green, blue; 1 = grey).
struct Picture {
  int width = 0;
  int height = 0;
  int channels = 0;
  std::vector<uint8_t> pixels;
};

// Parses binary PPM (P6) or PGM (P5) of any maxval; samples are scaled to
// 8 bits (rounded).
inline bool ParsePnm(const std::vector<uint8_t>& d, Picture* out) {
  if (d.size() < 3 || d[0] != 'P' || (d[1] != '5' && d[1] != '6')) return false;
  size_t pos = 2;
  long vals[3];
  for (long& v : vals) {
    while (pos < d.size() && (std::isspace(d[pos]) || d[pos] == '#')) {
      if (d[pos] == '#')
        while (pos < d.size() && d[pos] != '\n') ++pos;
      else
        ++pos;
    }
    v = 0;
    while (pos < d.size() && std::isdigit(d[pos]) && v < 1 << 24) v = v * 10 + (d[pos++] - '0');
  }
  ++pos;
  const long maxv = vals[2];
  if (vals[0] <= 0 || vals[1] <= 0 || maxv <= 0 || maxv > 65535) return false;
  out->width = int(vals[0]);
  out->height = int(vals[1]);
  out->channels = d[1] == '6' ? 3 : 1;
  const size_t n = size_t(out->width) * size_t(out->height) * size_t(out->channels);
  const size_t bytes = maxv > 255 ? 2 : 1;
  if (d.size() < pos + n * bytes) return false;
  out->pixels.resize(n);
  for (size_t k = 0; k < n; ++k) {
    const long v = bytes == 2 ? (long(d[pos + 2 * k]) << 8) | d[pos + 2 * k + 1] : d[pos + k];
    out->pixels[k] = uint8_t(maxv == 255 ? v : (v * 255 + maxv / 2) / maxv);
  }
  return true;
}

// Runs a tool that writes PNM to its standard output.
inline bool ToolPnm(const std::vector<std::string>& argv, Picture* out) {
  std::vector<uint8_t> data;
  return RunTool(argv, &data) == 0 && ParsePnm(data, out);
}

// The comparisons below record a test failure when the two pictures differ
// in size and then return kSizeMismatch, which is above every tolerance.
inline constexpr int kSizeMismatch = 1 << 20;

inline int MaxDiff(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size()) {
    ADD_FAILURE() << "pictures differ in size: " << a.size() << " and " << b.size() << " bytes";
    return kSizeMismatch;
  }
  int m = 0;
  for (size_t i = 0; i < a.size(); ++i) m = std::max(m, std::abs(int(a[i]) - int(b[i])));
  return m;
}

inline int MaxDiff(const Picture& a, const Picture& b) {
  if (a.width != b.width || a.height != b.height || a.channels != b.channels) {
    ADD_FAILURE() << "pictures differ in shape: " << a.width << "x" << a.height << "x" << a.channels << " and "
                  << b.width << "x" << b.height << "x" << b.channels;
    return kSizeMismatch;
  }
  return MaxDiff(a.pixels, b.pixels);
}

// Largest channel difference of two images of one depth (picture pixels only,
// whatever their row order).
inline int MaxDiff(const CDib& a, const CDib& b) {
  if (a.Width() != b.Width() || a.Lines() != b.Lines() || a.Bits() != b.Bits()) {
    ADD_FAILURE() << "images differ in shape: " << a.Width() << "x" << a.Lines() << "x" << a.Bits() << " and "
                  << b.Width() << "x" << b.Lines() << "x" << b.Bits();
    return kSizeMismatch;
  }
  int m = 0;
  const int n = a.Width() * (a.Bits() / 8);
  auto row = [](const CDib& d, int y) { return d.Adr() + size_t(d.Height() < 0 ? y : d.Lines() - 1 - y) * d.BPL(); };
  for (int y = 0; y < a.Lines(); ++y) {
    const uint8_t* p = row(a, y);
    const uint8_t* q = row(b, y);
    for (int i = 0; i < n; ++i) m = std::max(m, std::abs(int(p[i]) - int(q[i])));
  }
  return m;
}

// Peak signal-to-noise ratio in dB (99 for equal pictures); 0 and a test
// failure for a size mismatch.
inline double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size() || a.empty()) {
    ADD_FAILURE() << "pictures differ in size: " << a.size() << " and " << b.size() << " bytes";
    return 0;
  }
  double se = 0;
  for (size_t i = 0; i < a.size(); ++i) se += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
  return se == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * double(a.size()) / se);
}

// One marker segment of a JPEG file: its marker and where its payload (after
// the length) lies.
struct JpegSegment {
  int marker = 0;
  size_t payload = 0;
  size_t length = 0;
};

// The segments from SOI up to and with the first SOS (its payload is the scan
// header); stops at EOI or a damaged length.
inline std::vector<JpegSegment> JpegSegments(const std::vector<uint8_t>& f) {
  std::vector<JpegSegment> out;
  if (f.size() < 4 || f[0] != 0xFF || f[1] != 0xD8) return out;
  size_t p = 2;
  while (p + 4 <= f.size() && f[p] == 0xFF) {
    const int m = f[p + 1];
    if (m == 0xFF) {
      ++p;
      continue;
    }
    if (m == 0xD9) break;
    const size_t len = size_t(f[p + 2]) << 8 | f[p + 3];
    if (len < 2 || p + 2 + len > f.size()) break;
    out.push_back({m, p + 4, len - 2});
    if (m == 0xDA) break;
    p += 2 + len;
  }
  return out;
}

}  // namespace testenv
