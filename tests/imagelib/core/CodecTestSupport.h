#pragma once
// Helpers of the codec tests: pixels of sections in picture order, PNM
// output of the oracle tools, small synthetic images.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "imagelib/core/Dib.h"
#include "platform/SectionStore.h"
#include "tests/support/TestEnv.h"

namespace codectest {

// A decoded picture: top row first, rows packed, `channels` bytes per pixel
// (3 = red, green, blue; 1 = grey).
struct Picture {
  int width = 0;
  int height = 0;
  int channels = 0;
  std::vector<uint8_t> pixels;
};

// Parses binary PPM (P6) or PGM (P5) with maxval 255.
inline bool ParsePnm(const std::vector<uint8_t>& d, Picture* out) {
  if (d.size() < 3 || d[0] != 'P' || (d[1] != '5' && d[1] != '6')) return false;
  size_t pos = 2;
  int vals[3];
  for (int& v : vals) {
    while (pos < d.size() && (d[pos] == ' ' || d[pos] == '\n' || d[pos] == '\r' || d[pos] == '\t' || d[pos] == '#')) {
      if (d[pos] == '#')
        while (pos < d.size() && d[pos] != '\n') ++pos;
      else
        ++pos;
    }
    v = 0;
    while (pos < d.size() && d[pos] >= '0' && d[pos] <= '9') v = v * 10 + (d[pos++] - '0');
  }
  ++pos;
  out->width = vals[0];
  out->height = vals[1];
  out->channels = d[1] == '6' ? 3 : 1;
  const size_t n = size_t(out->width) * out->height * out->channels;
  if (vals[2] != 255 || d.size() < pos + n) return false;
  out->pixels.assign(d.begin() + std::ptrdiff_t(pos), d.begin() + std::ptrdiff_t(pos + n));
  return true;
}

// The picture of a 24-bit (as RGB) or 8-bit (as the grey index) image.
inline Picture FromDib(const CDib& dib) {
  Picture p;
  p.width = dib.Width();
  p.height = dib.Lines();
  p.channels = dib.Bits() == 8 ? 1 : 3;
  p.pixels.resize(size_t(p.width) * p.height * p.channels);
  const bool topDown = dib.Height() < 0;
  for (int y = 0; y < p.height; ++y) {
    const uint8_t* row = dib.Adr() + size_t(topDown ? y : p.height - 1 - y) * dib.BPL();
    uint8_t* o = p.pixels.data() + size_t(y) * p.width * p.channels;
    if (p.channels == 1) {
      std::memcpy(o, row, size_t(p.width));
    } else {
      for (int x = 0; x < p.width; ++x) {
        o[3 * x] = row[3 * x + 2];
        o[3 * x + 1] = row[3 * x + 1];
        o[3 * x + 2] = row[3 * x];
      }
    }
  }
  return p;
}

inline Picture FromSection(plat::HSection h) {
  CDib d(h);
  Picture p = FromDib(d);
  return p;
}

// Runs a tool that writes PNM to its standard output.
inline bool ToolPnm(const std::vector<std::string>& argv, Picture* out) {
  std::vector<uint8_t> data;
  return testenv::RunTool(argv, &data) == 0 && ParsePnm(data, out);
}

// Largest difference of two pictures of equal shape; -1 when the shapes differ.
inline int MaxDiff(const Picture& a, const Picture& b) {
  if (a.width != b.width || a.height != b.height || a.channels != b.channels) return -1;
  int m = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) {
    const int d = a.pixels[i] > b.pixels[i] ? a.pixels[i] - b.pixels[i] : b.pixels[i] - a.pixels[i];
    if (d > m) m = d;
  }
  return m;
}

// A 24-bit test image with smooth gradients and some edges (fixed pattern).
inline void FillPattern(CDib& dib, int w, int h) {
  dib.Create(w, h, 24);
  for (int y = 0; y < h; ++y) {
    uint8_t* row = dib.Adr() + size_t(h - 1 - y) * dib.BPL();
    for (int x = 0; x < w; ++x) {
      row[3 * x] = uint8_t((x * 255) / (w > 1 ? w - 1 : 1));        // blue
      row[3 * x + 1] = uint8_t((y * 255) / (h > 1 ? h - 1 : 1));    // green
      row[3 * x + 2] = uint8_t(((x / 8 + y / 8) % 2) ? 200 : 40);   // red
    }
  }
}

inline std::string Corpus(const std::string& rel) { return testenv::CorpusDir() + "/" + rel; }

}  // namespace codectest
