#pragma once
// Helpers of the TIFF and JPEG 2000 codec tests: the corpus manifest, the
// pixels of a loaded image, and ImageMagick's decoding as an oracle.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "imagelib/core/Dib.h"
#include "tests/support/TestEnv.h"

namespace codectest {

struct ManifestRow {
  int width = 0;
  int height = 0;
  std::string channels;
  int depth = 0;
  std::string read;  // yes, partial, no
};

// The manifest rows below one corpus folder, keyed by path relative to the corpus.
inline std::map<std::string, ManifestRow> Manifest(const std::string& prefix) {
  std::map<std::string, ManifestRow> rows;
  std::ifstream in(testenv::CorpusDir() + "/manifest.tsv");
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::stringstream ss(line);
    for (std::string cell; std::getline(ss, cell, '\t');) f.push_back(cell);
    if (f.size() < 6 || f[0].rfind(prefix, 0) != 0) continue;
    ManifestRow r;
    r.width = f[1].empty() ? 0 : std::stoi(f[1]);
    r.height = f[2].empty() ? 0 : std::stoi(f[2]);
    r.channels = f[3];
    r.depth = f[4].empty() ? 0 : std::stoi(f[4]);
    r.read = f[5];
    rows[f[0]] = r;
  }
  return rows;
}

// The picture as red, green, blue bytes, top row first (8 or 24 bits).
inline std::vector<uint8_t> RgbTopDown(const CDib& d) {
  std::vector<uint8_t> out;
  plat::RgbQuad pal[256] = {};
  if (d.Bits() == 8) d.ReadPalette(pal);
  for (int y = 0; y < d.Lines(); ++y) {
    const uint8_t* row = d.Adr() + size_t(d.Height() > 0 ? d.Lines() - 1 - y : y) * d.BPL();
    for (int x = 0; x < d.Width(); ++x) {
      if (d.Bits() == 24) {
        out.insert(out.end(), {row[3 * x + 2], row[3 * x + 1], row[3 * x]});
      } else {
        const plat::RgbQuad q = pal[row[x]];
        out.insert(out.end(), {q.red, q.green, q.blue});
      }
    }
  }
  return out;
}

// ImageMagick's decoding of the first frame as 8-bit RGB; empty on failure.
inline std::vector<uint8_t> MagickRgb(const std::string& path) {
  std::vector<uint8_t> out;
  if (testenv::RunTool({"convert-im6.q16", path + "[0]", "-depth", "8", "rgb:-"}, &out) != 0) out.clear();
  return out;
}

// opj_decompress's decoding as 8-bit RGB (grey expanded, deeper samples
// rounded to 8 bits); empty on failure.
inline std::vector<uint8_t> OpjRgb(const std::string& path, int& w, int& h) {
  const std::string pnm = testenv::TempDir() + "/opj_oracle.pnm";
  std::remove(pnm.c_str());
  if (testenv::RunTool({"opj_decompress", "-quiet", "-i", path, "-o", pnm}) != 0) return {};
  const std::vector<uint8_t> b = testenv::ReadBytes(pnm);
  size_t i = 2;
  auto token = [&]() {
    for (;;) {
      while (i < b.size() && std::isspace(b[i])) ++i;
      if (i < b.size() && b[i] == '#') {
        while (i < b.size() && b[i] != '\n') ++i;
        continue;
      }
      break;
    }
    long v = 0;
    while (i < b.size() && std::isdigit(b[i])) v = v * 10 + (b[i++] - '0');
    return v;
  };
  if (b.size() < 2 || b[0] != 'P' || (b[1] != '5' && b[1] != '6')) return {};
  const int channels = b[1] == '6' ? 3 : 1;
  w = int(token());
  h = int(token());
  const long maxv = token();
  ++i;
  const size_t bytes = maxv > 255 ? 2 : 1;
  const size_t n = size_t(w) * size_t(h) * channels;
  if (maxv <= 0 || b.size() < i + n * bytes) return {};
  std::vector<uint8_t> out;
  for (size_t k = 0; k < n; ++k) {
    const long v = bytes == 2 ? (b[i + 2 * k] << 8) | b[i + 2 * k + 1] : b[i + k];
    const uint8_t v8 = uint8_t((v * 255 + maxv / 2) / maxv);
    out.insert(out.end(), channels == 1 ? 3 : 1, v8);
  }
  return out;
}

inline int MaxDiff(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size()) return 256;
  int m = 0;
  for (size_t i = 0; i < a.size(); ++i) m = std::max(m, std::abs(int(a[i]) - int(b[i])));
  return m;
}

}  // namespace codectest
