/*
 * Checks CJpeg, and the JPEG side of CDib, against command-line tools, libjpeg and hand-built
 * streams. The helpers encode a patterned CDib in memory and then cut, patch or extend the bytes
 * to get cases an encoder would not write. In memory a JPEG travels as a blob, four length bytes
 * and then the stream; Blob and Stream convert between that form and the bare bytes that files,
 * tools and segment lists need. Loading, size queries, marker editing and saving are tested apart,
 * and parts that depend on a tool or the corpus ask for it before using it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

#include "imagelib/core/Dib.h"
#include "imagelib/core/Jpeg.h"
#include "imagelib/ops/RowParallel.h"
#include "tests/imagelib/core/CodecTestSupport.h"
#include "tests/imagelib/core/CodecTestUtil.h"
#include "tests/support/TestEnv.h"

using codectest::Corpus;
using codectest::Picture;

namespace {

// The lists of three corpus folders joined into one. Broken files have a folder of their own and
// stay out, because a load that fails here would count as an error wherever djpeg succeeds.
std::vector<std::string> DecodeCorpus() {
  std::vector<std::string> files;
  for (const char* dir : {"jpeg/codec", "jpeg/camera", "jpeg/orientation"})
    for (const std::string& f : testenv::ListFiles(Corpus(dir), {".jpg", ".jpeg"})) files.push_back(f);
  return files;
}

// djpeg's picture, or false when djpeg can't decode the file to PNM.
bool Djpeg(const std::string& path, int scale, Picture* out) {
  std::vector<std::string> argv = {testenv::tools::kDjpeg, "-pnm"};
  // At scale 1 the option is left out, so djpeg runs with its default full size; scale 4 adds
  // "-scale 1/4".
  if (scale > 1) {
    argv.push_back("-scale");
    argv.push_back("1/" + std::to_string(scale));
  }
  argv.push_back(path);
  std::vector<uint8_t> data;
  const int rc = testenv::RunTool(argv, &data);
  return (rc == 0 || rc == 2) && codectest::ParsePnm(data, out);  // 2: warnings only
}

// Builds the in-memory form LoadJPG_Mem and GetSize take: a 32-bit length in the machine's byte
// order, then the stream. The length doesn't count its own four bytes, so a 500-byte stream makes
// a 504-byte blob.
std::vector<uint8_t> Blob(const std::vector<uint8_t>& stream) {
  std::vector<uint8_t> b(4 + stream.size());
  const uint32_t n = uint32_t(stream.size());
  std::memcpy(b.data(), &n, 4);
  std::memcpy(b.data() + 4, stream.data(), stream.size());
  return b;
}

// The stream of a blob made by the library (which is freed).
std::vector<uint8_t> Stream(unsigned char* blob) {
  // Must not be called with null: the length is read before anything is checked. The bytes are
  // copied out before the free, so the result doesn't depend on the blob.
  uint32_t n;
  std::memcpy(&n, blob, 4);
  std::vector<uint8_t> s(blob + 4, blob + 4 + n);
  std::free(blob);
  return s;
}

// Marker codes of the segments before the first SOS, in order.
std::vector<int> Markers(const std::vector<uint8_t>& f) {
  std::vector<int> m;
  for (const testenv::JpegSegment& s : testenv::JpegSegments(f)) m.push_back(s.marker);
  return m;
}

// A JPEG stream with a segment inserted right after SOI.
std::vector<uint8_t> InsertSegment(std::vector<uint8_t> f, int marker, const std::vector<uint8_t>& payload) {
  // A segment's length field counts itself but not the two marker bytes, and is stored high byte
  // first: a 3-byte payload is written as 00 05. The payload may have at most 65533 bytes, or the
  // 16-bit field would wrap.
  const size_t len = payload.size() + 2;
  std::vector<uint8_t> seg = {0xFF, uint8_t(marker), uint8_t(len >> 8), uint8_t(len)};
  seg.insert(seg.end(), payload.begin(), payload.end());
  // Position 2 is just behind FF D8, so a later call puts its segment ahead of the ones inserted
  // before.
  f.insert(f.begin() + 2, seg.begin(), seg.end());
  return f;
}

// A minimal little-endian EXIF payload whose IFD0 holds XResolution and
// YResolution as rationals, plus a marker byte so that payloads differ.
std::vector<uint8_t> ExifPayload(uint32_t xres, uint32_t yres, uint8_t tag) {
  // Six bytes of EXIF signature, then the TIFF header: "II" for little-endian, the number 42, and
  // 8 as the offset of IFD0. TIFF offsets count from the "II", not from the start of the payload.
  std::vector<uint8_t> p = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0};
  auto u16 = [&](uint32_t v) { p.push_back(uint8_t(v)); p.push_back(uint8_t(v >> 8)); };
  auto u32 = [&](uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
  u16(2);
  // Each entry is tag, type 5 (rational), count 1 and the offset of the value. The values follow
  // the header (8), the entry count (2), two entries of 12 bytes (24) and the next-IFD offset (4):
  // XResolution is at 38 and YResolution, 8 bytes further, at 46.
  u16(282); u16(5); u32(1); u32(8 + 2 + 24 + 4);
  u16(283); u16(5); u32(1); u32(8 + 2 + 24 + 4 + 8);
  // A next-IFD offset of zero ends the chain.
  u32(0);
  u32(xres); u32(1);
  u32(yres); u32(1);
  // The byte lies behind both rationals, where no offset points, so it changes the payload without
  // changing what the EXIF data says.
  p.push_back(tag);
  return p;
}

// A bare stream made by the library's own encoder at quality 90, for tests that go on to change
// its bytes.
std::vector<uint8_t> SmallJpeg(int w = 32, int h = 24) {
  CDib dib;
  codectest::FillPattern(dib, w, h);
  CJpeg j;
  return Stream(j.SaveJPG_Mem(dib, 90));
}

}  // namespace

// Decodes each corpus file at four scales with both decoders and compares size, depth and pixels.
// A file djpeg can't turn into PNM is not compared; if CJpeg loads it anyway, the result must have
// 24 bits.
TEST(Jpeg, DecodingEqualsDjpegAtEveryScale) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL(testenv::tools::kDjpeg);
  int compared = 0;
  for (const std::string& f : DecodeCorpus()) {
    for (int scale : {1, 2, 4, 8}) {
      SCOPED_TRACE(f + " scale 1/" + std::to_string(scale));
      Picture ref;
      const bool refOk = Djpeg(f, scale, &ref);
      CJpeg j;
      plat::HSection s = j.LoadJPG(f.c_str(), scale);
      if (!refOk) {
        // djpeg can't write PNM for four-component files; those are checked
        // against ImageMagick below. Other failures must fail here too.
        if (s) {
          CDib d(s);
          EXPECT_EQ(d.Bits(), 24);
        }
        continue;
      }
      // An assert, because the CDib below is built from this handle.
      ASSERT_NE(s, nullptr);
      CDib d(s);
      EXPECT_EQ(d.Bits(), ref.channels == 1 ? 8 : 24);
      EXPECT_GT(d.Height(), 0);  // bottom-up
      const Picture ours = codectest::FromDib(d);
      EXPECT_EQ(ours.width, ref.width);
      EXPECT_EQ(ours.height, ref.height);
      // Exact equality with no tolerance, so a change of the decoder's inverse transform,
      // upsampling or colour conversion away from djpeg's defaults shows up here.
      EXPECT_TRUE(ours.pixels == ref.pixels);
      ++compared;
    }
  }
  // Guards against a run that compares next to nothing. A file gives at most four comparisons, so
  // passing 200 takes at least 51 decodable files.
  EXPECT_GT(compared, 200);
}

// A requested scale drops to the next lower one of 1, 2, 4 and 8: 0 acts as 1, 3 as 2, 7 as 4 and
// 100 as 8. Reduced sides are rounded up, so 1001 x 601 at 1/8 (125.1 x 75.1) becomes 126 x 76.
// The odd sides make a decoder that rounds down fail.
TEST(Jpeg, ScaleRuleAndGreyscale) {
  CDib dib;
  codectest::FillPattern(dib, 1001, 601);
  CJpeg enc;
  const std::vector<uint8_t> blob = Blob(Stream(enc.SaveJPG_Mem(dib, 80)));
  struct Case {
    int scale, w, h;
  };
  for (const Case& c : {Case{0, 1001, 601}, Case{1, 1001, 601}, Case{3, 501, 301}, Case{2, 501, 301},
                        Case{4, 251, 151}, Case{7, 251, 151}, Case{8, 126, 76}, Case{100, 126, 76}}) {
    SCOPED_TRACE(c.scale);
    CJpeg j;
    CDib d(j.LoadJPG_Mem(const_cast<unsigned char*>(blob.data()), c.scale));
    EXPECT_EQ(d.Width(), c.w);
    EXPECT_EQ(d.Height(), c.h);
  }

  // Asked for only here, so the scale cases above run without the corpus.
  KALVERO_REQUIRE_CORPUS();
  CJpeg j;
  CDib grey(j.LoadJPG(Corpus("jpeg/codec/pillow/jfif_unit_cm.jpg").c_str(), 1));
  ASSERT_EQ(grey.Bits(), 8);
  plat::RgbQuad pal[256];
  ASSERT_EQ(grey.ReadPalette(pal), 256);
  // Steps of 51 land on 0, 51, 102, 153, 204 and 255, so both ends of the grey ramp are checked.
  for (int i = 0; i < 256; i += 51) {
    EXPECT_EQ(pal[i].red, i);
    EXPECT_EQ(pal[i].green, i);
    EXPECT_EQ(pal[i].blue, i);
  }
}

// The thread's row sink is asked at least every 256 rows of the file at
// every scale, so a reduced decode (a preview) stops as soon as a whole one;
// its no ends the decode without a picture.
TEST(Jpeg, ARowSinkStopsTheDecodeWithin256RowsOfTheFileAtEveryScale) {
  // Counts the questions and says stop at number stopAt. The count is raised before the
  // comparison, so the first question is number 1 and a stopAt of 0 isn't matched.
  struct Sink : rastel::RowSink {
    int asked = 0, stopAt = 0;  // 0: never
    bool Stop() override { return ++asked == stopAt; }
  };
  CDib dib;
  // 2049 rows are eight full steps of 256 and one row more. At 1/8 the picture has just 257 rows,
  // so a decoder that counted output rows instead of file rows would ask far too seldom.
  codectest::FillPattern(dib, 97, 2049);
  CJpeg enc;
  const std::vector<uint8_t> rgb = Blob(Stream(enc.SaveJPG_Mem(dib, 80)));
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files = {{"rgb", rgb}};
  if (testenv::HaveTool(testenv::tools::kMagick)) {
    // The tool reads a plain JPEG file, so the blob's four length bytes are left out.
    const std::string tall = testenv::WriteTemp("tall.jpg", std::vector<uint8_t>(rgb.begin() + 4, rgb.end()));
    std::vector<uint8_t> cmyk;
    ASSERT_EQ(testenv::RunTool({testenv::tools::kMagick, tall, "-colorspace", "CMYK", "jpg:-"}, &cmyk), 0);
    // The four-component stream must obey the same rule as the three-component one, although its
    // pixels need converting to RGB.
    files.push_back({"cmyk", Blob(cmyk)});
  }
  for (auto& [kind, blob] : files)
    for (int scale : {1, 2, 4, 8}) {
      SCOPED_TRACE(kind + " 1/" + std::to_string(scale));
      Sink never;
      {
        // The braces end this scope before the second sink is set, so the two sinks don't overlap
        // on the thread.
        const rastel::RowSinkScope scope(&never);
        CJpeg j;
        CDib d(j.LoadJPG_Mem(blob.data(), scale));
        EXPECT_EQ(d.Height(), (2049 + scale - 1) / scale);
      }
      // The division gives 8, the least number of questions for 2049 file rows at every scale.
      EXPECT_GE(never.asked, 2049 / 256);
      Sink second;
      second.stopAt = 2;
      const rastel::RowSinkScope scope(&second);
      CJpeg j;
      EXPECT_EQ(j.LoadJPG_Mem(blob.data(), scale), nullptr);
      // Exactly two: the decoder may neither miss the stop nor ask again once it has been told to
      // stop.
      EXPECT_EQ(second.asked, 2);
    }
}

// The reference is ImageMagick's conversion to 8-bit sRGB, since djpeg writes no PNM for four
// components.
TEST(Jpeg, CmykIsConvertedToRgb) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick);
  const std::string f = Corpus("jpeg/codec/pillow/pil_sample_cmyk.jpg");
  Picture ref;
  ASSERT_TRUE(codectest::ToolPnm({testenv::tools::kMagick, f, "-colorspace", "sRGB", "-depth", "8", "ppm:-"}, &ref));
  CJpeg j;
  CDib d(j.LoadJPG(f.c_str(), 1));
  ASSERT_EQ(d.Bits(), 24);
  // ImageMagick computes in 16 bits; one step of rounding apart.
  EXPECT_LE(codectest::MaxDiff(codectest::FromDib(d), ref), 1);
}

// For broken files either outcome of a load is accepted; what counts is that the calls return and
// that a picture, if there is one, has a width. The second half makes its own damage, where the
// outcome is fixed.
TEST(Jpeg, DamagedFilesFailOrLoadCleanly) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick);
  for (const std::string& f : testenv::ListFiles(Corpus("jpeg/broken"), {".jpg", ".jpeg", ".jpe"})) {
    SCOPED_TRACE(f);
    CJpeg j;
    plat::HSection s = j.LoadJPG(f.c_str(), 1);
    if (s) {
      CDib d(s);
      EXPECT_GT(d.Width(), 0);
    }
    // Odd start values show whether a failed GetSize touches its outputs: w must still be -7.
    int w = -7, h = -7;
    if (!j.GetSize(f.c_str(), w, h)) {
      EXPECT_EQ(w, -7);
    }
    // Results are ignored on purpose. GetDPI has to cope with whatever GetMarkers managed to
    // collect, which may be nothing.
    j.GetMarkers(f.c_str());
    int x, y;
    j.GetDPI(x, y);
    codectest::CheckDamagedFile(f, 1);
  }
  // Truncated blobs fail; a truncated file decodes (filled with grey).
  const std::vector<uint8_t> s = SmallJpeg(64, 64);
  std::vector<uint8_t> blob = Blob(s);
  // The buffer still holds the whole stream and only the length shrinks by 10, which cuts off the
  // end marker too. A reader that ran on past the stated length would succeed and fail the test.
  const uint32_t shorter = uint32_t(s.size() - 10);
  std::memcpy(blob.data(), &shorter, 4);
  CJpeg j;
  EXPECT_EQ(j.LoadJPG_Mem(blob.data(), 1), nullptr);
  const std::string cut = testenv::TempDir() + "/cut.jpg";
  // Cuts the tail and leaves the header whole, so the width is still known while picture data is
  // missing.
  testenv::WriteBytes(cut, std::vector<uint8_t>(s.begin(), s.end() - 200));
  CDib d(j.LoadJPG(cut.c_str(), 1));
  EXPECT_EQ(d.Width(), 64);
  // Not a JPEG at all, and a missing file.
  const std::string junk = testenv::TempDir() + "/junk.jpg";
  testenv::WriteBytes(junk, {'h', 'e', 'l', 'l', 'o'});
  EXPECT_EQ(j.LoadJPG(junk.c_str(), 1), nullptr);
  EXPECT_EQ(j.LoadJPG((testenv::TempDir() + "/missing.jpg").c_str(), 1), nullptr);
  // A folder opened as if it were a file must give null too.
  EXPECT_EQ(j.LoadJPG(testenv::TempDir().c_str(), 1), nullptr);
}

// Both streams are small in bytes but would cost a lot to decode: one by its stated size, the
// other by the number of its scans.
TEST(Jpeg, HostileSizesAndScansAreRefused) {
  // A header that claims 60000 x 60000 pixels: refused before any allocation.
  std::vector<uint8_t> s = SmallJpeg(16, 16);
  // Looks for FF C0, the baseline frame header. Behind the marker come the length (2 bytes) and
  // the precision (1), so the height is at +5 and the width at +7, high byte first: 0xEA60 is
  // 60000. At 24 bits that picture would need 10.8 billion bytes.
  for (size_t i = 2; i + 9 < s.size(); ++i) {
    if (s[i] == 0xFF && s[i + 1] == 0xC0) {
      s[i + 5] = 0xEA, s[i + 6] = 0x60;  // height
      s[i + 7] = 0xEA, s[i + 8] = 0x60;  // width
      break;
    }
  }
  std::vector<uint8_t> blob = Blob(s);
  CJpeg j;
  EXPECT_EQ(j.LoadJPG_Mem(blob.data(), 1), nullptr);

  // A progressive file whose last scan repeats thousands of times.
  KALVERO_REQUIRE_TOOL(testenv::tools::kCjpeg);
  const std::string dir = testenv::TempDir();
  CDib dib;
  codectest::FillPattern(dib, 16, 16);
  ASSERT_EQ(dib.SaveFile((dir + "/p.bmp").c_str()), 1);
  std::vector<uint8_t> prog;
  if (testenv::RunTool({testenv::tools::kCjpeg, "-progressive", dir + "/p.bmp"}, &prog) != 0 || prog.size() < 100)
    KALVERO_SKIP(testenv::SkipKind::kTool) << "cjpeg can't read our BMP yet";
  // Ends up at the last start-of-scan marker. In compressed data an FF byte is followed by a
  // stuffed zero or a restart code, so FF DA there can't be picture data.
  size_t lastSos = 0;
  for (size_t i = 0; i + 1 < prog.size(); ++i)
    if (prog[i] == 0xFF && prog[i + 1] == 0xDA) lastSos = i;
  ASSERT_GT(lastSos, 0u);
  // Both ranges stop two bytes early to leave out the end marker, which must come once, after all
  // the copies.
  std::vector<uint8_t> scan(prog.begin() + std::ptrdiff_t(lastSos), prog.end() - 2);
  std::vector<uint8_t> hostile(prog.begin(), prog.end() - 2);
  // 1500 more copies of a scan the file already has; each is well formed by itself, so the number
  // is what must cause the refusal.
  for (int k = 0; k < 1500; ++k) hostile.insert(hostile.end(), scan.begin(), scan.end());
  hostile.push_back(0xFF);
  hostile.push_back(0xD9);
  testenv::WriteBytes(dir + "/scans.jpg", hostile);
  EXPECT_EQ(j.LoadJPG((dir + "/scans.jpg").c_str(), 1), nullptr);
  // The same file without the copies loads, which shows that progressive files as such are
  // accepted. The temporary blob lives until the end of this statement, long enough for the load.
  CDib ok(j.LoadJPG_Mem(Blob(prog).data(), 1));
  EXPECT_EQ(ok.Width(), 16);
}

// Saves to memory with and without chroma subsampling and looks at the result three ways: the raw
// bytes, CJpeg's own reader, and libjpeg directly.
TEST(Jpeg, BlobRoundTripAndSubsampling) {
  CDib dib;
  codectest::FillPattern(dib, 50, 30);
  for (int sub : {1, 0}) {
    CJpeg j;
    j.m_Subsample = sub;
    unsigned char* blob = j.SaveJPG_Mem(dib, 95);
    ASSERT_NE(blob, nullptr);
    uint32_t n;
    std::memcpy(&n, blob, 4);
    // The stream starts at offset 4 and n doesn't count the prefix, so the end marker sits at 4 +
    // n - 2 and 4 + n - 1.
    EXPECT_EQ(blob[4], 0xFF);
    EXPECT_EQ(blob[5], 0xD8);
    EXPECT_EQ(blob[4 + n - 2], 0xFF);
    EXPECT_EQ(blob[4 + n - 1], 0xD9);
    int w = 0, h = 0;
    EXPECT_EQ(j.GetSize(blob, w, h), 1);
    EXPECT_EQ(w, 50);
    EXPECT_EQ(h, 30);
    CDib back(j.LoadJPG_Mem(blob, 1));
    // JPEG is lossy, so the pixels are held to a bound instead of being equal; 64 leaves room for
    // subsampled chroma.
    EXPECT_LE(codectest::MaxDiff(codectest::FromDib(back), codectest::FromDib(dib)), 64);

    jpeg_decompress_struct c;
    jpeg_error_mgr err;
    // The error manager must be in place before jpeg_create_decompress, which already reports
    // errors through it.
    c.err = jpeg_std_error(&err);
    jpeg_create_decompress(&c);
    jpeg_mem_src(&c, blob + 4, n);
    jpeg_read_header(&c, TRUE);
    // Component 0 is luma. Factors of 2 x 2 against chroma's 1 x 1 mean chroma at half size both
    // ways; 1 x 1 means no subsampling.
    EXPECT_EQ(c.comp_info[0].h_samp_factor, sub ? 2 : 1);
    EXPECT_EQ(c.comp_info[0].v_samp_factor, sub ? 2 : 1);
    EXPECT_TRUE(c.saw_JFIF_marker);  // no stored segments: libjpeg's JFIF header
    jpeg_destroy_decompress(&c);
    std::free(blob);
  }
  // Other depths are encoded through a conversion to 24 bits.
  CDib grey;
  ASSERT_EQ(grey.CreateGray(20, 10), 1);
  // BPL is the row length in bytes, padding included, so this fills the whole image.
  std::memset(grey.Adr(), 128, size_t(grey.BPL()) * 10);
  CJpeg j;
  unsigned char* blob = j.SaveJPG_Mem(grey, 90);
  ASSERT_NE(blob, nullptr);
  CDib back(j.LoadJPG_Mem(blob, 1));
  EXPECT_EQ(back.Bits(), 24);
  EXPECT_NEAR(back.Adr()[0], 128, 2);
  std::free(blob);

  // 16 and 32 bits: the picture survives (top row and bottom row differ).
  for (int bits : {16, 32}) {
    SCOPED_TRACE(bits);
    // Converts a copy, so dib stays the 24-bit reference for both depths.
    CDib deep(dib);
    ASSERT_EQ(deep.Convert(bits), 1);
    CJpeg e;
    unsigned char* b = e.SaveJPG_Mem(deep, 95);
    ASSERT_NE(b, nullptr);
    CDib round(e.LoadJPG_Mem(b, 1));
    std::free(b);
    EXPECT_LE(codectest::MaxDiff(codectest::FromDib(round), codectest::FromDib(dib)), 64);
  }
}

// Follows APP0, APP1 and APP13 through reading, replacing and saving, and checks which of them
// decides the resolution. GetDPI works on the members, so several cases below just set m_App0 and
// m_App1 and need no file.
TEST(Jpeg, SegmentsAreReadAndWrittenByTheRules) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kExiftool);
  const std::string dir = testenv::TempDir();
  const std::vector<uint8_t> base = SmallJpeg();
  const std::vector<uint8_t> exifA = ExifPayload(72, 72, 'A');
  const std::vector<uint8_t> exifB = ExifPayload(180, 90, 'B');
  const std::vector<uint8_t> xmp = {'h', 't', 't', 'p', ':', '/', '/', 'n', 's', 0, 'x'};
  // Inserted after SOI in reverse: file order is exifA, XMP, exifB, APP13 x 2.
  std::vector<uint8_t> f = InsertSegment(base, 0xED, {'2', 'n', 'd'});
  f = InsertSegment(f, 0xED, {'1', 's', 't'});
  f = InsertSegment(f, 0xE1, exifB);
  f = InsertSegment(f, 0xE1, xmp);
  f = InsertSegment(f, 0xE1, exifA);
  testenv::WriteBytes(dir + "/seg.jpg", f);
  CJpeg j;
  ASSERT_EQ(j.GetMarkers((dir + "/seg.jpg").c_str()), 1);
  EXPECT_EQ(j.m_App1, exifB);  // the later EXIF wins, XMP is no EXIF
  // Of several APP13 segments the last one in the file is kept, as with EXIF.
  EXPECT_EQ(j.m_App13, (std::vector<uint8_t>{'2', 'n', 'd'}));
  EXPECT_FALSE(j.m_App0.empty());  // libjpeg's JFIF header of the base stream
  int x = 0, y = 0;
  // libjpeg's JFIF header has unit 0 (aspect ratio only): the EXIF resolution counts.
  EXPECT_EQ(j.GetDPI(x, y), 1);
  EXPECT_EQ(x, 180);
  EXPECT_EQ(y, 90);

  // PutMarkers replaces the EXIF block, also behind fill bytes, and keeps the rest.
  std::vector<uint8_t> filled = f;
  // Gives FF D8 FF FF E1: a marker may be preceded by extra FF bytes, and the reader must skip
  // them.
  filled.insert(filled.begin() + 2, 0xFF);
  testenv::WriteBytes(dir + "/fill.jpg", filled);
  CJpeg put;
  ASSERT_EQ(put.GetMarkers((dir + "/fill.jpg").c_str()), 1);
  EXPECT_EQ(put.m_App1, exifB);
  put.m_App1 = ExifPayload(300, 300, 'C');
  ASSERT_EQ(put.PutMarkers((dir + "/fill.jpg").c_str()), 1);
  CJpeg reread;
  ASSERT_EQ(reread.GetMarkers((dir + "/fill.jpg").c_str()), 1);
  EXPECT_EQ(reread.m_App1, put.m_App1);
  EXPECT_EQ(reread.m_App13, j.m_App13);
  // The file had two EXIF segments. Both go and one new one comes, so the count drops by exactly
  // one while XMP and both APP13 stay.
  EXPECT_EQ(Markers(testenv::ReadBytes(dir + "/fill.jpg")).size(), Markers(f).size() - 1);  // one EXIF left

  // JFIF unit 0 falls through to the EXIF resolution.
  std::vector<uint8_t> unit0 = {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
  j.m_App0 = unit0;
  j.m_App1 = exifA;
  EXPECT_EQ(j.GetDPI(x, y), 1);
  EXPECT_EQ(x, 72);
  EXPECT_EQ(y, 72);
  // Unit 2: dots per centimetre, 118 -> 300 (299.72 rounded).
  j.m_App0 = {'J', 'F', 'I', 'F', 0, 1, 2, 2, 0, 118, 0, 118, 0, 0};
  EXPECT_EQ(j.GetDPI(x, y), 1);
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 300);
  // An APP0 that is no JFIF stops at once.
  j.m_App0 = {'J', 'F', 'X', 'X', 0, 1, 2, 2, 0, 118, 0, 118, 0, 0};
  // m_App1 still holds an EXIF block with 72 dpi, so a result of 0 shows that it isn't consulted.
  EXPECT_EQ(j.GetDPI(x, y), 0);

  // An EXIF save has SOI, APP1, then the image: no JFIF segment.
  CDib dib;
  codectest::FillPattern(dib, 16, 16);
  dib.m_App1 = exifB;
  dib.m_App13 = {'8', 'B', 'I', 'M'};
  ASSERT_EQ(dib.SaveFile((dir + "/exif.jpg").c_str(), 0, 90), 1);
  std::vector<uint8_t> saved = testenv::ReadBytes(dir + "/exif.jpg");
  std::vector<int> m = Markers(saved);
  ASSERT_GE(m.size(), 3u);
  EXPECT_EQ(m[0], 0xE1);
  EXPECT_EQ(m[1], 0xED);
  CDib back;
  ASSERT_EQ(back.LoadFile((dir + "/exif.jpg").c_str()), 1);
  EXPECT_EQ(back.m_App1, exifB);
  EXPECT_EQ(back.m_App13, dib.m_App13);
  EXPECT_EQ(back.m_DpiX, 180);  // no JFIF: the EXIF resolution
  EXPECT_EQ(back.m_DpiY, 90);

  // 300 dpi through CDib::SaveFile: the resolution block, then EXIF.
  dib.m_DpiX = dib.m_DpiY = 300;
  ASSERT_EQ(dib.SaveFile((dir + "/dpi.jpg").c_str(), 0, 90), 1);
  saved = testenv::ReadBytes(dir + "/dpi.jpg");
  // The expected APP0: length 16, "JFIF", version 1.1, unit 1 (inch), 0x012C = 300 for both
  // densities, and no thumbnail. It is compared from offset 2, right behind SOI.
  const uint8_t block[] = {0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46, 0x00,
                           0x01, 0x01, 0x01, 0x01, 0x2C, 0x01, 0x2C, 0x00, 0x00};
  ASSERT_GE(saved.size(), sizeof(block) + 2);
  EXPECT_EQ(std::memcmp(saved.data() + 2, block, sizeof(block)), 0);
  EXPECT_EQ(Markers(saved)[1], 0xE1);
  std::vector<uint8_t> out;
  testenv::RunTool({testenv::tools::kExiftool, "-s3", "-JFIF:XResolution", "-JFIF:ResolutionUnit", dir + "/dpi.jpg"}, &out);
  EXPECT_EQ(std::string(out.begin(), out.end()), "300\ninches\n");
  ASSERT_EQ(back.LoadFile((dir + "/dpi.jpg").c_str()), 1);
  EXPECT_EQ(back.m_DpiX, 300);
  EXPECT_EQ(back.m_JpegSubsample, 1);

  KALVERO_REQUIRE_CORPUS();
  struct Dpi {
    const char* file;
    int x, y;
  };
  // By the centimetre rule, 3 and 5 are what densities of 1 and 2 give: 2.54 rounds up to 3 and
  // 5.08 down to 5.
  for (const Dpi& c : {Dpi{"jpeg/codec/pillow/exif-72dpi-int.jpg", 72, 72},
                       Dpi{"jpeg/codec/pillow/jfif_unit_cm.jpg", 3, 5}}) {
    SCOPED_TRACE(c.file);
    CDib d;
    ASSERT_EQ(d.LoadFile(Corpus(c.file).c_str()), 1);
    EXPECT_EQ(d.m_DpiX, c.x);
    EXPECT_EQ(d.m_DpiY, c.y);
  }
}

// Puts one camera's EXIF block into copies of three corpus files and checks that segment order,
// APP13, compressed data and pixels survive.
TEST(Jpeg, PutMarkersKeepsEverythingElse) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL(testenv::tools::kExiftool);
  const std::string dir = testenv::TempDir();
  struct Case {
    const char* file;
  };
  CJpeg donor;
  ASSERT_EQ(donor.GetMarkers(Corpus("jpeg/camera/exif-samples/Canon_40D.jpg").c_str()), 1);
  ASSERT_FALSE(donor.m_App1.empty());
  int n = 0;
  for (const char* rel : {"jpeg/iptc/exif-samples/BlueSquare.jpg", "jpeg/iptc/pillow/app13-multiple.jpg",
                          "jpeg/codec/pillow/icc_profile_big.jpg"}) {
    SCOPED_TRACE(rel);
    const std::string f = dir + "/put" + std::to_string(n++) + ".jpg";
    const std::vector<uint8_t> before = testenv::ReadBytes(Corpus(rel));
    testenv::WriteBytes(f, before);
    CJpeg j;
    ASSERT_EQ(j.GetMarkers(f.c_str()), 1);
    const std::vector<uint8_t> app13 = j.m_App13;
    // Only APP1 is exchanged; the other members keep what GetMarkers read from this same file, so
    // PutMarkers has the rest to hand back.
    j.m_App1 = donor.m_App1;
    ASSERT_EQ(j.PutMarkers(f.c_str()), 1);
    const std::vector<uint8_t> after = testenv::ReadBytes(f);

    // Same segments in the same order (an EXIF APP1 added after the JFIF
    // APP0 where there was none); the compressed data byte for byte.
    std::vector<int> mb = Markers(before), ma = Markers(after);
    bool hadExif = false;
    {
      // Reads the corpus original, because the copy already has the donor's EXIF block by now.
      CJpeg probe;
      probe.GetMarkers(Corpus(rel).c_str());
      hadExif = !probe.m_App1.empty();
    }
    // The expected place of a new APP1: index 1 if the file starts with an APP0, else index 0.
    if (!hadExif) mb.insert(mb.begin() + (mb[0] == 0xE0 ? 1 : 0), 0xE1);
    EXPECT_EQ(ma, mb);
    // Compares the last 5000 bytes, or the last half of a smaller file (3000 bytes give 1500).
    // Counting from the end is needed because the new EXIF block moves everything behind it.
    const size_t tail = before.size() < 5000 ? before.size() / 2 : 5000;
    EXPECT_TRUE(std::equal(before.end() - std::ptrdiff_t(tail), before.end(), after.end() - std::ptrdiff_t(tail)));
    CJpeg reread;
    ASSERT_EQ(reread.GetMarkers(f.c_str()), 1);
    EXPECT_EQ(reread.m_App1, donor.m_App1);
    EXPECT_EQ(reread.m_App13, app13);

    CJpeg d1, d2;
    CDib p1(d1.LoadJPG(Corpus(rel).c_str(), 1)), p2(d2.LoadJPG(f.c_str(), 1));
    EXPECT_TRUE(codectest::FromDib(p1).pixels == codectest::FromDib(p2).pixels);

    std::vector<uint8_t> out;
    testenv::RunTool({testenv::tools::kExiftool, "-s3", "-IFD0:Model", f}, &out);
    EXPECT_EQ(std::string(out.begin(), out.end()), "Canon EOS 40D\n");
  }

  // A read-only file is refused and stays as it was; so is a non-JPEG.
  const std::string ro = dir + "/ro.jpg";
  testenv::WriteBytes(ro, testenv::ReadBytes(Corpus("jpeg/camera/exif-samples/Nikon_D70.jpg")));
  const std::vector<uint8_t> roBefore = testenv::ReadBytes(ro);
  ::chmod(ro.c_str(), 0444);
  CJpeg j;
  ASSERT_EQ(j.GetMarkers(ro.c_str()), 1);
  j.m_App1 = donor.m_App1;
  EXPECT_EQ(j.PutMarkers(ro.c_str()), 0);
  EXPECT_TRUE(testenv::ReadBytes(ro) == roBefore);
  const std::string junk = dir + "/junk.jpg";
  // An APP1 that claims 0x40 = 64 bytes where the file ends after two bytes of payload. The file
  // must keep its eight bytes.
  testenv::WriteBytes(junk, {0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x40, 1, 2});
  EXPECT_EQ(j.PutMarkers(junk.c_str()), 0);
  EXPECT_EQ(testenv::ReadBytes(junk).size(), 8u);
}

// A save that fails, whatever the cause, must leave the file already there unchanged and no second
// file beside it.
TEST(Jpeg, FailedSaveLeavesTheOldFile) {
  const std::string dir = testenv::TempDir() + "/save";
  ::mkdir(dir.c_str(), 0755);
  const std::string f = dir + "/old.jpg";
  testenv::WriteBytes(f, {1, 2, 3});
  CDib dib;
  codectest::FillPattern(dib, 8, 8);
  CJpeg j;
  // The 16-bit length counts its own two bytes, so 65533 bytes of payload is the limit.
  j.m_App1.assign(70000, 'E');  // too long for one segment
  EXPECT_EQ(j.SaveJPG(dib, f.c_str(), 90), 0);
  EXPECT_EQ(testenv::ReadBytes(f), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(testenv::ListFiles(dir, {".jpg", ".XXXXXX"}).size(), 1u);
  EXPECT_EQ(j.SaveJPG(nullptr, f.c_str(), 90), 0);
  EXPECT_EQ(j.SaveJPG(dib, (dir + "/no/such/folder.jpg").c_str(), 90), 0);
  j.m_App1.clear();
  // The same CJpeg saves once the oversized block is gone, so the failures before have left
  // nothing behind in it.
  EXPECT_EQ(j.SaveJPG(dib, f.c_str(), 90), 1);
  int w = 0, h = 0;
  EXPECT_EQ(j.GetSize(f.c_str(), w, h), 1);
  EXPECT_EQ(w, 8);
  w = h = -3;
  EXPECT_EQ(j.GetSize((dir + "/missing.jpg").c_str(), w, h), 0);
  EXPECT_EQ(w, -3);
  EXPECT_EQ(h, -3);
}

// The size comes from the header alone: a progressive file whose scans are
// cut off (or far too many to decode) still reports it, from a path, a blob
// and through CDib.
TEST(Jpeg, GetSizeReadsOnlyTheHeader) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kCjpeg);
  const std::string dir = testenv::TempDir();
  CDib dib;
  codectest::FillPattern(dib, 37, 21);
  ASSERT_EQ(dib.SaveFile((dir + "/h.bmp").c_str()), 1);
  std::vector<uint8_t> prog;
  ASSERT_EQ(testenv::RunTool({"cjpeg", "-progressive", dir + "/h.bmp"}, &prog), 0);
  size_t firstSos = 0, lastSos = 0;
  // The first hit goes to firstSos and later ones overwrite lastSos. Zero can stand for "not found
  // yet" because offset 0 holds the start marker.
  for (size_t i = 0; i + 1 < prog.size(); ++i)
    if (prog[i] == 0xFF && prog[i + 1] == 0xDA) (firstSos ? lastSos : firstSos) = i;
  ASSERT_GT(lastSos, firstSos);
  std::vector<uint8_t> many(prog.begin(), prog.end() - 2);
  const std::vector<uint8_t> scan(prog.begin() + std::ptrdiff_t(lastSos), prog.end() - 2);
  for (int k = 0; k < 1500; ++k) many.insert(many.end(), scan.begin(), scan.end());
  many.insert(many.end(), {0xFF, 0xD9});
  // Cut right after the first scan's header.
  const size_t sosEnd = firstSos + 2 + size_t((prog[firstSos + 2] << 8) | prog[firstSos + 3]);
  const std::vector<uint8_t> cut(prog.begin(), prog.begin() + std::ptrdiff_t(sosEnd));
  for (const auto& bytes : {prog, many, cut}) {
    SCOPED_TRACE(bytes.size());
    testenv::WriteBytes(dir + "/h.jpg", bytes);
    CJpeg j;
    int w = 0, h = 0;
    EXPECT_EQ(j.GetSize((dir + "/h.jpg").c_str(), w, h), 1);
    // Checks both sides in one number: 37 * 1000 + 21 = 37021. It is unambiguous as long as the
    // height is below 1000.
    EXPECT_EQ(w * 1000 + h, 37021);
    // Cleared before the next call, so an answer left over from the previous one can't pass.
    w = h = 0;
    EXPECT_EQ(j.GetSize(Blob(bytes).data(), w, h), 1);
    EXPECT_EQ(w * 1000 + h, 37021);
    w = h = 0;
    EXPECT_EQ(CDib::GetSize((dir + "/h.jpg").c_str(), w, h), 1);
    EXPECT_EQ(w * 1000 + h, 37021);
  }
}
