#pragma once
// The AVI tests' oracles: ffprobe's view of a file's video stream and
// ffmpeg's decoding of its frames as top-down BGR rows; test pictures.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "imagelib/core/Dib.h"
#include "tests/support/TestEnv.h"

namespace avitest {

// ffprobe -show_streams -count_frames of the first video stream: key=value.
inline std::map<std::string, std::string> Probe(const std::string& file) {
  std::vector<uint8_t> out;
  std::map<std::string, std::string> values;
  if (testenv::RunTool({"ffprobe", "-v", "error", "-select_streams", "v:0", "-count_frames", "-show_streams", "-of",
                        "default=noprint_wrappers=1", file},
                       &out) != 0)
    return values;
  std::istringstream lines(std::string(out.begin(), out.end()));
  for (std::string line; std::getline(lines, line);) {
    const size_t eq = line.find('=');
    if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return values;
}

// Frames first .. first + count - 1 decoded by ffmpeg as BGR24.
inline std::vector<uint8_t> DecodeFrames(const std::string& file, int first, int count) {
  std::vector<uint8_t> out;
  const std::string select = "select=between(n\\," + std::to_string(first) + "\\," + std::to_string(first + count - 1) + ")";
  testenv::RunTool({"ffmpeg", "-v", "error", "-i", file, "-vf", select, "-vsync", "0", "-f", "rawvideo", "-pix_fmt",
                    "bgr24", "-"},
                   &out);
  return out;
}

// Top-down BGR rows of the rectangle (x, y, w, h) of a 24-bit image.
inline std::vector<uint8_t> Crop(const CDib& dib, int x, int y, int w, int h) {
  std::vector<uint8_t> out;
  for (int r = y; r < y + h; ++r) {
    const int row = dib.Height() > 0 ? dib.Lines() - 1 - r : r;
    const uint8_t* p = dib.Adr() + size_t(row) * size_t(dib.BPL()) + size_t(x) * 3;
    out.insert(out.end(), p, p + size_t(w) * 3);
  }
  return out;
}

// A 24-bit picture whose colour is constant over cells of cw x ch pixels
// and differs clearly between neighbouring cells (fixed formula, no seed).
// Red never has the 5-bit level 1 (8..15): Microsoft Video 1 cannot fill a
// block with such a colour (those codes mean "skip"), so its encoder takes
// another red there.
inline CDib CellPicture(int w, int h, int cw, int ch) {
  CDib dib(w, h, 24);
  for (int y = 0; y < h; ++y) {
    uint8_t* p = dib.Adr() + size_t(dib.Height() > 0 ? h - 1 - y : y) * size_t(dib.BPL());
    for (int x = 0; x < w; ++x, p += 3) {
      const unsigned c = unsigned(x / cw) * 7919u + unsigned(y / ch) * 104729u;
      p[0] = uint8_t(c * 37 % 251);
      p[1] = uint8_t(c * 91 % 241);
      p[2] = uint8_t(c * 53 % 239);
      if (p[2] >= 8 && p[2] < 16) p[2] = uint8_t(p[2] + 8);
    }
  }
  return dib;
}

// Largest channel difference; -1 for a size mismatch.
inline int MaxChannelDiff(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size()) return -1;
  int m = 0;
  for (size_t i = 0; i < a.size(); ++i) m = std::max(m, std::abs(int(a[i]) - int(b[i])));
  return m;
}

}  // namespace avitest
