// BMP reading and writing: the corpus against ImageMagick's decoding, round
// trips, and the header edge cases.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "imagelib/core/BitmapFileHeader.h"
#include "imagelib/core/BitmapInfo.h"
#include "imagelib/core/Dib.h"
#include "platform/File.h"
#include "platform/SectionStore.h"
#include "tests/imagelib/core/CodecTestUtil.h"
#include "tests/support/TestEnv.h"

namespace {

using testenv::tools::kMagick;

using codectest::RgbTopDown;

std::string Tmp(const std::string& name) { return testenv::TempPath(name); }

}  // namespace

// Reads two corpus folders and holds each picture against two sources: the manifest for its size
// and ImageMagick's decoding for its pixels.
TEST(DibBmpCorpus, GoodFilesEqualImageMagick) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL(kMagick);
  const std::string root = testenv::CorpusDir();
  auto manifest = codectest::Manifest("bmp/");
  auto files = testenv::ListFiles(root + "/bmp/bmpsuite/g", {".bmp"});
  auto misc = testenv::ListFiles(root + "/bmp/misc", {".bmp"});
  files.insert(files.end(), misc.begin(), misc.end());
  // Without a lower bound an empty or misplaced folder would give no files, and the loop below
  // would pass without testing anything.
  ASSERT_GT(files.size(), 30u);
  for (const auto& f : files) {
    SCOPED_TRACE(f);
    CDib d;
    ASSERT_EQ(d.LoadFile(f.c_str()), 1);
    // Manifest keys are relative to the corpus, so the root and the slash behind it are cut off.
    const std::string rel = f.substr(root.size() + 1);
    // The lookup has to come first: operator[] on a missing key would insert a row of zeros and
    // hide that the file isn't listed.
    ASSERT_TRUE(manifest.count(rel));
    EXPECT_EQ(d.Width(), manifest[rel].width);
    EXPECT_EQ(d.Lines(), manifest[rel].height);
    // 5-bit channels widen to 8 bits by repeating their high bits; ImageMagick
    // scales, which differs by at most one.
    const int tolerance = d.Bits() == 16 ? 1 : 0;
    // A 5-bit value of 3 shows the difference: repeating its high bits gives 24, while 3 * 255 /
    // 31 is 24.7 and rounds to 25.
    EXPECT_LE(codectest::MaxDiff(RgbTopDown(d), codectest::MagickRgb(f)), tolerance);
  }
}

// Questionable files that load with other pixels than ImageMagick gives
// (OS/2 2.x palette, bit fields of unusual widths or with alpha); open.
const std::set<std::string> kReadUnlikeMagick = {"pal8os2v2.bmp",     "rgb16-3103.bmp",     "rgb32-111110.bmp",
                                                 "rgb32-7187.bmp",    "rgba16-4444.bmp",    "rgba32-1010102.bmp",
                                                 "rgba32-81284.bmp"};

// Either outcome is accepted here, so the result of CheckDamagedFile is dropped. A file that loads
// must still report a matching size, and its pixels are compared only where the manifest says
// "yes".
TEST(DibBmpCorpus, QuestionableAndBadFilesNeverCrash) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick);
  const std::string root = testenv::CorpusDir();
  for (const char* dir : {"/bmp/bmpsuite/q", "/bmp/bmpsuite/b", "/bmp/bmpsuite/x", "/bmp/broken"}) {
    for (const auto& f : testenv::ListFiles(root + dir, {".bmp"})) {
      // The exception set holds bare file names, so the folder is removed before the lookup. A
      // listed name turns off the pixel comparison but keeps the size checks.
      const std::string name = f.substr(f.rfind('/') + 1);
      codectest::CheckDamagedFile(f, 0, kReadUnlikeMagick.count(name) == 0);
    }
  }
}

// Pins down files that must be refused. The sweep over the same folders would also accept them
// loading, so a check lost from the loader shows up only here.
TEST(DibBmpCorpus, InvalidHeadersFail) {
  KALVERO_REQUIRE_CORPUS();
  const std::string b = testenv::CorpusDir() + "/bmp/bmpsuite/b/";
  for (const char* name : {"badbitcount.bmp", "badpalettesize.bmp", "badplanes.bmp",
                           "reallybig.bmp", "shortfile.bmp", "rletopdown.bmp", "badrle4.bmp",
                           "badrlebis.bmp", "badrleter.bmp", "badrle4bis.bmp", "badbitssize.bmp",
                           "pal8badindex.bmp", "../../broken/openjpeg-data/issue982.bmp",
                           "../../broken/pillow/mmap_error.bmp",
                           "../../broken/pillow/hopper_rle8_row_overflow.bmp"}) {
    SCOPED_TRACE(name);
    CDib d;
    EXPECT_EQ(d.LoadFile((b + name).c_str()), 0);
  }
}

