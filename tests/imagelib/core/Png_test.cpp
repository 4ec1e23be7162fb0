/*
 * Checks the PNG codec against ImageMagick's decoding, against damaged files and against its own
 * round trips. ReadFacts pulls gamma, bit depth and background from a file's chunks, and Reference
 * applies them to ImageMagick's raw pixels to build the picture that CPng should produce. Blobs in
 * memory have one layout throughout: a 4-byte count in the machine's byte order, then the PNG
 * stream.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include <zlib.h>

#include "imagelib/core/Dib.h"
#include "imagelib/core/Png.h"
#include "platform/File.h"
#include "tests/imagelib/core/CodecTestSupport.h"
#include "tests/imagelib/core/CodecTestUtil.h"

using codectest::Corpus;
using codectest::Picture;

namespace {

uint32_t Be32(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]; }
uint32_t Be16(const uint8_t* p) { return (uint32_t(p[0]) << 8) | p[1]; }

// What the test needs of a PNG's chunks.
struct PngFacts {
  int depth = 0, type = 0;
  double gamma = 0;  // 0: no gAMA
  bool trns = false;
  bool bkgd = false;
  int bg[3] = {0, 0, 0};  // background red, green, blue in 8 bits, or 16 for 16-bit files
};

// Starts behind the 8-byte PNG signature and steps from chunk to chunk: 4 bytes of length, 4 of
// type, n of data and 4 of CRC, so 12 + n in all. A chunk that runs past the end of the data stops
// the walk, and the facts found so far are kept.
PngFacts ReadFacts(const std::vector<uint8_t>& d) {
  PngFacts f;
  std::vector<uint8_t> plte;
  std::vector<uint8_t> bkgd;
  size_t p = 8;
  while (p + 12 <= d.size()) {
    const uint32_t n = Be32(&d[p]);
    const std::string t(d.begin() + std::ptrdiff_t(p + 4), d.begin() + std::ptrdiff_t(p + 8));
    const uint8_t* c = &d[p + 8];
    if (p + 12 + n > d.size()) break;
    if (t == "IHDR") {
      f.depth = c[8];
      f.type = c[9];
    } else if (t == "gAMA") {
      f.gamma = Be32(c) / 100000.0;
    } else if (t == "tRNS") {
      f.trns = true;
    } else if (t == "PLTE") {
      plte.assign(c, c + n);
    } else if (t == "bKGD") {
      bkgd.assign(c, c + n);
    }
    p += 12 + n;
  }
  // The background is worked out after the walk because it needs depth and type from IHDR and, for
  // palette files, the PLTE colours.
  if (!bkgd.empty()) {
    f.bkgd = true;
    auto scale = [&](uint32_t v) -> int {
      if (f.depth == 16) return int(v);
      // Stretches a low-depth value to 0..255: at depth 2 the maximum is 3, so 1 becomes 1 * 255 /
      // 3 = 85.
      if (f.depth < 8 && f.type != 3) return int(v * 255 / ((1u << f.depth) - 1));
      return int(v);
    };
    if (f.type == 3) {
      const size_t i = bkgd[0];
      // For a palette file bKGD holds an index: 2 selects bytes 6, 7 and 8 of plte. An index
      // beyond the palette gives black.
      for (int k = 0; k < 3; ++k) f.bg[k] = 3 * i + 2 < plte.size() ? plte[3 * i + k] : 0;
    } else if (f.type == 0 || f.type == 4) {
      f.bg[0] = f.bg[1] = f.bg[2] = scale(Be16(&bkgd[0]));
    } else {
      for (int k = 0; k < 3; ++k) f.bg[k] = scale(Be16(&bkgd[2 * k]));
    }
  }
  return f;
}

// ImageMagick's 16-bit RGBA reading turned into what the codec promises:
// samples cut to 8 bits, alpha composited onto bKGD or dropped, gamma from
// the file's to 2.2.
bool Reference(const std::string& path, const PngFacts& f, int w, int h, Picture* out) {
  std::vector<uint8_t> raw;
  if (testenv::RunTool({testenv::tools::kMagick, path, "-set", "colorspace", "sRGB", "-depth", "16", "rgba:-"}, &raw) != 0) return false;
  if (raw.size() != size_t(w) * h * 8) return false;
  out->width = w;
  out->height = h;
  out->channels = 3;
  out->pixels.resize(size_t(w) * h * 3);
  // A file gamma of 1.0 gives an exponent of 1 / 2.2, about 0.4545, which lifts 128 to 186. At
  // 0.45455 the product with 2.2 is almost 1, within the 0.05 margin, and the samples stay as they
  // are.
  const double exponent = f.gamma > 0 ? 1.0 / (f.gamma * 2.2) : 1.0;
  const bool correct = f.gamma > 0 && std::fabs(f.gamma * 2.2 - 1.0) >= 0.05;
  // libpng's order: composite in the file's precision (16 bits, or 8 bits
  // rounded to an integer), then gamma, then 8 bits.
  const bool wide = f.depth == 16;
  const uint32_t top = wide ? 65535 : 255;
  auto le16 = [](const uint8_t* q) { return uint32_t(q[0]) | (uint32_t(q[1]) << 8); };
  for (size_t i = 0; i < size_t(w) * h; ++i) {
    const uint8_t* px = &raw[8 * i];
    // ImageMagick widens an 8-bit sample by repeating its byte, 0x80 to 0x8080, so the high byte
    // is the original value.
    const uint32_t a = wide ? le16(px + 6) : le16(px + 6) >> 8;
    for (int k = 0; k < 3; ++k) {
      uint32_t v = wide ? le16(px + 2 * k) : le16(px + 2 * k) >> 8;
      // Blends with rounding: v = 200, a = 128 over 100 gives (25600 + 12700 + 127) / 255 = 150.
      // With 16-bit samples the sum peaks at 65535 * 65535 + 32767, which still fits in 32 bits.
      if (f.bkgd) v = (v * a + uint32_t(f.bg[k]) * (top - a) + top / 2) / top;
      if (correct)
        out->pixels[3 * i + k] = uint8_t(std::floor(std::pow(double(v) / top, exponent) * 255 + 0.5));
      else
        out->pixels[3 * i + k] = uint8_t(wide ? v >> 8 : v);
    }
  }
  return true;
}

// Takes ownership of a blob from SavePNG_Mem: copies out the bytes behind the count, then frees
// the blob, so the pointer is dead afterwards. The blob must not be null.
std::vector<uint8_t> StreamOf(unsigned char* blob) {
  uint32_t n;
  std::memcpy(&n, blob, 4);
  std::vector<uint8_t> s(blob + 4, blob + 4 + n);
  std::free(blob);
  return s;
}

}  // namespace

TEST(Png, PngSuiteMatchesImageMagick) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick);
  int compared = 0;
  for (const std::string& f : testenv::ListFiles(Corpus("png/pngsuite"), {".png"})) {
    const std::string name = f.substr(f.rfind('/') + 1);
    // Names starting with x are the corrupt files, which DamagedFilesFailCleanly covers.
    if (name[0] == 'x') continue;
    SCOPED_TRACE(name);
    CPng png;
    plat::HSection s = png.LoadPNG(f.c_str());
    ASSERT_NE(s, nullptr);
    CDib d(s);
    ASSERT_EQ(d.Bits(), 24);
    ASSERT_GT(d.Height(), 0);
    const PngFacts facts = ReadFacts(testenv::ReadBytes(f));
    Picture ref;
    ASSERT_TRUE(Reference(f, facts, d.Width(), d.Lines(), &ref));
    // libpng corrects 16-bit samples through tables of limited precision.
    const bool gammaApplies = facts.gamma > 0 && std::fabs(facts.gamma * 2.2 - 1.0) >= 0.05;
    const int tolerance = facts.depth == 16 && gammaApplies ? 2 : 0;
    EXPECT_LE(codectest::MaxDiff(codectest::FromDib(d), ref), tolerance);
    ++compared;
  }
  // Keeps the test from passing on an empty or shrunken corpus.
  EXPECT_GT(compared, 100);
}

TEST(Png, DamagedFilesFailCleanly) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick);
  for (const std::string& f : testenv::ListFiles(Corpus("png"), {".png"})) {
    const std::string name = f.substr(f.rfind('/') + 1);
    const bool corrupt = f.find("/pngsuite/x") != std::string::npos;
    if (!corrupt && f.find("/broken/") == std::string::npos) continue;
    SCOPED_TRACE(f);
    CPng png;
    plat::HSection s = png.LoadPNG(f.c_str());
    if (corrupt) {
      EXPECT_EQ(s, nullptr);
    }
    if (s) plat::DeleteSection(s);
    int w = -1, h = -1;
    // A failed GetSize must leave w untouched, hence the -1 set beforehand.
    if (!png.GetSize(f.c_str(), w, h)) {
      EXPECT_EQ(w, -1);
    }
    codectest::CheckDamagedFile(f);
    const std::vector<uint8_t> bytes = testenv::ReadBytes(f);
    std::vector<uint8_t> blob(4 + bytes.size());
    const uint32_t n = uint32_t(bytes.size());
    std::memcpy(blob.data(), &n, 4);
    std::memcpy(blob.data() + 4, bytes.data(), n);
    s = png.LoadPNG_Mem(blob.data());
    if (corrupt) {
      EXPECT_EQ(s, nullptr);
    }
    if (s) plat::DeleteSection(s);
  }
}

TEST(Png, ResolutionAndBlobs) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick);
  const std::string dir = testenv::TempDir();
  CDib dib;
  codectest::FillPattern(dib, 37, 21);
  CPng png;
  png.m_DpiX = 96;
  png.m_DpiY = 300;
  unsigned char* blob = png.SavePNG_Mem(dib);
  ASSERT_NE(blob, nullptr);
  std::vector<uint8_t> s = StreamOf(blob);
  // pHYs: 96 dpi -> 3780 per metre, 300 -> 11811.
  const uint8_t phys[] = {'p', 'H', 'Y', 's', 0, 0, 0x0E, 0xC4, 0, 0, 0x2E, 0x23, 1};
  auto at = std::search(s.begin(), s.end(), phys, phys + sizeof(phys));
  ASSERT_NE(at, s.end());

  // Round trip through a blob and a file; the pixels are exact.
  std::vector<uint8_t> b(4 + s.size());
  const uint32_t n = uint32_t(s.size());
  std::memcpy(b.data(), &n, 4);
  std::memcpy(b.data() + 4, s.data(), n);
  CPng reader;
  CDib back(reader.LoadPNG_Mem(b.data()));
  EXPECT_TRUE(codectest::FromDib(back).pixels == codectest::FromDib(dib).pixels);
  EXPECT_EQ(reader.m_DpiX, 96);
  EXPECT_EQ(reader.m_DpiY, 300);
  // A count 10 bytes short of the data fails.
  const uint32_t shorter = n - 10;
  std::memcpy(b.data(), &shorter, 4);
  EXPECT_EQ(reader.LoadPNG_Mem(b.data()), nullptr);

  // Unit "unknown": no resolution.
  std::vector<uint8_t> u = s;
  const size_t unit = size_t(at - s.begin()) + 12;
  u[unit] = 0;
  // A PNG chunk's CRC covers type and data but not the length: 4 + 9 = 13 bytes, starting at
  // "pHYs". Without the new CRC the edited chunk would count as damaged.
  const uLong crc = crc32(0, u.data() + unit - 12, 13);
  for (int k = 0; k < 4; ++k) u[unit + 1 + size_t(k)] = uint8_t(crc >> (24 - 8 * k));
  testenv::WriteBytes(dir + "/unknown.png", u);
  CDib d;
  ASSERT_EQ(d.LoadFile((dir + "/unknown.png").c_str()), 1);
  EXPECT_EQ(d.m_DpiX, 0);
  EXPECT_EQ(d.m_DpiY, 0);

  // 0 x 0 dpi still writes pHYs; ImageMagick reads the file as we wrote it.
  dib.m_DpiX = dib.m_DpiY = 0;
  ASSERT_EQ(dib.SaveFile((dir + "/zero.png").c_str()), 1);
  s = testenv::ReadBytes(dir + "/zero.png");
  const uint8_t zero[] = {'p', 'H', 'Y', 's', 0, 0, 0, 0, 0, 0, 0, 0, 1};
  EXPECT_NE(std::search(s.begin(), s.end(), zero, zero + sizeof(zero)), s.end());
  Picture ref;
  ASSERT_TRUE(codectest::ToolPnm({testenv::tools::kMagick, dir + "/zero.png", "ppm:-"}, &ref));
  EXPECT_EQ(codectest::MaxDiff(ref, codectest::FromDib(dib)), 0);
  int w = 0, h = 0;
  EXPECT_EQ(CPng().GetSize((dir + "/zero.png").c_str(), w, h), 1);
  EXPECT_EQ(w, 37);
  EXPECT_EQ(h, 21);

  // Only 24-bit sections are written.
  CDib grey;
  grey.CreateGray(8, 8);
  EXPECT_EQ(png.SavePNG(grey, (dir + "/grey.png").c_str()), 0);
  EXPECT_EQ(png.SavePNG_Mem(grey), nullptr);
  // Reading back nothing shows that the refused save put no bytes at the target.
  EXPECT_TRUE(testenv::ReadBytes(dir + "/grey.png").empty());
}
