/*
 * Checks lossless JPEG transforms and crops on the DCT coefficients, so that no decoder rounding
 * blurs the comparison. Sources are made with cjpeg from a fixed pattern or taken from the corpus;
 * CJpeg writes the result, and its blocks are compared with jpegtran's output or with the source
 * blocks they should come from. Further tests cover the partial iMCUs at the edges, the EXIF data
 * and what is left on disk after a failure. The tests write to fixed names in the temporary
 * directory, so a later step overwrites an earlier one's output.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "imagelib/core/Dib.h"
#include "imagelib/core/Jpeg.h"
#include "tests/imagelib/core/CodecTestSupport.h"
#include "tests/support/JpegCoefficients.h"

using codectest::Coefficients;
using codectest::Corpus;

namespace {

// Indexed by the number cast to JXFORM_CODE, so the order must follow that enum: 5 is a rotation
// by 90 degrees. The code must lie in 0..7. The table is static, which keeps the returned
// reference valid.
const std::vector<std::string>& JpegtranOption(int code) {
  static const std::vector<std::string> opts[8] = {
      {}, {"-flip", "horizontal"}, {"-flip", "vertical"}, {"-transpose"}, {"-transverse"},
      {"-rotate", "90"}, {"-rotate", "180"}, {"-rotate", "270"}};
  return opts[code];
}

// A PPM with a fixed pattern, then cjpeg with the given options.
std::string MakeJpeg(const std::string& name, int w, int h, const std::vector<std::string>& cjpegOpts) {
  const std::string dir = testenv::TempDir();
  std::string ppm = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
  std::vector<uint8_t> bytes(ppm.begin(), ppm.end());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // x and y have different weights in each channel, so a flip or transpose gives a different
      // picture. Values wrap at 256, and the 5 x 3 checkerboard in blue adds hard edges, hence
      // high frequencies.
      bytes.push_back(uint8_t(x * 7 + y * 3));
      bytes.push_back(uint8_t((x * x + y * 5) & 0xFF));
      bytes.push_back(uint8_t(((x / 5 + y / 3) % 2) ? 230 : 20));
    }
  testenv::WriteBytes(dir + "/" + name + ".ppm", bytes);
  std::vector<std::string> argv = {testenv::tools::kCjpeg};
  argv.insert(argv.end(), cjpegOpts.begin(), cjpegOpts.end());
  argv.push_back("-outfile");
  argv.push_back(dir + "/" + name + ".jpg");
  argv.push_back(dir + "/" + name + ".ppm");
  // An empty string means that cjpeg failed; Sources leaves such a fixture out.
  return testenv::RunTool(argv) == 0 ? dir + "/" + name + ".jpg" : std::string();
}

// Test sources: made fixtures of every sampling and awkward sizes, plus the
// smaller corpus files (the tests that use them require the corpus).
std::vector<std::string> Sources() {
  std::vector<std::string> files;
  struct Fixture {
    const char* name;
    int w, h;
    std::vector<std::string> opts;
  };
  // The sizes are chosen against the iMCU. With 2x2 sampling it is 16 x 16, so 100 x 75 leaves 4
  // columns and 11 rows over, while 64 x 48 divides evenly. With 4x1 it is 32 x 8, and 57 x 23
  // leaves 25 and 7.
  const Fixture fixtures[] = {
      {"s420_100x75", 100, 75, {"-sample", "2x2"}},     {"s422_100x75", 100, 75, {"-sample", "2x1"}},
      {"s444_33x33", 33, 33, {"-sample", "1x1"}},       {"s420_33x33", 33, 33, {"-sample", "2x2"}},
      {"grey_100x75", 100, 75, {"-grayscale"}},         {"prog_100x75", 100, 75, {"-progressive"}},
      {"s420_64x48", 64, 48, {"-sample", "2x2"}},       {"s411_57x23", 57, 23, {"-sample", "4x1"}},
  };
  for (const Fixture& f : fixtures) {
    const std::string p = MakeJpeg(f.name, f.w, f.h, f.opts);
    if (!p.empty()) files.push_back(p);
  }
  for (const char* dir : {"jpeg/codec", "jpeg/camera", "jpeg/orientation"}) {
    for (const std::string& f : testenv::ListFiles(Corpus(dir), {".jpg", ".jpeg"})) {
      int w = 0, h = 0;
      // Files whose size can't be read are left out, as are those above a million pixels, since
      // each source goes through seven transforms. The product is formed in 64 bits so that large
      // sides can't overflow.
      if (CJpeg().GetSize(f.c_str(), w, h) && int64_t(w) * h <= 1000000) files.push_back(f);
    }
  }
  return files;
}

// The block of the source that a crop starting at block (x0, y0) shows at (x, y).
bool CropMatches(const Coefficients& src, const Coefficients& out, int pxX, int pxY) {
  // The largest sampling factors give the iMCU size in pixels, 8 * hmax by 8 * vmax, which is the
  // grid a lossless crop has to start on.
  int hmax = 1, vmax = 1;
  for (const auto& c : src.comps) hmax = std::max(hmax, c.h), vmax = std::max(vmax, c.v);
  for (size_t ci = 0; ci < src.comps.size(); ++ci) {
    const auto &s = src.comps[ci], &o = out.comps[ci];
    // Equal coefficients mean equal pixels only under the same quantisation, and the block mapping
    // below needs the same sampling.
    if (o.quant != s.quant || o.h != s.h || o.v != s.v) return false;
    // Whole iMCUs are counted first, then scaled to the component's blocks. For 4:2:0, pxX = 528
    // is 33 iMCUs, so luma starts at block 66 and chroma at block 33.
    const int x0 = pxX / (8 * hmax) * s.h, y0 = pxY / (8 * vmax) * s.v;
    // The loop runs over the output's blocks, partial edge blocks included. 128 bytes are the 64
    // coefficients of a block at 2 bytes each.
    for (int y = 0; y < o.bh; ++y)
      for (int x = 0; x < o.bw; ++x)
        if (std::memcmp(o.Block(x, y), s.Block(x + x0, y + y0), 128) != 0) return false;
  }
  return true;
}

}  // namespace

TEST(JpegTransform, EveryCodeEqualsJpegtranOnCoefficients) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL(testenv::tools::kJpegtran, testenv::tools::kCjpeg);
  const std::string dir = testenv::TempDir();
  int compared = 0, identical = 0;
  for (const std::string& f : Sources()) {
    // Read once from the source; every transformed file is held against it.
    CJpeg exifProbe;
    exifProbe.GetMarkers(f.c_str());
    for (int code = 1; code <= 7; ++code) {
      SCOPED_TRACE(f + " code " + std::to_string(code));
      const std::string ours = dir + "/ours.jpg", theirs = dir + "/theirs.jpg";
      std::vector<std::string> argv = {testenv::tools::kJpegtran, "-copy", "all"};
      for (const std::string& o : JpegtranOption(code)) argv.push_back(o);
      argv.insert(argv.end(), {"-outfile", theirs, f});
      if (testenv::RunTool(argv) != 0) continue;  // jpegtran can't either (12-bit)
      CJpeg j;
      ASSERT_EQ(j.Transform(f.c_str(), ours.c_str(), JXFORM_CODE(code)), 1);
      Coefficients a, b;
      ASSERT_TRUE(codectest::ReadCoefficients(ours, &a));
      ASSERT_TRUE(codectest::ReadCoefficients(theirs, &b));
      // Coefficients have to agree. Identical bytes are merely counted, because the same
      // coefficients can be stored in different ways.
      EXPECT_TRUE(a == b);
      ++compared;
      if (testenv::ReadBytes(ours) == testenv::ReadBytes(theirs)) ++identical;
      // The EXIF segment travels unchanged.
      CJpeg after;
      ASSERT_EQ(after.GetMarkers(ours.c_str()), 1);
      EXPECT_EQ(after.m_App1, exifProbe.m_App1);
    }
  }
  // Guards against a run that skipped most sources: 43 files at seven codes each make 301.
  EXPECT_GT(compared, 300);
  std::printf("transforms compared with jpegtran: %d, byte-identical files: %d\n", compared, identical);
}

TEST(JpegTransform, EdgeRulesAndInverses) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kCjpeg);
  const std::string dir = testenv::TempDir();
  // 180 degrees twice on sides that are multiples of 16 gives the original.
  const std::string even = MakeJpeg("even", 64, 48, {"-sample", "2x2"});
  CJpeg j;
  ASSERT_EQ(j.Transform(even.c_str(), (dir + "/r1.jpg").c_str(), JXFORM_ROT_180), 1);
  ASSERT_EQ(j.Transform((dir + "/r1.jpg").c_str(), (dir + "/r2.jpg").c_str(), JXFORM_ROT_180), 1);
  Coefficients a, b, c;
  ASSERT_TRUE(codectest::ReadCoefficients(even, &a));
  ASSERT_TRUE(codectest::ReadCoefficients(dir + "/r2.jpg", &b));
  EXPECT_TRUE(a == b);

  // 90 degrees on 100 x 75, 4:2:0: 75 x 100; the right-most 11 columns (the
  // partial iMCU: luma blocks 8 and 9) are transposed, not mirrored.
  const std::string odd = MakeJpeg("odd", 100, 75, {"-sample", "2x2"});
  ASSERT_EQ(j.Transform(odd.c_str(), (dir + "/r90.jpg").c_str(), JXFORM_ROT_90), 1);
  ASSERT_TRUE(codectest::ReadCoefficients(odd, &a));
  ASSERT_TRUE(codectest::ReadCoefficients(dir + "/r90.jpg", &c));
  EXPECT_EQ(c.width, 75);
  EXPECT_EQ(c.height, 100);
  const auto& sy = a.comps[0];
  const auto& dy = c.comps[0];
  // 75 luma columns need 10 blocks. The first 8 fill four whole iMCUs, and blocks 8 and 9 belong
  // to the partial one.
  ASSERT_EQ(dy.bw, 10);
  // A transpose swaps the block position and the coefficient indices alike, with no change of
  // sign. Output block column x is therefore source block row x.
  for (int y = 0; y < dy.bh; ++y)
    for (int x = 8; x < dy.bw; ++x)
      for (int u = 0; u < 8; ++u)
        for (int v = 0; v < 8; ++v) ASSERT_EQ(dy.Block(x, y)[v * 8 + u], sy.Block(y, x)[u * 8 + v]);
  // Inside the whole part: transposed, then mirrored (odd u negated).
  for (int u = 0; u < 8; ++u)
    for (int v = 0; v < 8; ++v) {
      // Mirroring the 8 whole block columns sends column 7 to column 0, hence source row 7. Odd
      // horizontal frequencies are antisymmetric, so a mirror flips their sign: for u = 1, v = 2,
      // output coefficient 17 is minus source coefficient 10.
      const int s = sy.Block(0, 7)[u * 8 + v];
      EXPECT_EQ(dy.Block(0, 0)[v * 8 + u], (u & 1) ? -s : s);
    }

  // Mirror of 33 pixels with 8 x 8 iMCUs: the last pixel column stays.
  const std::string narrow = MakeJpeg("narrow", 33, 33, {"-sample", "1x1"});
  ASSERT_EQ(j.Transform(narrow.c_str(), (dir + "/m.jpg").c_str(), JXFORM_FLIP_H), 1);
  CJpeg d1, d2;
  CDib before(d1.LoadJPG(narrow.c_str(), 1)), after(d2.LoadJPG((dir + "/m.jpg").c_str(), 1));
  const codectest::Picture pb = codectest::FromDib(before), pa = codectest::FromDib(after);
  ASSERT_EQ(pa.width, 33);
  // 33 = 4 * 8 + 1, so column 32 sits alone in the partial iMCU. Without chroma subsampling its
  // pixels don't depend on neighbouring blocks, which is why they can be compared exactly after
  // decoding.
  for (int y = 0; y < 33; ++y)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(pa.pixels[(size_t(y) * 33 + 32) * 3 + k], pb.pixels[(size_t(y) * 33 + 32) * 3 + k]);

  // The blob form holds the same bytes as the file.
  unsigned char* blob = j.Transform_Mem(odd.c_str(), JXFORM_ROT_90);
  ASSERT_NE(blob, nullptr);
  uint32_t n;
  std::memcpy(&n, blob, 4);
  EXPECT_TRUE(std::vector<uint8_t>(blob + 4, blob + 4 + n) == testenv::ReadBytes(dir + "/r90.jpg"));
  std::free(blob);
}

TEST(JpegTransform, CropMovesThenAligns) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kCjpeg);
  KALVERO_REQUIRE_TOOL(testenv::tools::kJpegtran);
  const std::string dir = testenv::TempDir();
  const std::string big = MakeJpeg("crop640", 640, 480, {"-sample", "2x2"});
  const std::string odd = MakeJpeg("crop100", 100, 75, {"-sample", "2x2"});
  Coefficients s640, s100, out;
  ASSERT_TRUE(codectest::ReadCoefficients(big, &s640));
  ASSERT_TRUE(codectest::ReadCoefficients(odd, &s100));
  // x, y, w and h are the request. outW and outH are the expected size, and fromX and fromY the
  // source pixel at which the output really starts.
  struct Case {
    const std::string* src;
    const Coefficients* coef;
    int x, y, w, h;
    int outW, outH, fromX, fromY;
  };
  // The size is first limited to the source, then the corner is moved back until the crop fits,
  // and last rounded down to the iMCU. For 100000, 100000 with 50 x 50 that is 590, 430 and then
  // 576, 416. Rounding doesn't enlarge the output: 10, 10 starts at 0, 0 and stays 100 x 100.
  const Case cases[] = {
      {&big, &s640, 10, 10, 100, 100, 100, 100, 0, 0},
      {&big, &s640, 600, 10, 100, 100, 100, 100, 528, 0},   // moved to 540, aligned to 528
      {&big, &s640, 32, 16, 5000, 64, 640, 64, 0, 16},      // wider than the source
      {&big, &s640, 100000, 100000, 50, 50, 50, 50, 576, 416},
      // Reaching into the partial iMCUs at the right and bottom: every block
      // comes from the aligned corner, the edge blocks included.
      {&odd, &s100, 16, 16, 84, 59, 84, 59, 16, 16},
      {&odd, &s100, 40, 20, 60, 55, 60, 55, 32, 16},
  };
  CJpeg j;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    ASSERT_EQ(j.Crop(c.src->c_str(), (dir + "/crop.jpg").c_str(), c.x, c.y, c.w, c.h), 1);
    ASSERT_TRUE(codectest::ReadCoefficients(dir + "/crop.jpg", &out));
    EXPECT_EQ(out.width, c.outW);
    EXPECT_EQ(out.height, c.outH);
    EXPECT_TRUE(CropMatches(*c.coef, out, c.fromX, c.fromY));
  }
  // jpegtran agrees where the corner is on the iMCU grid.
  ASSERT_EQ(j.Crop(odd.c_str(), (dir + "/ours.jpg").c_str(), 32, 16, 68, 59), 1);
  ASSERT_EQ(testenv::RunTool({testenv::tools::kJpegtran, "-copy", "all", "-crop", "68x59+32+16", "-outfile", dir + "/theirs.jpg", odd}), 0);
  Coefficients a, b;
  ASSERT_TRUE(codectest::ReadCoefficients(dir + "/ours.jpg", &a));
  ASSERT_TRUE(codectest::ReadCoefficients(dir + "/theirs.jpg", &b));
  EXPECT_TRUE(a == b);
}

TEST(JpegTransform, ExifBlockIsCopiedByteForByte) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL(testenv::tools::kExiftool);
  const std::string src = Corpus("jpeg/camera/exif-samples/Canon_40D.jpg");
  const std::string dir = testenv::TempDir();
  std::vector<uint8_t> before;
  ASSERT_EQ(testenv::RunTool({testenv::tools::kExiftool, "-b", "-EXIF", src}, &before), 0);
  // Two empty dumps would compare equal, so the source must really yield EXIF data.
  ASSERT_GT(before.size(), 100u);
  CJpeg j;
  // 1 to 7 are transform codes; 8 stands for a crop in this loop and isn't passed on as a code.
  for (int code = 1; code <= 8; ++code) {
    SCOPED_TRACE(code);
    const std::string out = dir + "/exif" + std::to_string(code) + ".jpg";
    ASSERT_EQ(code == 8 ? j.Crop(src.c_str(), out.c_str(), 16, 16, 40, 40)
                        : j.Transform(src.c_str(), out.c_str(), JXFORM_CODE(code)),
              1);
    std::vector<uint8_t> after;
    ASSERT_EQ(testenv::RunTool({testenv::tools::kExiftool, "-b", "-EXIF", out}, &after), 0);
    EXPECT_TRUE(after == before);
  }
}

TEST(JpegTransform, FailuresLeaveNoFile) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kCjpeg);
  // A directory of its own lets the file counts below see nothing but what this test puts there.
  const std::string dir = testenv::TempDir() + "/fail";
  ::mkdir(dir.c_str(), 0755);
  const std::string junk = dir + "/junk.jpg";
  testenv::WriteBytes(junk, {'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g'});
  CJpeg j;
  EXPECT_EQ(j.Transform(junk.c_str(), (dir + "/out.jpg").c_str(), JXFORM_ROT_90), 0);
  EXPECT_EQ(j.Transform_Mem(junk.c_str(), JXFORM_ROT_90), nullptr);
  EXPECT_EQ(j.Crop(junk.c_str(), (dir + "/out.jpg").c_str(), 0, 0, 8, 8), 0);
  EXPECT_EQ(j.Transform((dir + "/missing.jpg").c_str(), (dir + "/out.jpg").c_str(), JXFORM_ROT_90), 0);
  // Just junk.jpg: none of the failed calls left an out.jpg.
  EXPECT_EQ(testenv::ListFiles(dir, {".jpg"}).size(), 1u);
  // The same file as source and destination (also through a hard link) is refused.
  const std::string src = MakeJpeg("same", 48, 32, {});
  const std::string copy = dir + "/same.jpg";
  testenv::WriteBytes(copy, testenv::ReadBytes(src));
  const std::vector<uint8_t> before = testenv::ReadBytes(copy);
  EXPECT_EQ(j.Transform(copy.c_str(), copy.c_str(), JXFORM_ROT_90), 0);
  // The link has another name but is the same file, so comparing paths wouldn't notice it. Writing
  // to it would destroy the source.
  ASSERT_EQ(::link(copy.c_str(), (dir + "/link.jpg").c_str()), 0);
  EXPECT_EQ(j.Transform(copy.c_str(), (dir + "/link.jpg").c_str(), JXFORM_FLIP_H), 0);
  EXPECT_EQ(j.Crop(copy.c_str(), copy.c_str(), 0, 0, 16, 16), 0);
  EXPECT_TRUE(testenv::ReadBytes(copy) == before);
  // A damaged source keeps an existing destination as it was.
  std::vector<uint8_t> cut = before;
  // 40 bytes keep the start-of-image marker but no picture data, so the failure comes after a
  // valid beginning, unlike with the junk file.
  cut.resize(40);
  testenv::WriteBytes(dir + "/cut.jpg", cut);
  testenv::WriteBytes(dir + "/keep.jpg", {1, 2, 3});
  EXPECT_EQ(j.Transform((dir + "/cut.jpg").c_str(), (dir + "/keep.jpg").c_str(), JXFORM_ROT_90), 0);
  EXPECT_EQ(testenv::ReadBytes(dir + "/keep.jpg"), (std::vector<uint8_t>{1, 2, 3}));
  // The count also shows that no extra .jpg stayed behind next to the refused or failed
  // destinations.
  EXPECT_EQ(testenv::ListFiles(dir, {".jpg"}).size(), 5u);  // junk, same, link, cut, keep
  // Asked for this late so that the checks above don't depend on the corpus.
  KALVERO_REQUIRE_CORPUS();
  for (const std::string& f : testenv::ListFiles(Corpus("jpeg/broken"), {".jpg", ".jpeg"})) {
    SCOPED_TRACE(f);
    // Either result will do for a broken file, a blob or null; the call just has to return. free
    // accepts null.
    unsigned char* b = j.Transform_Mem(f.c_str(), JXFORM_ROT_270);
    std::free(b);
  }
}
