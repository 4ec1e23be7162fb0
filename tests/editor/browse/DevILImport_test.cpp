#include "editor/browse/DevILImport.h"

#include <IL/il.h>
#include <IL/ilu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "editor/browse/ImageCompose.h"
#include "imagelib/ops/PixelRows.h"
#include "tests/editor/shell/ImageFixtures.h"
#include "tests/support/TestEnv.h"

namespace {

const char kConvert[] = "convert-im6.q16";

std::string CorpusPhoto() { return testenv::CorpusDir() + "/jpeg/camera/exif-samples/11-tests.jpg"; }

// ImageMagick's own decoding as red-green-blue bytes, top row first.
std::vector<uint8_t> MagickRgb(const std::string& path) {
  std::vector<uint8_t> out;
  EXPECT_EQ(testenv::RunTool({kConvert, path, "-depth", "8", "rgb:-"}, &out), 0);
  return out;
}

// The image's pixels as red-green-blue bytes, top row first.
std::vector<uint8_t> Rgb(const CDib& d) {
  rastel::PixelRows r;
  std::vector<uint8_t> out;
  if (!rastel::GetRows(d, 24, r)) return out;
  for (int y = 0; y < r.height; ++y)
    for (int x = 0; x < r.width; ++x) {
      const uint8_t* p = r.Row(y) + 3 * x;
      out.insert(out.end(), {p[2], p[1], p[0]});
    }
  return out;
}

struct FileCase {
  const char* name;
  std::vector<std::string> options;  // ImageMagick options making the file
  int width, height;
};

}  // namespace

TEST(DevILImport, LoadsWhatImageMagickWrites) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL(kConvert);
  const FileCase cases[] = {
      {"photo.tga", {"-resize", "640x480!"}, 640, 480},
      {"topfirst.tga", {"-resize", "640x480!", "-orient", "TopLeft"}, 640, 480},
      {"packed.tga", {"-resize", "320x240!", "-compress", "RLE"}, 320, 240},
      {"palette.pcx", {"-resize", "200x150!", "-colors", "256", "-type", "Palette"}, 200, 150},
  };
  for (const FileCase& c : cases) {
    const std::string path = testenv::TempDir() + "/" + c.name;
    std::vector<std::string> argv = {kConvert, CorpusPhoto()};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    argv.push_back(path);
    ASSERT_EQ(testenv::RunTool(argv), 0) << c.name;
    CDevILImport devil;
    std::unique_ptr<CDib> img = devil.LoadFile(path.c_str());
    ASSERT_TRUE(img) << c.name;
    EXPECT_EQ(img->Bits(), 24);
    EXPECT_EQ(img->Width(), c.width);
    EXPECT_EQ(img->Lines(), c.height);
    EXPECT_TRUE(Rgb(*img) == MagickRgb(path)) << c.name;
  }
}

TEST(DevILImport, RefusesWhatItCannotRead) {
  const std::string junk = testenv::TempDir() + "/junk.tga";
  ASSERT_TRUE(testenv::WriteBytes(junk, {1, 2, 3, 4, 5}));
  CDevILImport devil;
  EXPECT_FALSE(devil.LoadFile(junk.c_str()));
  EXPECT_FALSE(devil.LoadFile("/nonexistent/file.pcx"));
  EXPECT_FALSE(devil.LoadFile(nullptr));
}

// Where a Photoshop file's merged image begins: after the header and the
// three sections of its own length.
size_t PsdImageData(const std::vector<uint8_t>& b) {
  size_t at = 26;
  for (int i = 0; i < 3 && at + 4 <= b.size(); ++i)
    at += 4 + (size_t(b[at]) << 24 | size_t(b[at + 1]) << 16 | size_t(b[at + 2]) << 8 | b[at + 3]);
  return at;
}

