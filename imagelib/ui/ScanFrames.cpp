/*
 * Collects the raw rows of a scan and converts them to a bottom-up image. Begin checks a layout
 * and opens a frame, Append adds bytes to the newest frame, and Build reads them all without
 * changing them. The checks in Begin are what let Build index rows without testing each access.
 * Build takes its path from the first frame's format, and the number of complete rows received
 * decides the height.
 */
#include "imagelib/ui/ScanFrames.h"

#include <algorithm>
#include <cstring>

#include "imagelib/core/Dib.h"

namespace {

enum { kGray = 0, kRgb = 1, kRed = 2, kGreen = 3, kBlue = 4 };

// Sample i of a row of the given depth, as 8 bits.
inline uint8_t Sample(const uint8_t* row, int i, int depth) {
  if (depth == 8) return row[i];
  if (depth == 16) {
    uint16_t v;
    std::memcpy(&v, row + 2 * i, 2);  // host byte order
    // The high byte is kept: 0xABCD becomes 0xAB.
    return uint8_t(v >> 8);
  }
  // The leftmost pixel is the highest bit: sample 10 is bit 5 of byte 1.
  return ((row[i >> 3] >> (7 - (i & 7))) & 1) ? 255 : 0;
}

int Lines(const CScanFrames::Layout& l, size_t bytes) {
  // An incomplete last row is dropped: 1000 bytes at 300 per line give 3 lines. The reported count
  // can only lower this, and a negative one is ignored.
  const int got = int(bytes / size_t(l.bytesPerLine));
  return l.lines >= 0 && l.lines < got ? l.lines : got;
}

}  // namespace

bool CScanFrames::Begin(const Layout& l) {
  if (l.format < kGray || l.format > kBlue) return false;
  if (l.depth != 1 && l.depth != 8 && l.depth != 16) return false;
  // A positive bytesPerLine is also needed by Lines, which divides by it.
  if (l.pixelsPerLine <= 0 || l.pixelsPerLine > 65535 || l.bytesPerLine <= 0) return false;
  const int channels = l.format == kRgb ? 3 : 1;
  // Each row must hold all its samples, and padding is allowed: 100 RGB pixels at 8 bits need at
  // least 300 bytes. The 64-bit products can't overflow.
  if (int64_t(l.bytesPerLine) * 8 < int64_t(l.pixelsPerLine) * channels * l.depth) return false;
  // A single-frame scan has one frame; separate colour frames belong together.
  if (!m_Frames.empty()) {
    const Layout& f = m_Frames.front().layout;
    // A further frame is taken only if both it and the first are single colours with equal width
    // and depth. Line counts and row lengths may differ.
    if (f.format < kRed || l.format < kRed || f.pixelsPerLine != l.pixelsPerLine || f.depth != l.depth) return false;
  }
  Frame fr;
  fr.layout = l;
  if (l.lines > 0) fr.bytes.reserve(size_t(l.lines) * size_t(l.bytesPerLine));
  m_Frames.push_back(std::move(fr));
  return true;
}

void CScanFrames::Append(const uint8_t* data, size_t n) {
  // Bytes that arrive before any successful Begin are dropped.
  if (!m_Frames.empty() && n) m_Frames.back().bytes.insert(m_Frames.back().bytes.end(), data, data + n);
}

std::unique_ptr<CDib> CScanFrames::Build(int dpi) const {
  if (m_Frames.empty()) return nullptr;
  const Layout& l = m_Frames.front().layout;
  const int w = l.pixelsPerLine;
  int h = Lines(l, m_Frames.front().bytes.size());
  auto dib = std::make_unique<CDib>();
  bool made = false;

  if (l.format == kGray && l.depth == 1) {
    const plat::RgbQuad bw[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    made = h > 0 && dib->Create(w, h, 1, bw);
    if (made) {
      // Set bits are black on the device, index 1 is white in the image.
      const size_t n = size_t(w + 7) / 8;
      for (int y = 0; y < h; ++y) {
        const uint8_t* src = m_Frames.front().bytes.data() + size_t(y) * size_t(l.bytesPerLine);
        // Image rows run from bottom to top, so scan row 0 goes to row h - 1. Source and target
        // rows have their own lengths, so each is addressed separately.
        uint8_t* dst = dib->Adr() + size_t(h - 1 - y) * size_t(dib->BPL());
        // Whole bytes are inverted, including the unused bits at the end: a width of 10 takes 2
        // bytes.
        for (size_t i = 0; i < n; ++i) dst[i] = uint8_t(~src[i]);
      }
    }
  } else if (l.format == kGray) {
    made = h > 0 && dib->CreateGray(w, h);
    for (int y = 0; made && y < h; ++y) {
      const uint8_t* src = m_Frames.front().bytes.data() + size_t(y) * size_t(l.bytesPerLine);
      uint8_t* dst = dib->Adr() + size_t(h - 1 - y) * size_t(dib->BPL());
      if (l.depth == 8)
        std::memcpy(dst, src, size_t(w));
      else
        for (int x = 0; x < w; ++x) dst[x] = Sample(src, x, l.depth);
    }
  } else if (l.format == kRgb) {
    made = h > 0 && dib->Create(w, h, 24);
    for (int y = 0; made && y < h; ++y) {
      const uint8_t* src = m_Frames.front().bytes.data() + size_t(y) * size_t(l.bytesPerLine);
      uint8_t* dst = dib->Adr() + size_t(h - 1 - y) * size_t(dib->BPL());
      if (l.depth == 8) {
        for (int x = 0; x < w; ++x, src += 3, dst += 3) {
          // The image stores blue, green, red, while the scan delivers red, green, blue.
          dst[0] = src[2];
          dst[1] = src[1];
          dst[2] = src[0];
        }
      } else {
        for (int x = 0; x < w; ++x, dst += 3) {
          // Samples are counted along the row, three to a pixel: pixel 2 has red at 6, green at 7
          // and blue at 8.
          dst[0] = Sample(src, 3 * x + 2, l.depth);
          dst[1] = Sample(src, 3 * x + 1, l.depth);
          dst[2] = Sample(src, 3 * x, l.depth);
        }
      }
    }
  } else {
    // Separate red, green and blue frames: each fills its own channel.
    for (const Frame& f : m_Frames) h = std::min(h, Lines(f.layout, f.bytes.size()));
    // All three frames are needed, and h is by now the shortest one's line count, so no frame is
    // read past its end.
    made = m_Frames.size() == 3 && h > 0 && dib->Create(w, h, 24);
    for (const Frame& f : m_Frames) {
      if (!made) break;
      // Offset of the channel inside a pixel: red 2, green 1, blue 0. The frames may therefore
      // come in any order.
      const int c = f.layout.format == kRed ? 2 : f.layout.format == kGreen ? 1 : 0;
      for (int y = 0; y < h; ++y) {
        const uint8_t* src = f.bytes.data() + size_t(y) * size_t(f.layout.bytesPerLine);
        uint8_t* dst = dib->Adr() + size_t(h - 1 - y) * size_t(dib->BPL()) + c;
        for (int x = 0; x < w; ++x, dst += 3) *dst = Sample(src, x, f.layout.depth);
      }
    }
  }
  if (!made) return nullptr;
  dib->m_DpiX = dpi;
  dib->m_DpiY = dpi;
  return dib;
}
