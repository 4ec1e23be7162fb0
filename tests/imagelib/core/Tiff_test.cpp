/*
 * Exercises CTiff's size query, loading and saving. TiffBuilder makes small files in memory with
 * just the tags a test wants, so that a missing length, huge sizes and resolution units can be
 * tried without a corpus; other tests read corpus files and compare sizes with a manifest and
 * pixels with ImageMagick. A builder collects entries first and Bytes() lays them out last, as the
 * offsets depend on how many entries there are.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "imagelib/core/Dib.h"
#include "imagelib/core/Tiff.h"
#include "tests/imagelib/core/CodecTestUtil.h"

namespace {

// A little-endian TIFF of one strip of 8-bit samples, built tag by tag.
class TiffBuilder {
 public:
  struct Entry {
    uint16_t tag, type;
    uint32_t count;
    std::vector<uint8_t> value;  // stored behind the directory when above 4 bytes
  };
  void Short(uint16_t tag, uint16_t v) { entries_.push_back({tag, 3, 1, {uint8_t(v), uint8_t(v >> 8)}}); }
  void Long(uint16_t tag, uint32_t v) { entries_.push_back({tag, 4, 1, Le32(v)}); }
  // The count is in values, not bytes: three samples of 8 give a count of 3 and 6 bytes, too many
  // for the entry itself, so Bytes() puts them behind the directory.
  void Shorts(uint16_t tag, std::vector<uint16_t> v) {
    std::vector<uint8_t> b;
    for (uint16_t s : v) b.insert(b.end(), {uint8_t(s), uint8_t(s >> 8)});
    entries_.push_back({tag, 3, uint32_t(v.size()), b});
  }
  // A RATIONAL as num/den.
  void Rational(uint16_t tag, uint32_t num, uint32_t den) {
    std::vector<uint8_t> b = Le32(num);
    const auto d = Le32(den);
    b.insert(b.end(), d.begin(), d.end());
    entries_.push_back({tag, 5, 1, b});
  }
  // Width, length, samples per pixel, the strip; RGB photometric for 3 or 4.
  void Image(uint32_t w, uint32_t h, uint16_t spp, std::vector<uint8_t> pixels) {
    Long(256, w);
    Long(257, h);
    std::vector<uint16_t> bps(spp, 8);
    Shorts(258, bps);
    Short(259, 1);
    Short(262, spp >= 3 ? 2 : 1);
    Short(277, spp);
    // Rows per strip equals the full height, which makes the picture a single strip.
    Long(278, h);
    // Taken from the pixels given, not from w and h, so a test can declare a size that its data
    // doesn't fill.
    Long(279, uint32_t(pixels.size()));
    if (spp == 4) Short(338, 1);  // associated alpha: libtiff passes the colours through
    strip_ = std::move(pixels);
  }
  // Lays out header, directory, long values and strip in that order. For a plain RGB image with 9
  // entries the directory takes 2 + 12 * 9 + 4 = 114 bytes, so long values start at 122; the 6
  // bytes of bits per sample go there, and the strip lands at 128.
  std::vector<uint8_t> Bytes() {
    if (!strip_.empty()) Long(273, 0);  // patched below
    // TIFF requires directory entries in ascending tag order, while tests may add them in any
    // order.
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.tag < b.tag; });
    std::vector<uint8_t> out = {'I', 'I', 42, 0, 8, 0, 0, 0};
    const uint32_t dirSize = 2 + 12 * uint32_t(entries_.size()) + 4;
    uint32_t extra = 8 + dirSize;
    std::vector<uint8_t> tail;
    uint32_t stripAt = 0;
    // The entry count is 16 bits wide with the high byte fixed at 0, which limits a directory to
    // 255 entries.
    out.push_back(uint8_t(entries_.size()));
    out.push_back(0);
    for (Entry& e : entries_) {
      auto put16 = [&](uint16_t v) { out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8)}); };
      put16(e.tag);
      put16(e.type);
      auto c = Le32(e.count);
      out.insert(out.end(), c.begin(), c.end());
      // A value of up to 4 bytes sits in the entry itself, padded with zeros; a longer one is
      // replaced by its offset in the file.
      if (e.value.size() <= 4) {
        std::vector<uint8_t> v = e.value;
        v.resize(4);
        if (e.tag == 273) stripAt = uint32_t(out.size());
        out.insert(out.end(), v.begin(), v.end());
      } else {
        auto off = Le32(extra + uint32_t(tail.size()));
        out.insert(out.end(), off.begin(), off.end());
        tail.insert(tail.end(), e.value.begin(), e.value.end());
        // TIFF wants values at even offsets, so an odd tail gets a filler byte.
        if (tail.size() & 1) tail.push_back(0);
      }
    }
    // A next-directory offset of 0 ends the chain: the file has one page.
    out.insert(out.end(), {0, 0, 0, 0});
    out.insert(out.end(), tail.begin(), tail.end());
    // stripAt is the place of the strip offset inside out. The 8-byte header keeps a real place
    // from being 0, so 0 means that no strip was given.
    if (stripAt) {
      const auto off = Le32(uint32_t(out.size()));
      std::memcpy(out.data() + stripAt, off.data(), 4);
      out.insert(out.end(), strip_.begin(), strip_.end());
    }
    return out;
  }

 private:
  static std::vector<uint8_t> Le32(uint32_t v) {
    return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  }
  std::vector<Entry> entries_;
  std::vector<uint8_t> strip_;
};

using testenv::WriteTemp;

// 2 x 2 RGB: red, green / blue, white (top row first).
std::vector<uint8_t> Rgb2x2() { return {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255}; }

std::string TiffInfo(const std::string& path) {
  std::vector<uint8_t> out;
  testenv::RunTool({testenv::tools::kTiffinfo, path}, &out);
  return std::string(out.begin(), out.end());
}

}  // namespace

TEST(Tiff, GetSizeNeedsWidthAndLength) {
  TiffBuilder good;
  good.Image(2, 2, 3, Rgb2x2());
  int w = -1, h = -1;
  EXPECT_EQ(CTiff::GetSize(WriteTemp("good.tif", good.Bytes()).c_str(), w, h), 1);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 2);

  TiffBuilder noLength;  // width only
  noLength.Long(256, 7);
  noLength.Short(258, 8);
  noLength.Short(262, 1);
  // Both are set back to -1 to show that a failed call leaves them alone.
  w = h = -1;
  EXPECT_EQ(CTiff::GetSize(WriteTemp("nolength.tif", noLength.Bytes()).c_str(), w, h), 0);
  EXPECT_EQ(w, -1);
  EXPECT_EQ(h, -1);
  EXPECT_EQ(CTiff::GetSize("/nonexistent/x.tif", w, h), 0);
}

TEST(Tiff, AbsurdSizesAreRefusedBeforeAllocating) {
  // 70000 x 70000 RGBA would be 19.6 GB, more than 32 bits can count.
  TiffBuilder b;
  // The header claims 70000 by 70000 while the strip has just 12 bytes. GetSize still reports the
  // declared size; loading has to refuse it.
  b.Image(70000, 70000, 3, Rgb2x2());
  const std::string path = WriteTemp("huge.tif", b.Bytes());
  int w = 0, h = 0;
  EXPECT_EQ(CTiff::GetSize(path.c_str(), w, h), 1);
  EXPECT_EQ(w, 70000);
  CTiff t;
  EXPECT_EQ(t.LoadTIF(path.c_str(), 0), nullptr);
  EXPECT_EQ(t.m_DpiX, 0);
}

TEST(Tiff, ResolutionUnits) {
  // 118.11 per centimetre times 2.54 is 299.9994, so the first case passes only if the result is
  // rounded. A file without a unit counts as inches, whereas unit 1 means no absolute unit and
  // yields 0.
  struct Case {
    const char* name;
    int unit;  // -1 = no ResolutionUnit tag
    uint32_t num, den;
    int dpi;
  } cases[] = {
      {"cm.tif", 3, 11811, 100, 300},  // 118.11 per centimetre
      {"nounit.tif", -1, 72, 1, 72},
      {"unit1.tif", 1, 72, 1, 0},
      {"inch.tif", 2, 3001, 10, 300},  // rounded
  };
  for (const Case& c : cases) {
    TiffBuilder b;
    b.Image(2, 2, 3, Rgb2x2());
    b.Rational(282, c.num, c.den);
    // The doubled denominator halves the vertical resolution, so swapped axes would show: 72 gives
    // 36, and 300 gives 150.
    b.Rational(283, c.num, c.den * 2);
    if (c.unit >= 0) b.Short(296, uint16_t(c.unit));
    CTiff t;
    CDib d(t.LoadTIF(WriteTemp(c.name, b.Bytes()).c_str(), 0));
    ASSERT_EQ(d.Bits(), 24) << c.name;
    EXPECT_EQ(t.m_DpiX, c.dpi) << c.name;
    EXPECT_EQ(t.m_DpiY, (c.dpi + 1) / 2) << c.name;
  }
}

TEST(Tiff, RgbaLoadsWithAlphaIgnoredAndPagesAreChosen) {
  TiffBuilder b;
  // The first pixel has alpha 0 and must still come out as 10, 20, 30: colours are neither blended
  // nor cleared.
  b.Image(2, 1, 4, {10, 20, 30, 0, 200, 100, 50, 255});
  CTiff t;
  CDib d(t.LoadTIF(WriteTemp("rgba.tif", b.Bytes()).c_str(), 0));
  ASSERT_EQ(d.Bits(), 24);
  EXPECT_EQ(codectest::RgbTopDown(d), (std::vector<uint8_t>{10, 20, 30, 200, 100, 50}));
  EXPECT_EQ(d.Height(), 1);  // bottom-up section
  EXPECT_EQ(t.LoadTIF(WriteTemp("rgba2.tif", b.Bytes()).c_str(), 1), nullptr);  // one page only
  EXPECT_EQ(t.LoadTIF(WriteTemp("rgba3.tif", b.Bytes()).c_str(), -1), nullptr);
}

TEST(Tiff, SaveWritesUncompressedRgbAndResolutionOnlyWhenSet) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kTiffinfo);
  CDib src(5, 3, 24);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      // Rows are addressed through BPL() since a DIB row is padded to a multiple of 4 bytes: 15
      // bytes of pixels take 16.
      uint8_t* p = src.Adr() + y * src.BPL() + 3 * x;
      p[0] = uint8_t(x * 40), p[1] = uint8_t(y * 90), p[2] = uint8_t(x * y * 13);
    }
  const std::string plain = testenv::TempDir() + "/plain.tif";
  CTiff t;
  ASSERT_EQ(t.SaveTIF(src, plain.c_str()), 1);
  std::string info = TiffInfo(plain);
  EXPECT_NE(info.find("Compression Scheme: None"), std::string::npos) << info;
  EXPECT_NE(info.find("Photometric Interpretation: RGB color"), std::string::npos) << info;
  EXPECT_NE(info.find("Samples/Pixel: 3"), std::string::npos) << info;
  EXPECT_EQ(info.find("Resolution"), std::string::npos) << info;

  CTiff back;
  CDib d(back.LoadTIF(plain.c_str(), 0));
  EXPECT_EQ(codectest::RgbTopDown(d), codectest::RgbTopDown(src));
  EXPECT_EQ(back.m_DpiX, 0);

  const std::string res = testenv::TempDir() + "/res.tif";
  t.m_DpiX = 300;
  t.m_DpiY = 150;
  ASSERT_EQ(t.SaveTIF(src, res.c_str()), 1);
  info = TiffInfo(res);
  EXPECT_NE(info.find("Resolution: 300, 150 pixels/inch"), std::string::npos) << info;
  CTiff again;
  CDib e(again.LoadTIF(res.c_str(), 0));
  EXPECT_EQ(again.m_DpiX, 300);
  EXPECT_EQ(again.m_DpiY, 150);

  CDib grey;
  grey.CreateGray(4, 4);
  EXPECT_EQ(t.SaveTIF(grey, res.c_str()), 0);
  EXPECT_EQ(t.SaveTIF(src, (testenv::TempDir() + "/no/such/dir.tif").c_str()), 0);
}

TEST(Tiff, CorpusSizesAndPixels) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick);
  const std::string root = testenv::CorpusDir() + "/";
  const auto manifest = codectest::Manifest("tiff/");
  int sized = 0, loaded = 0, compared = 0;
  for (const auto& [rel, row] : manifest) {
    if (rel.rfind("tiff/broken/", 0) == 0 || row.read != "yes") continue;
    const std::string path = root + rel;
    int w = 0, h = 0;
    ASSERT_EQ(CTiff::GetSize(path.c_str(), w, h), 1) << rel;
    EXPECT_EQ(w, row.width) << rel;
    EXPECT_EQ(h, row.height) << rel;
    ++sized;
    CTiff t;
    CDib d(t.LoadTIF(path.c_str(), 0));
    if (!d.m_hBitmap) continue;  // beyond libtiff's RGBA renderer
    ++loaded;
    EXPECT_EQ(d.Width(), row.width) << rel;
    EXPECT_EQ(d.Lines(), row.height) << rel;
    // 8-bit RGB and grey pictures decode alike in ImageMagick; 16-bit colour
    // maps are cut to 8 bits by libtiff and rounded by ImageMagick.
    if (row.depth != 8 || (row.channels != "srgb" && row.channels != "gray")) continue;
    const auto want = codectest::MagickRgb(path);
    if (want.empty()) continue;
    EXPECT_LE(codectest::MaxDiff(codectest::RgbTopDown(d), want), 1) << rel;
    ++compared;
  }
  // Minimum counts, so that skipped files can't let the test pass with little compared.
  EXPECT_GT(sized, 80);
  EXPECT_GT(loaded, 60);
  EXPECT_GT(compared, 20);
}

TEST(Tiff, BrokenFilesFailCleanly) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick);
  for (const std::string& path :
       testenv::ListFiles(testenv::CorpusDir() + "/tiff/broken", {".tif", ".tiff"})) {
    int w = 0, h = 0;
    const int sized = CTiff::GetSize(path.c_str(), w, h);
    CTiff t;
    CDib d(t.LoadTIF(path.c_str(), 0));
    // A null bitmap is an accepted outcome for a broken file, so the sizes are compared only when
    // there is a picture.
    if (d.m_hBitmap) {
      // Some damaged files still render; then the size is the header's.
      EXPECT_EQ(sized, 1) << path;
      EXPECT_EQ(d.Width(), w) << path;
      EXPECT_EQ(d.Lines(), h) << path;
    }
    codectest::CheckDamagedFile(path);
  }
}

TEST(Tiff, PagesOfAMultiPageFile) {
  KALVERO_REQUIRE_CORPUS();
  const std::string path = testenv::CorpusDir() + "/tiff/misc/image-tiff/seq-1c-8b-multipage-adeefdcc.tiff";
  CTiff t;
  std::vector<std::vector<uint8_t>> pages;
  for (int page = 0; page < 3; ++page) {
    CDib d(t.LoadTIF(path.c_str(), page));
    ASSERT_EQ(d.Width(), 16) << page;
    pages.push_back(codectest::RgbTopDown(d));
  }
  EXPECT_NE(pages[0], pages[1]);
  // Pages count from 0, so 3 is the first one past the end of this file.
  EXPECT_EQ(t.LoadTIF(path.c_str(), 3), nullptr);
}

// A save streamed into a temporary file beside the target: ImageMagick reads
// back the pixels (both row orders), the old file is replaced and no
// temporary file is left behind.
TEST(Tiff, SaveReplacesAnOldFileAndLeavesNoTemporary) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick);
  const std::string dir = testenv::TempDir() + "/tiffstream";
  ASSERT_TRUE(std::filesystem::create_directories(dir));
  const std::string path = dir + "/big.tif";
  testenv::WriteBytes(path, std::vector<uint8_t>(10, 'x'));
  // A positive height stores the bottom row first, a negative one the top row. The second pass
  // also replaces the file saved by the first.
  for (int sign : {1, -1}) {
    CDib src(1001, sign * 157, 24);
    for (int y = 0; y < src.Lines(); ++y)
      for (int x = 0; x < 1001; ++x) {
        uint8_t* p = src.Adr() + y * src.BPL() + 3 * x;
        p[0] = uint8_t(x * 7 + y), p[1] = uint8_t(y * 3), p[2] = uint8_t(x ^ y);
      }
    CTiff t;
    ASSERT_EQ(t.SaveTIF(src, path.c_str()), 1);
    EXPECT_EQ(codectest::MagickRgb(path), codectest::RgbTopDown(src)) << sign;
  }
  int files = 0;  // hidden ones too
  for (const auto& e : std::filesystem::directory_iterator(dir)) files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 1);
}