// A file cut short is refused, not loaded with made-up rows; DevIL itself
// reads past the end of some (Photoshop sections) and frees twice after
// others (binary PNM pixels). Grey pictures come out whole (DevIL's own row
// copy read past their rows).
TEST(DevILImport, RefusesFilesCutShort) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL(kConvert);
  struct Cut {
    const char* name;
    std::vector<std::string> options;
    std::function<size_t(const std::vector<uint8_t>&)> at;  // bytes kept
  };
  const auto half = [](const std::vector<uint8_t>& b) { return b.size() / 2; };
  const Cut cuts[] = {
      {"pixels.tga", {}, half},
      {"palette.pcx", {"-colors", "256", "-type", "Palette"}, [](const std::vector<uint8_t>&) { return size_t(100); }},
      {"layers.psd", {}, [](const std::vector<uint8_t>&) { return size_t(100); }},
      {"counts.psd", {"-compress", "RLE"}, [](const std::vector<uint8_t>& b) { return PsdImageData(b) + 40; }},
      {"raw.psd", {"-compress", "none"}, [](const std::vector<uint8_t>& b) { return PsdImageData(b) - 10; }},
      {"grey.pgm", {"-colorspace", "Gray"}, half},
      {"colour.ppm", {}, half},
  };
  CDevILImport devil;
  for (const Cut& c : cuts) {
    const std::string whole = testenv::TempDir() + "/" + c.name;
    std::vector<std::string> argv = {kConvert, CorpusPhoto(), "-resize", "120x90!"};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    argv.push_back(whole);
    ASSERT_EQ(testenv::RunTool(argv), 0) << c.name;
    std::unique_ptr<CDib> img = devil.LoadFile(whole.c_str());
    ASSERT_TRUE(img) << c.name;
    EXPECT_EQ(img->Width(), 120) << c.name;
    std::vector<uint8_t> bytes = testenv::ReadBytes(whole);
    bytes.resize(c.at(bytes));
    const std::string cut = testenv::TempDir() + "/cut-" + c.name;
    ASSERT_TRUE(testenv::WriteBytes(cut, bytes));
    EXPECT_FALSE(devil.LoadFile(cut.c_str())) << c.name;
    EXPECT_TRUE(devil.LoadFile(whole.c_str())) << c.name;  // the next file loads as before
  }
  // DevIL's image of a 16-bit PNM is shorter than the picture.
  const std::string deep = testenv::TempDir() + "/deep.ppm";
  ASSERT_EQ(testenv::RunTool({kConvert, CorpusPhoto(), "-resize", "120x90!", "-depth", "16", deep}), 0);
  EXPECT_FALSE(devil.LoadFile(deep.c_str()));
}

TEST(DevILImport, ScaleEqualsADirectIluScale) {
  auto src = fixtures::Busy(100, 100);
  const CDib before(*src);
  CDevILImport devil;
  std::unique_ptr<CDib> out = devil.Scale(*src, 50, 25, ILU_BILINEAR);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->Width(), 50);
  EXPECT_EQ(out->Lines(), 25);
  EXPECT_TRUE(fixtures::SamePixels(*src, before));

  // The same through DevIL directly: the top row first, in and out.
  std::vector<uint8_t> in;
  rastel::PixelRows r;
  ASSERT_TRUE(rastel::GetRows(*src, 24, r));
  for (int y = 0; y < 100; ++y) in.insert(in.end(), r.Row(y), r.Row(y) + 300);
  ILuint id = 0;
  ilDisable(IL_ORIGIN_SET);
  ilGenImages(1, &id);
  ilBindImage(id);
  ASSERT_TRUE(ilTexImage(100, 100, 1, 3, IL_BGR, IL_UNSIGNED_BYTE, in.data()));
  iluImageParameter(ILU_FILTER, ILU_BILINEAR);
  ASSERT_TRUE(iluScale(50, 25, 1));
  std::vector<uint8_t> direct(50 * 25 * 3);
  ASSERT_NE(ilCopyPixels(0, 0, 0, 50, 25, 1, IL_BGR, IL_UNSIGNED_BYTE, direct.data()), 0u);
  ilDeleteImages(1, &id);
  rastel::PixelRows o;
  ASSERT_TRUE(rastel::GetRows(*out, 24, o));
  std::vector<uint8_t> ours;
  for (int y = 0; y < 25; ++y) ours.insert(ours.end(), o.Row(y), o.Row(y) + 150);
  EXPECT_TRUE(ours == direct);
  CDib grey;
  grey.CreateGray(4, 4);
  EXPECT_FALSE(devil.Scale(grey, 2, 2, ILU_SCALE_BOX));
}