// Saves and reloads a picture at each depth and in both run-length forms. ImageMagick decodes the
// file as a second reader, so a mistake shared by SaveFile and LoadFile can still be noticed.
TEST(DibBmp, RoundTripEveryDepth) {
  KALVERO_REQUIRE_TOOL(kMagick);
  struct Case {
    int bits;
    uint32_t compression;
  };
  // Compression 1 is the run-length form for 8 bits and 2 the one for 4 bits; 0 stores plain rows.
  const Case cases[] = {{1, 0}, {4, 0}, {8, 0}, {16, 0}, {24, 0}, {32, 0}, {8, 1}, {4, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bits << " bits, compression " << c.compression);
    plat::RgbQuad pal[256];
    // Blue equals the index and green falls as it rises, so no two entries share a colour and a
    // wrong index changes the picture.
    for (int i = 0; i < 256; ++i) pal[i] = plat::RgbQuad{uint8_t(i), uint8_t(255 - i), uint8_t(i * 7), 0};
    CDib d(37, 23, c.bits, pal);
    ASSERT_TRUE(d.m_hBitmap);
    // Runs and noise, so RLE sees both encoded and absolute runs.
    uint32_t seed = 12345;
    for (int r = 0; r < d.Lines(); ++r) {
      uint8_t* row = d.Adr() + size_t(r) * d.BPL();
      // Bytes that hold pixels, rounded up: 37 pixels take 5 bytes at 1 bit and 19 at 4 bits. The
      // padding up to BPL isn't filled.
      const int used = (d.Width() * c.bits + 7) / 8;
      for (int i = 0; i < used; ++i) {
        seed = seed * 1103515245 + 12345;
        // Bytes alternate in groups of five: 0 to 4 repeat r * 3, 5 to 9 are noise, and so on. The
        // fixed seed makes each run produce the same picture.
        row[i] = (i / 5) % 2 ? uint8_t(seed >> 16) : uint8_t(r * 3);
      }
      if (c.bits < 8 && (d.Width() * c.bits) % 8) {  // unused low bits of the last byte
        // At 1 bit, 37 pixels leave 5 bits in the last byte and the mask is 0xF8; at 4 bits they
        // leave 4 and it is 0xF0.
        const int keep = (d.Width() * c.bits) % 8;
        row[used - 1] &= uint8_t(0xFF << (8 - keep));
      }
    }
    // Two different values, so swapped axes would be caught.
    d.m_DpiX = 300;
    d.m_DpiY = 150;
    const std::string path = Tmp("rt.bmp");
    ASSERT_EQ(d.SaveFile(path.c_str(), c.compression, 0), 1);
    // The size stored in the file header must equal the number of bytes on disk. The lambda reads
    // the header back through its own file object.
    EXPECT_EQ(testenv::ReadBytes(path).size(), [&] {
      plat::File f;
      f.OpenRead(path);
      CBitmapFileHeader fh(&f);
      return size_t(fh.FileSize());
    }());
    CDib back(path.c_str());
    ASSERT_TRUE(back.m_hBitmap);
    EXPECT_EQ(back.Bits(), c.bits);
    EXPECT_EQ(back.m_DpiX, 300);
    EXPECT_EQ(back.m_DpiY, 150);
    EXPECT_EQ(RgbTopDown(back), RgbTopDown(d));
    EXPECT_EQ(codectest::MagickRgb(path), RgbTopDown(d));
  }
}

