#pragma once
// Helpers of the codec tests: pixels of sections in picture order, small
// synthetic images.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "imagelib/core/Dib.h"
#include "platform/SectionStore.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestPictures.h"

namespace codectest {

using testenv::MaxDiff;
using testenv::ParsePnm;
using testenv::Picture;
using testenv::ToolPnm;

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