TEST(DevILImport, EveryFilterKeepsTheOrientation) {
  // Red grows to the right, green downwards.
  auto src = fixtures::Picture(64, 48, [](int x, int y) { return uint32_t(x * 4) | uint32_t(y * 5) << 8; });
  for (int filter = 1; filter <= 9; ++filter) {
    std::unique_ptr<CDib> out = ScaleWithFilter(*src, 32, 24, filter, 0);
    ASSERT_TRUE(out) << filter;
    ASSERT_EQ(out->Width(), 32);
    ASSERT_EQ(out->Lines(), 24);
    EXPECT_LT(fixtures::At(*out, 2, 12) & 255, fixtures::At(*out, 29, 12) & 255) << filter;
    EXPECT_LT((fixtures::At(*out, 16, 2) >> 8) & 255, (fixtures::At(*out, 16, 21) >> 8) & 255) << filter;
  }
}

namespace {

// The resize command's kernel filters and ImageMagick's names for them.
struct KernelCase {
  int filter;
  const char* magick;
};
const KernelCase kKernels[] = {{4, "Box"},     {5, "Triangle"}, {6, "Quadratic"},
                               {7, "Spline"},  {8, "Lanczos"},  {9, "Mitchell"}};

}  // namespace

// A one-pixel checkerboard shrunk by 2 and 4 is grey under every kernel
// filter (a filter that samples single pixels gives black or white).
TEST(DevILImport, KernelFiltersTurnAFineCheckerboardGrey) {
  auto board = fixtures::Picture(100, 100, [](int x, int y) { return (x + y) % 2 ? 0xFFFFFFu : 0u; });
  const CDib before(*board);
  for (const KernelCase& k : kKernels) {
    std::unique_ptr<CDib> out = ScaleWithFilter(*board, 50, 25, k.filter, 0);
    ASSERT_TRUE(out) << k.magick;
    ASSERT_EQ(out->Width(), 50);
    ASSERT_EQ(out->Lines(), 25);
    int worst = 0;
    for (uint8_t v : Rgb(*out)) worst = std::max(worst, std::abs(int(v) - 128));
    EXPECT_LE(worst, 3) << k.magick;
  }
  EXPECT_TRUE(fixtures::SamePixels(*board, before));
}

// A photo shrunk, enlarged and both at once matches ImageMagick's
// -filter <kernel> -resize WxH! from the same pixels (its 16-bit result
// rounded here: its own 8-bit output truncates).
TEST(DevILImport, KernelFiltersResampleAsImageMagickDoes) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL(kConvert);
  const std::string bmp = testenv::TempDir() + "/photo.bmp";
  ASSERT_EQ(testenv::RunTool({kConvert, CorpusPhoto(), "-type", "TrueColor", "BMP3:" + bmp}), 0);
  CDib photo;
  ASSERT_TRUE(photo.LoadFile(bmp.c_str()));
  ASSERT_EQ(photo.Bits(), 24);
  const int sizes[][2] = {{379, 258}, {160, 700}, {1800, 1300}};
  for (const KernelCase& k : kKernels)
    for (const auto& size : sizes) {
      const int w = size[0], h = size[1];
      std::unique_ptr<CDib> out = ScaleWithFilter(photo, w, h, k.filter, 0);
      ASSERT_TRUE(out);
      const std::vector<uint8_t> ours = Rgb(*out);
      std::vector<uint8_t> wide;
      const std::string geometry = std::to_string(w) + "x" + std::to_string(h) + "!";
      ASSERT_EQ(testenv::RunTool({kConvert, bmp, "-filter", k.magick, "-resize", geometry, "-depth", "16", "-endian",
                                  "MSB", "rgb:-"},
                                 &wide),
                0);
      ASSERT_EQ(ours.size() * 2, wide.size());
      int worst = 0;
      double sum = 0;
      for (size_t i = 0; i < ours.size(); ++i) {
        const int theirs = ((wide[2 * i] << 8 | wide[2 * i + 1]) + 128) / 257;
        const int d = std::abs(int(ours[i]) - theirs);
        worst = std::max(worst, d);
        sum += d;
      }
      const double mean = sum / double(ours.size());
      std::printf("%-9s %4dx%-4d max %d mean %.4f\n", k.magick, w, h, worst, mean);
      EXPECT_LE(worst, 2) << k.magick << " " << geometry;
      EXPECT_LE(mean, 0.05) << k.magick << " " << geometry;
    }
}