TEST(DibBmp, ResolutionAndExtraBytes) {
  CDib d(8, 4, 24);
  // 2835 pixels per metre is 72 dpi; written back as 2835 (72 * 39.370079 rounded).
  const std::string src = Tmp("res.bmp");
  // 14 bytes of file header, 40 of info header, 6 extra bytes and 4 rows of 8 * 3 = 24 bytes,
  // which need no padding: 156 bytes in all.
  std::vector<uint8_t> file(54 + 6 + 4 * 24, 0);
  // Copies the value in the machine's byte order, which matches the BMP fields only on a
  // little-endian machine.
  auto put32 = [&](size_t at, uint32_t v) { std::memcpy(file.data() + at, &v, 4); };
  file[0] = 'B';
  file[1] = 'M';
  put32(2, uint32_t(file.size()));
  put32(10, 60);  // 6 extra bytes behind the header
  // The info header starts at byte 14: its size, width 8, height 4, one plane, 24 bits.
  // Compression stays zero, which means plain rows.
  put32(14, 40);
  put32(18, 8);
  put32(22, 4);
  file[26] = 1;
  file[28] = 24;
  put32(38, 2835);
  put32(42, 2835);
  // Non-zero marks, so the zeros added as padding can be told from them.
  for (int i = 0; i < 6; ++i) file[54 + i] = uint8_t(0xA0 + i);
  ASSERT_TRUE(testenv::WriteBytes(src, file));
  ASSERT_EQ(d.LoadFile(src.c_str()), 1);
  EXPECT_EQ(d.m_DpiX, 72);
  EXPECT_EQ(d.m_DpiY, 72);
  ASSERT_EQ(d.m_BmpExtra.size(), 6u);
  const std::string dst = Tmp("res2.bmp");
  ASSERT_EQ(d.SaveFile(dst.c_str(), 0, 0), 1);
  // SaveFile pads the member itself and not just its output, so the object has changed after the
  // call.
  EXPECT_EQ(d.m_BmpExtra.size(), 8u);  // padded to 4 bytes
  auto out = testenv::ReadBytes(dst);
  // The two padding bytes make 158 bytes and move the pixels from offset 60 to 54 + 8 = 62.
  ASSERT_EQ(out.size(), file.size() + 2);
  uint32_t off, ppm;
  std::memcpy(&off, out.data() + 10, 4);
  std::memcpy(&ppm, out.data() + 38, 4);
  EXPECT_EQ(off, 62u);
  EXPECT_EQ(ppm, 2835u);
  EXPECT_EQ(out[54], 0xA0);
  EXPECT_EQ(out[60], 0);
  EXPECT_EQ(out[61], 0);
}

TEST(DibBmp, BitFieldsKeepTheirMasks) {
  KALVERO_REQUIRE_CORPUS();
  const std::string f = testenv::CorpusDir() + "/bmp/bmpsuite/g/rgb16-565.bmp";
  CDib d(f.c_str());
  ASSERT_EQ(d.Bits(), 16);
  const std::string dst = Tmp("565.bmp");
  // Compression 0 is asked for, yet the masks must be written: a plain 16-bit BMP means 5-5-5, and
  // 5-6-5 pixels read that way would change colour.
  ASSERT_EQ(d.SaveFile(dst.c_str(), 0, 0), 1);
  auto in = testenv::ReadBytes(f);
  auto out = testenv::ReadBytes(dst);
  // Three 32-bit masks behind the 54 header bytes end at byte 66, so the comparison below stays
  // inside the buffer.
  ASSERT_GE(out.size(), 66u);
  EXPECT_EQ(std::memcmp(in.data() + 54, out.data() + 54, 12), 0);  // masks after the header
  CDib back(dst.c_str());
  EXPECT_EQ(RgbTopDown(back), RgbTopDown(d));
  // A v5 header keeps its masks inside the header; a save must still carry them.
  const std::string v5 = testenv::CorpusDir() + "/bmp/misc/pillow/rgb32bf-abgr.bmp";
  CDib e(v5.c_str());
  ASSERT_TRUE(e.m_hBitmap);
  ASSERT_EQ(e.SaveFile(dst.c_str(), 0, 0), 1);
  CDib back2(dst.c_str());
  EXPECT_EQ(RgbTopDown(back2), RgbTopDown(e));
}

TEST(DibBmp, ScrambledVariantRoundTrips) {
  for (uint32_t comp : {0u, 1u}) {
    CDib d(16, 9, 8);
    // At 16 pixels of 8 bits a row has no padding, so this sets pixels only and the whole buffer
    // can be compared later.
    for (int i = 0; i < d.BPL() * d.Lines(); ++i) d.Adr()[i] = uint8_t(i * 13 / 7);
    d.m_Scrambled = 1;
    const std::string a = Tmp("scr.bmp");
    ASSERT_EQ(d.SaveFile(a.c_str(), comp, 0), 1);
    auto bytes = testenv::ReadBytes(a);
    // The mark fills bytes 50 to 53, the end of the 54 header bytes, where a BMP otherwise keeps
    // its count of important colours.
    EXPECT_EQ(std::memcmp(bytes.data() + 50, "ZRLC", 4), 0);
    CDib back(a.c_str());
    ASSERT_TRUE(back.m_hBitmap);
    EXPECT_EQ(back.m_Scrambled, 1);
    EXPECT_EQ(std::memcmp(back.Adr(), d.Adr(), size_t(d.BPL()) * d.Lines()), 0);
    // Saving as plain BMP writes the scrambled variant again.
    const std::string b = Tmp("scr2.bmp");
    ASSERT_EQ(back.SaveFile(b.c_str(), 0, 0), 1);
    CDib again(b.c_str());
    EXPECT_EQ(again.m_Scrambled, 1);
    EXPECT_EQ(std::memcmp(again.Adr(), d.Adr(), size_t(d.BPL()) * d.Lines()), 0);
    // A new picture clears the flag.
    again.Create(4, 4, 24);
    EXPECT_EQ(again.m_Scrambled, 0);
  }
}

