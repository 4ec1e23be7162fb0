#pragma once
// The frames of one scan (one RGB or grey frame, or separate red, green and
// blue frames) gathered as they are read, then turned into a bottom-up CDib:
// RGB as 24 bits, grey as 8 bits with a grey palette, line art as 1 bit
// (black 0, white 1), 16-bit samples cut to their high 8 bits.
#include <cstdint>
#include <memory>
#include <vector>

class CDib;

class CScanFrames {
 public:
  // The layout of one frame as the device reports it.
  struct Layout {
    int format = 0;  // SANE frame kind: 0 grey, 1 RGB, 2 red, 3 green, 4 blue
    int bytesPerLine = 0;
    int pixelsPerLine = 0;
    int lines = -1;  // -1 = unknown until the frame ends
    int depth = 8;
  };

  // Starts a frame; false for a layout that can't be taken.
  bool Begin(const Layout& layout);
  // Bytes of the current frame.
  void Append(const uint8_t* data, size_t n);
  // The gathered frames as an image with the given resolution; empty when
  // they don't make one.
  std::unique_ptr<CDib> Build(int dpi) const;

 private:
  struct Frame {
    Layout layout;
    std::vector<uint8_t> bytes;
  };
  std::vector<Frame> m_Frames;
};
