/*
 * Checks the JPEG 2000 codec from two sides. Hand-built JP2 boxes are written to a scratch file
 * and given to the size probe, which has to walk them without decoding. A synthetic gradient is
 * then saved and reloaded at several qualities and reductions, and corpus files are loaded and
 * compared with the manifest and an outside decoder. Pictures are brought to top-down RGB before
 * their pixels are compared.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "imagelib/core/Dib.h"
#include "imagelib/core/Jpeg2K.h"
#include "platform/File.h"
#include "platform/SectionStore.h"
#include "tests/imagelib/core/CodecTestUtil.h"

namespace {

// The big-endian length counts its own 8 header bytes: the 14 bytes of an ihdr give 22. `type`
// must have at least four characters.
std::vector<uint8_t> Box(const char* type, const std::vector<uint8_t>& contents) {
  const uint32_t n = uint32_t(contents.size() + 8);
  std::vector<uint8_t> b = {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
  b.insert(b.end(), type, type + 4);
  b.insert(b.end(), contents.begin(), contents.end());
  return b;
}

std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Itself a box: length 12, type "jP" and two spaces, then four fixed bytes.
const std::vector<uint8_t> kSignature = {0, 0, 0, 12, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};
const std::vector<uint8_t> kFtyp = Box("ftyp", {'j', 'p', '2', ' ', 0, 0, 0, 0, 'j', 'p', '2', ' '});
// ihdr: height 480, width 640, 3 components, 8 bits.
const std::vector<uint8_t> kIhdr = Box("ihdr", {0, 0, 1, 0xE0, 0, 0, 2, 0x80, 0, 3, 7, 7, 0, 0});

// Each call overwrites the same probe file. w and h go straight to GetSize, so a caller can see
// whether a failed probe touched them.
int SizeOf(const std::vector<uint8_t>& bytes, int& w, int& h) {
  const std::string path = testenv::TempDir() + "/probe.jp2";
  EXPECT_TRUE(testenv::WriteBytes(path, bytes));
  return CJpeg2K::GetSize(path.c_str(), w, h);
}

// Rows are stepped by BPL, since a row may be padded. The third channel wraps past 255: at 64 x 40
// the last pixel has (63 + 39) * 3 = 306, stored as 50.
CDib Gradient(int w, int h) {
  CDib d(w, h, 24);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = d.Adr() + y * d.BPL() + 3 * x;
      p[0] = uint8_t(x * 255 / w);
      p[1] = uint8_t(y * 255 / h);
      p[2] = uint8_t((x + y) * 3);
    }
  return d;
}

using testenv::Psnr;

}  // namespace

TEST(Jpeg2K, SizeProbeWalksTheBoxes) {
  int w = 0, h = 0;
  ASSERT_EQ(SizeOf(Cat({kSignature, kFtyp, Box("jp2h", kIhdr)}), w, h), 1);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  // Other boxes before the header, a 64-bit length, and ihdr outside jp2h.
  std::vector<uint8_t> xl = {0, 0, 0, 1, 'x', 'm', 'l', ' ', 0, 0, 0, 0, 0, 0, 0, 20, 1, 2, 3, 4};
  // Cleared so that the first probe's result can't satisfy the next check. In xl a length of 1
  // means that the real one follows in 8 bytes: 20 = 8 + 8 + 4 of contents.
  w = h = 0;
  ASSERT_EQ(SizeOf(Cat({kSignature, kFtyp, Box("uuid", {1, 2, 3}), xl, kIhdr}), w, h), 1);
  EXPECT_EQ(w, 640);

  // Each entry breaks one rule. The box past the end claims 0x1000 bytes, and a length of 4 can't
  // even cover the 8-byte header, so a walker trusting it would land inside that header.
  struct Bad {
    const char* what;
    std::vector<uint8_t> bytes;
  } bad[] = {
      {"no signature", Cat({kFtyp, Box("jp2h", kIhdr)})},
      {"no ftyp", Cat({kSignature, Box("jp2h", kIhdr)})},
      {"no ihdr", Cat({kSignature, kFtyp, Box("jp2c", {0xFF, 0x4F})})},
      {"box past the end", Cat({kSignature, kFtyp, {0, 0, 0x10, 0, 'j', 'p', '2', 'h'}, kIhdr})},
      {"length below the header", Cat({kSignature, kFtyp, {0, 0, 0, 4, 'f', 'r', 'e', 'e'}, kIhdr})},
      {"ihdr cut short", Cat({kSignature, kFtyp, Box("ihdr", {0, 0, 1})})},
      {"zero width", Cat({kSignature, kFtyp, Box("ihdr", {0, 0, 1, 0, 0, 0, 0, 0, 0, 3, 7, 7, 0, 0})})},
      {"code stream", {0xFF, 0x4F, 0xFF, 0x51, 0, 0x29, 0, 0, 0, 0, 0, 0x10, 0, 0}},
  };
  for (const Bad& b : bad) {
    // A value no probe would report: w must still hold it after a failure.
    w = h = -7;
    EXPECT_EQ(SizeOf(b.bytes, w, h), 0) << b.what;
    EXPECT_EQ(w, -7) << b.what;
  }
}

TEST(Jpeg2K, SaveAndLoadBothFormats) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kOpjDecompress);
  CDib src = Gradient(37, 23);
  CJpeg2K j;
  const std::string jp2 = testenv::TempDir() + "/q75.jp2";
  // The file extension picks the format: .jp2 gives boxes, .jpc a bare code stream.
  ASSERT_EQ(j.SaveJP2(src, jp2.c_str(), 75), 1);
  int w = 0, h = 0;
  ASSERT_EQ(CJpeg2K::GetSize(jp2.c_str(), w, h), 1);
  EXPECT_EQ(w, 37);
  EXPECT_EQ(h, 23);
  CDib back(j.LoadJP2(jp2.c_str()));
  ASSERT_EQ(back.Bits(), 24);
  EXPECT_GT(back.Height(), 0);  // bottom-up
  const auto want = codectest::RgbTopDown(src);
  // With a peak of 255, 40 dB allows a mean squared error of about 6.5.
  EXPECT_GT(Psnr(codectest::RgbTopDown(back), want), 40.0);

  int ow = 0, oh = 0;
  // A second decoder reads the file too, so an error shared by our writer and reader can't cancel
  // out.
  const auto opj = codectest::OpjRgb(jp2, ow, oh);
  EXPECT_EQ(ow, 37);
  EXPECT_EQ(oh, 23);
  EXPECT_GT(Psnr(opj, want), 40.0);

  // A code stream; the lowest quality still decodes; 100 is lossless.
  const std::string jpc = testenv::TempDir() + "/q0.jpc";
  ASSERT_EQ(j.SaveJP2(src, jpc.c_str(), 0), 1);
  // The probe reads boxes, which a bare code stream lacks, so it reports failure although LoadJP2
  // can read the file.
  EXPECT_EQ(CJpeg2K::GetSize(jpc.c_str(), w, h), 0);
  CDib coarse(j.LoadJP2(jpc.c_str()));
  EXPECT_EQ(coarse.Width(), 37);
  const std::string lossless = testenv::TempDir() + "/q100.jp2";
  ASSERT_EQ(j.SaveJP2(src, lossless.c_str(), 100), 1);
  CDib exact(j.LoadJP2(lossless.c_str()));
  EXPECT_EQ(codectest::RgbTopDown(exact), want);

  // Any depth is accepted; unknown formats are refused.
  CDib grey;
  grey.CreateGray(8, 8);
  plat::BmpInfo info{};
  info.header = {40, 8, 8, 1, 24, 0, 0, 0, 0, 0, 0};
  std::vector<uint8_t> rows(8 * 24);
  // Saving grey is only demanded where the platform can deliver the 8 rows as 24-bit pixels, 24
  // bytes a row.
  if (plat::GetSectionBits(grey, 0, 8, rows.data(), rows.size(), &info) == 8) {  // depth conversion
    EXPECT_EQ(j.SaveJP2(grey, (testenv::TempDir() + "/grey.jp2").c_str(), 50), 1);
  }
  EXPECT_EQ(j.SaveJP2(src, (testenv::TempDir() + "/x.j2x").c_str(), 50), 0);
  EXPECT_EQ(j.SaveJP2(src, (testenv::TempDir() + "/x").c_str(), 50), 0);
  // The extension is fine here; the directory doesn't exist.
  EXPECT_EQ(j.SaveJP2(src, (testenv::TempDir() + "/no/dir/x.jp2").c_str(), 50), 0);
}

TEST(Jpeg2K, ReducedResolution) {
  CDib src = Gradient(64, 40);
  CJpeg2K j;
  const std::string path = testenv::TempDir() + "/reduce.jp2";
  ASSERT_EQ(j.SaveJP2(src, path.c_str(), 50), 1);
  for (int r : {1, 2, 3}) {
    CDib d(j.LoadJP2(path.c_str(), r));
    // Each level halves the sides, rounding up: at r = 3, 64 x 40 becomes 8 x 5.
    EXPECT_EQ(d.Width(), (64 + (1 << r) - 1) >> r) << r;
    EXPECT_EQ(d.Lines(), (40 + (1 << r) - 1) >> r) << r;
  }
  // More levels than the stream has: the coarsest it holds.
  CDib tiny(j.LoadJP2(path.c_str(), 30));
  EXPECT_GT(tiny.Width(), 0);
  // Three levels already give 8, so a smaller width shows that the load went further down.
  EXPECT_LT(tiny.Width(), 8);
}

TEST(Jpeg2K, CorpusSizesAndPixels) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL(testenv::tools::kOpjDecompress, testenv::tools::kMagick);
  const std::string root = testenv::CorpusDir() + "/";
  const auto manifest = codectest::Manifest("jp2/");
  // Subsampled components: ImageMagick divides the component grid by the
  // subsampling once more; opj_decompress and this codec give the grid, so
  // opj_decompress is the oracle there and ImageMagick elsewhere (it offsets
  // signed samples as we do; opj_decompress's PNM writer doesn't).
  const std::set<std::string> subsampled = {"jp2/conformance/p0_02.j2k", "jp2/conformance/p0_10.j2k",
                                            "jp2/conformance/subsampling_2.jp2", "jp2/misc/pillow/00r0_gray_l.jp2"};
  // Checked against minimums at the end, so that a run which skips nearly everything can't pass.
  int sized = 0, loaded = 0, compared = 0;
  for (const auto& [rel, row] : manifest) {
    if (rel.rfind("jp2/broken/", 0) == 0 || row.read != "yes") continue;
    const std::string path = root + rel;
    const bool grid = subsampled.count(rel) == 0;
    int w = 0, h = 0;
    if (CJpeg2K::GetSize(path.c_str(), w, h)) {
      if (grid) {
        EXPECT_EQ(w, row.width) << rel;
        EXPECT_EQ(h, row.height) << rel;
      }
      ++sized;
    } else {
      EXPECT_NE(plat::FileExtension(rel), ".jp2") << rel;  // only code streams lack the boxes
    }
    CJpeg2K j;
    CDib d(j.LoadJP2(path.c_str()));
    // Plain files must load and match in pixels; other colour files may fail, and if they load
    // only their size is checked.
    const bool plain = row.channels == "srgb" && rel.find("jpx") == std::string::npos;
    if (row.channels == "gray") {
      EXPECT_FALSE(d.m_hBitmap) << "grey files fail: " << rel;
      continue;
    }
    if (!d.m_hBitmap) {
      EXPECT_FALSE(plain) << "not loaded: " << rel;
      continue;
    }
    ++loaded;
    if (grid) {
      EXPECT_EQ(d.Width(), row.width) << rel;
      EXPECT_EQ(d.Lines(), row.height) << rel;
    }
    if (!plain) continue;
    EXPECT_EQ(d.Bits(), 24) << rel;
    // Preset to our own size because MagickRgb reports none; the size checks below then bear only
    // on the OpjRgb branch.
    int ow = d.Width(), oh = d.Lines();
    const auto want = grid ? codectest::MagickRgb(path) : codectest::OpjRgb(path, ow, oh);
    // No reference picture: the file is skipped and not counted as compared.
    if (want.empty()) continue;
    EXPECT_EQ(ow, d.Width()) << rel;
    EXPECT_EQ(oh, d.Lines()) << rel;
    // 8-bit files match exactly; deeper ones within the rounding.
    EXPECT_LE(codectest::MaxDiff(codectest::RgbTopDown(d), want), row.depth == 8 ? 0 : 1) << rel;
    ++compared;
  }
  EXPECT_GE(sized, 15);
  EXPECT_GE(loaded, 12);
  EXPECT_GE(compared, 10);
}

TEST(Jpeg2K, BrokenFilesFailCleanly) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick);
  for (const std::string& path :
       testenv::ListFiles(testenv::CorpusDir() + "/jp2/broken", {".jp2", ".j2k", ".jpc"})) {
    int w = 0, h = 0;
    CJpeg2K::GetSize(path.c_str(), w, h);
    CJpeg2K j;
    CDib d(j.LoadJP2(path.c_str()));
    // A damaged file may still yield a picture, but then not an empty one.
    if (d.m_hBitmap) {
      EXPECT_GT(d.Width(), 0) << path;
      EXPECT_GT(d.Lines(), 0) << path;
    }
    codectest::CheckDamagedFile(path);
  }
}
