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
#include "platform/SectionStore.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestPictures.h"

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

// The picture as red, green, blue bytes, top row first (any depth, through
// the section's own pixel reader).
inline std::vector<uint8_t> RgbTopDown(const CDib& d) {
  std::vector<uint8_t> out;
  out.reserve(size_t(d.Width()) * size_t(d.Lines()) * 3);
  for (int y = 0; y < d.Lines(); ++y)
    for (int x = 0; x < d.Width(); ++x) {
      const plat::ColorRef c = plat::SectionPixel(d.m_hBitmap, x, y);
      out.insert(out.end(), {plat::RedOf(c), plat::GreenOf(c), plat::BlueOf(c)});
    }
  return out;
}

// ImageMagick's decoding of the first frame as 8-bit RGB; empty on failure.
inline std::vector<uint8_t> MagickRgb(const std::string& path) {
  std::vector<uint8_t> out;
  if (testenv::RunTool({testenv::tools::kMagick, path + "[0]", "-depth", "8", "rgb:-"}, &out) != 0) out.clear();
  return out;
}

// opj_decompress's decoding as 8-bit RGB (grey expanded, deeper samples
// rounded to 8 bits); empty on failure.
inline std::vector<uint8_t> OpjRgb(const std::string& path, int& w, int& h) {
  const std::string pnm = testenv::TempDir() + "/opj_oracle.pnm";
  std::remove(pnm.c_str());
  if (testenv::RunTool({testenv::tools::kOpjDecompress, "-quiet", "-i", path, "-o", pnm}) != 0) return {};
  testenv::Picture p;
  if (!testenv::ParsePnm(testenv::ReadBytes(pnm), &p)) return {};
  w = p.width;
  h = p.height;
  if (p.channels == 3) return p.pixels;
  std::vector<uint8_t> out;
  for (uint8_t v : p.pixels) out.insert(out.end(), 3, v);
  return out;
}

using testenv::MaxDiff;

}  // namespace codectest

namespace codectest {

// The rule of the damaged and questionable file sweeps: loading never
// crashes; a file that loads has the size GetSize reports and, where
// ImageMagick decodes it too (the manifest's "yes"), ImageMagick's pixels
// within tolerance (unless comparePixels is false). Returns whether the file
// loaded.
inline bool CheckDamagedFile(const std::string& path, int tolerance = 0, bool comparePixels = true) {
  static const std::map<std::string, ManifestRow> manifest = Manifest("");
  SCOPED_TRACE(path);
  CDib d;
  if (!d.LoadFile(path.c_str())) {
    EXPECT_EQ(d.m_hBitmap, nullptr);
    return false;
  }
  int w = -1, h = -1;
  EXPECT_EQ(CDib::GetSize(path.c_str(), w, h), 1);
  EXPECT_EQ(w, d.Width());
  EXPECT_EQ(h, d.Lines());
  const std::string root = testenv::CorpusDir() + "/";
  const auto row = path.rfind(root, 0) == 0 ? manifest.find(path.substr(root.size())) : manifest.end();
  const std::vector<uint8_t> ours = RgbTopDown(d);  // every pixel readable
  if (comparePixels && row != manifest.end() && row->second.read == "yes") {
    EXPECT_LE(MaxDiff(ours, MagickRgb(path)), tolerance);
  }
  return true;
}

}  // namespace codectest