// Compression 1 is refused at 24 bits, 2 at 24 and 8 bits, 4 at 8 bits and 7 at 24 bits. The last
// check needs a name that no other test writes.
TEST(DibBmp, RefusedCombinationsWriteNothing) {
  CDib rgb(10, 10, 24);
  CDib pal8(10, 10, 8);
  const std::string p = Tmp("refused.bmp");
  EXPECT_EQ(rgb.SaveFile(p.c_str(), 1, 0), 0);
  EXPECT_EQ(rgb.SaveFile(p.c_str(), 2, 0), 0);
  EXPECT_EQ(pal8.SaveFile(p.c_str(), 2, 0), 0);
  EXPECT_EQ(pal8.SaveFile(p.c_str(), 4, 0), 0);
  EXPECT_EQ(rgb.SaveFile(p.c_str(), 7, 0), 0);
  EXPECT_FALSE(plat::FileExists(p));
}

TEST(DibBmp, FailedSaveLeavesTheOldFile) {
  CDib d(10, 10, 24);
  const std::string p = Tmp("keep.bmp");
  ASSERT_TRUE(testenv::WriteBytes(p, {1, 2, 3}));
  // The refusal must come before the target is opened for writing, or the three old bytes would be
  // lost.
  EXPECT_EQ(d.SaveFile(p.c_str(), 9, 0), 0);
  EXPECT_EQ(testenv::ReadBytes(p), (std::vector<uint8_t>{1, 2, 3}));
  // A folder that doesn't exist.
  EXPECT_EQ(d.SaveFile((testenv::TempDir() + "/no/such/dir/x.bmp").c_str(), 0, 0), 0);
}

TEST(DibBmp, TruncatedFilesFail) {
  CDib d(20, 20, 24);
  const std::string p = Tmp("trunc.bmp");
  ASSERT_EQ(d.SaveFile(p.c_str(), 0, 0), 1);
  auto bytes = testenv::ReadBytes(p);
  // The full file has 54 + 20 * 60 = 1254 bytes. The cuts fall before and inside the file header,
  // inside the info header, one byte before the pixels, right at them, and one byte before the
  // end.
  for (size_t n : {size_t(0), size_t(2), size_t(13), size_t(20), size_t(53), size_t(54), bytes.size() - 1}) {
    SCOPED_TRACE(n);
    const std::string t = Tmp("t.bmp");
    ASSERT_TRUE(testenv::WriteBytes(t, std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(n))));
    CDib e;
    EXPECT_EQ(e.LoadFile(t.c_str()), 0);
    EXPECT_EQ(e.m_hBitmap, nullptr);
  }
}

TEST(BitmapHeaders, EdgeCases) {
  // An 8-bit table ends at index 255, so 256 gives -1. A 24-bit image has no table: reading gives
  // -1 and setting reports 0.
  CBitmapInfo i8(4, 4, 8);
  EXPECT_EQ(i8.GetColor(256), -1);
  EXPECT_EQ(i8.GetColor(0), 0);
  CBitmapInfo i24(4, 4, 24);
  EXPECT_EQ(i24.GetColor(0), -1);
  EXPECT_EQ(i24.SetColor(0, 0), 0);
  CBitmapInfo res;
  // The negative height means top-down rows, and Lines drops the sign. A row of 10 * 3 = 30 bytes
  // is padded to 32. Here 72 dpi truncates to 2834, whereas SaveFile rounds it to 2835.
  ASSERT_EQ(res.Create(10, -3, 24, 300, 72), 1);
  EXPECT_EQ(res.m_pInfo->header.xPelsPerMeter, 11811);  // 300 * 10000 / 254 truncated
  EXPECT_EQ(res.m_pInfo->header.yPelsPerMeter, 2834);
  EXPECT_EQ(res.Lines(), 3);
  EXPECT_EQ(res.BPL(), 32);

  const std::string p = Tmp("mz.bin");
  // 15 bytes are enough for a 14-byte file header, so the refusal comes from the type and not from
  // the length. The fields must read as zero afterwards.
  ASSERT_TRUE(testenv::WriteBytes(p, {'M', 'Z', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
  plat::File f;
  ASSERT_TRUE(f.OpenRead(p));
  CBitmapFileHeader fh;
  EXPECT_EQ(fh.LoadFile(&f), 0);
  EXPECT_EQ(fh.m_Type, 0);
  EXPECT_EQ(fh.FileSize(), 0u);
  EXPECT_EQ(fh.Offset(), 0u);
}
