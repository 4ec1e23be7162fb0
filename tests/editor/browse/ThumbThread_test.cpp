/*
 * Checks how a thumbnail is built from a picture file, from the choice of decoding scale to the
 * finished pixels. The two scale functions are tested with plain numbers. Build is then called
 * directly on this thread with real files; it returns the small picture, or null when there is
 * none, and hands back the original's size through its last two arguments. The cache passed to it
 * is opened nowhere here and serves for its configuration, which decides which file types and
 * which embedded pictures are used. ImageMagick's own reductions serve as the reference for the
 * pixels.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdlib>

#include "editor/browse/ThumbCache.h"
#include "editor/browse/ThumbThread.h"
#include "tests/editor/browse/ThumbFixtures.h"
#include "tests/support/TestEnv.h"

using namespace thumbtest;

// The expected n divides both sides, and the result must still cover 160 x 120, or 120 x 160 for
// an upright picture. 1280 x 960 divided by 8 is exactly 160 x 120, so 8 is right; 1279 gives a
// width just below 160, so 4 is. A square of 1000 would shrink to 125 at 8, too small for the long
// side, and also gets 4.
TEST(ThumbThread, JpegsAreDecodedAtTheLargestScaleThatKeepsTheBox) {
  const struct {
    int w, h, n;
  } cases[] = {{4000, 3000, 8}, {3000, 4000, 8}, {1279, 960, 4}, {1280, 960, 8}, {1280, 959, 4}, {639, 480, 2},
               {320, 240, 2},   {319, 240, 1},   {960, 1280, 8}, {959, 1280, 4}, {240, 320, 2}, {100, 80, 1},
               {1000, 1000, 4}};
  for (const auto& c : cases) EXPECT_EQ(CThumbThread::JpegScale(c.w, c.h, 160, 120), c.n) << c.w << "x" << c.h;
}

TEST(ThumbThread, EachFileTypeGetsItsThumbnail) {
  if (!HaveOracles() || !testenv::HaveTool("exiftool") || !testenv::HaveTool("ffmpeg"))
    KALVERO_SKIP(testenv::SkipKind::kTool) << "no ImageMagick, exiftool or ffmpeg";
  const std::string dir = Fresh("types");
  ASSERT_TRUE(MakeImage(dir + "/land.jpg", 4000, 3000));
  ASSERT_TRUE(MakeImage(dir + "/port.jpg", 3000, 4000));
  ASSERT_TRUE(MakeImage(dir + "/odd.jpg", 1279, 960));
  ASSERT_TRUE(MakeImage(dir + "/small.png", 100, 80));
  ASSERT_TRUE(MakeImage(dir + "/wide.png", 400, 100));
  // An EXIF thumbnail of 96 x 72 inserted by exiftool.
  ASSERT_TRUE(MakeImage(dir + "/exif.jpg", 1000, 750));
  // Smaller than the box on purpose: the size of the result then tells whether the embedded
  // picture or the full one was used.
  ASSERT_TRUE(MakeImage(dir + "/t.jpg", 96, 72));
  ASSERT_EQ(testenv::RunTool({"exiftool", "-q", "-overwrite_original", "-ThumbnailImage<=" + dir + "/t.jpg",
                              dir + "/exif.jpg"}),
            0);
  ASSERT_EQ(testenv::RunTool({"ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc=size=352x288", "-frames:v",
                              "5", "-c:v", "mpeg1video", "-y", dir + "/clip.mpg"}),
            0);
  // The copies differ in name alone, so a different result for them comes from the extension.
  ASSERT_EQ(testenv::RunTool({"cp", dir + "/clip.mpg", dir + "/CLIP.MPG"}), 0);
  ASSERT_EQ(testenv::RunTool({"cp", dir + "/clip.mpg", dir + "/clip.mpeg"}), 0);
  // Damaged: a JPEG start followed by noise; a PNG cut short.
  std::vector<uint8_t> noise = {0xFF, 0xD8, 0xFF, 0xE0};
  // A fixed formula rather than random bytes, so the damaged file is the same in each run.
  for (int i = 0; i < 4000; ++i) noise.push_back(uint8_t(i * 37 + 11));
  ASSERT_TRUE(testenv::WriteBytes(dir + "/bad.jpg", noise));
  std::vector<uint8_t> png = testenv::ReadBytes(dir + "/small.png");
  // The PNG signature and header survive in the first half, so the failure has to come from the
  // missing picture data.
  png.resize(png.size() / 2);
  ASSERT_TRUE(testenv::WriteBytes(dir + "/cut.png", png));

  CThumbCache kalvero(CThumbCache::Config::Kalvero(75, 0, nullptr));
  // The second argument of 1 leaves embedded EXIF thumbnails unused, as the 160 x 120 expected for
  // exif.jpg shows.
  CThumbCache noExif(CThumbCache::Config::Kalvero(75, 1, nullptr));
  CThumbCache kvshow(CThumbCache::Config::Kvshow(nullptr));
  // Thumbnails keep the proportions and are not enlarged. wide.png shrinks by 160/400 to 160 x 40.
  // The clip is limited by its height: 352 x 120/288 is 146.7, rounded to 147. small.png fits the
  // box and stays at 100 x 80. The last pair of numbers is the original's size, which also holds
  // when the embedded picture was used.
  const struct {
    const char* file;
    CThumbCache* cache;
    int tw, th;  // 0: no thumbnail
    int w, h;
  } cases[] = {
      {"land.jpg", &kalvero, 160, 120, 4000, 3000}, {"port.jpg", &kalvero, 120, 160, 3000, 4000},
      {"odd.jpg", &kalvero, 160, 120, 1279, 960},   {"port.jpg", &kvshow, 120, 160, 3000, 4000},
      {"exif.jpg", &kalvero, 96, 72, 1000, 750},    {"exif.jpg", &noExif, 160, 120, 1000, 750},
      {"exif.jpg", &kvshow, 96, 72, 1000, 750},     {"small.png", &kalvero, 100, 80, 100, 80},
      {"wide.png", &kalvero, 160, 40, 400, 100},    {"clip.mpg", &kalvero, 147, 120, 352, 288},
      {"CLIP.MPG", &kalvero, 147, 120, 352, 288},   {"clip.mpeg", &kalvero, 0, 0, 0, 0},
      {"clip.mpg", &kvshow, 0, 0, 0, 0},            {"bad.jpg", &kalvero, 0, 0, 0, 0},
      {"cut.png", &kalvero, 0, 0, 0, 0},            {"missing.jpg", &kalvero, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    int w = 0, h = 0;
    auto t = CThumbThread::Build(dir + "/" + c.file, *c.cache, w, h);
    const std::string what = std::string(c.file) + (c.cache == &kvshow ? " (Kvshow)" : "");
    // The size outputs are not checked for a file without a thumbnail.
    if (!c.tw) {
      EXPECT_FALSE(t) << what;
      continue;
    }
    ASSERT_TRUE(t) << what;
    EXPECT_EQ(t->Width(), c.tw) << what;
    EXPECT_EQ(t->Lines(), c.th) << what;
    EXPECT_EQ(w, c.w) << what;
    EXPECT_EQ(h, c.h) << what;
  }
}

TEST(ThumbThread, ReducedJpegLooksLikeImageMagicksReduction) {
  KALVERO_REQUIRE_CORPUS();
  if (!testenv::HaveTool("convert-im6.q16")) KALVERO_SKIP(testenv::SkipKind::kTool) << "no ImageMagick";
  const std::string file = testenv::CorpusDir() + "/jpeg/camera/exif-samples/45-gps_ifd.jpg";
  // With embedded thumbnails left out, the comparison is about the reduced full picture.
  CThumbCache cache(CThumbCache::Config::Kalvero(75, 1, nullptr));
  int w = 0, h = 0;
  auto thumb = CThumbThread::Build(file, cache, w, h);
  ASSERT_TRUE(thumb);
  EXPECT_EQ(w, 1600);
  EXPECT_EQ(h, 900);
  ASSERT_EQ(thumb->Width(), 160);
  ASSERT_EQ(thumb->Lines(), 90);
  std::vector<uint8_t> ppm;
  // The exclamation mark forces exactly this size, so both pictures have the same number of
  // pixels.
  ASSERT_EQ(testenv::RunTool({"convert-im6.q16", file, "-resize", "160x90!", "-depth", "8", "ppm:-"}, &ppm), 0);
  const std::string head = "P6\n160 90\n255\n";
  // The header takes 14 bytes and the pixels 43200, together 43214.
  ASSERT_EQ(ppm.size(), head.size() + 160 * 90 * 3);
  ASSERT_EQ(std::string(ppm.begin(), ppm.begin() + head.size()), head);
  const uint8_t* ref = ppm.data() + head.size();
  // Sums the differences of 43200 colour values, so the limit of 14 levels on average allows a
  // total just under 604800.
  long diff = 0;
  for (int y = 0; y < 90; ++y) {
    // A positive height means the rows are stored bottom up, so the top row of the reference is
    // compared with row 89.
    const int row = thumb->Height() > 0 ? 89 - y : y;
    // Rows are stepped by BPL, which can be larger than 480 bytes where rows are padded. The
    // bitmap holds blue first and the reference red first, hence the 2 - c below.
    const uint8_t* p = thumb->Adr() + row * thumb->BPL();
    for (int x = 0; x < 160; ++x)
      for (int c = 0; c < 3; ++c) diff += std::abs(int(p[x * 3 + 2 - c]) - int(ref[(y * 160 + x) * 3 + c]));
  }
  // Scaled decoding and a different filter leave a few levels at edges; a
  // thumbnail upside down differs by about 75.
  EXPECT_LT(double(diff) / (160 * 90 * 3), 14.0);
}

// Each level halves both sides, and the result must still cover the box. 6000 x 4000 after 5
// levels is 187 x 125, and a sixth would be too small. 319 x 240 cannot be halved even once. The
// size of 100000 x 80000 would allow 9 levels, 195 x 156, and is there to meet the upper limit.
TEST(ThumbThread, Jpeg2000LeavesOutTheLevelsTheBoxDoesNotNeed) {
  const struct {
    int w, h, levels;
  } cases[] = {{6000, 4000, 5}, {4000, 6000, 5}, {3000, 2000, 4}, {2000, 3000, 4}, {320, 240, 1}, {319, 240, 0},
               {160, 120, 0},
               {100000, 80000, CThumbThread::kMaxJp2Reduce}, {1280, 960, 3}, {1279, 960, 2}};
  for (const auto& c : cases) EXPECT_EQ(CThumbThread::Jp2Reduce(c.w, c.h, 160, 120), c.levels) << c.w << "x" << c.h;
}

// A large JPEG 2000 picture, whole or damaged in its code stream, costs a
// fraction of a second, not the seconds of several cores a full decode
// takes; the thumbnail shows the picture.
TEST(ThumbThread, LargeAndDamagedJpeg2000PicturesAreBuiltQuickly) {
  if (!HaveOracles()) KALVERO_SKIP(testenv::SkipKind::kTool) << "no ImageMagick";
  const std::string dir = Fresh("jp2");
  // Noise keeps the code stream large; the thumbnail's middle is compared
  // with ImageMagick's reduction of the same picture.
  ASSERT_EQ(testenv::RunTool({"convert-im6.q16", "-size", "2400x1800", "gradient:red-blue", "-attenuate", "0.4",
                              "+noise", "Uniform", dir + "/big.png"}),
            0);
  ASSERT_EQ(testenv::RunTool({"convert-im6.q16", dir + "/big.png", dir + "/big.jp2"}), 0);
  std::vector<uint8_t> ppm;
  // Reduces the picture in the same way and keeps the one pixel at column 80, row 60, as three raw
  // bytes.
  ASSERT_EQ(testenv::RunTool({"convert-im6.q16", dir + "/big.png", "-resize", "160x120!", "-crop", "1x1+80+60",
                              "-depth", "8", "rgb:-"},
                             &ppm),
            0);
  ASSERT_EQ(ppm.size(), 3u);
  std::vector<uint8_t> bytes = testenv::ReadBytes(dir + "/big.jp2");
  // Also makes sure that the 20000 bytes overwritten next lie inside the file.
  ASSERT_GT(bytes.size(), 100000u);
  // Damage starts at the middle, so the headers at the front stay readable and the decoder gets as
  // far as the code stream.
  for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 20000; ++i) bytes[i] = uint8_t(i * 131);
  ASSERT_TRUE(testenv::WriteBytes(dir + "/damaged.jp2", bytes));
  // User and system time of this process over its threads. Work spread over several cores is
  // counted in full, and waiting for other programs is not.
  const auto cpu = [] {
    rusage ru{};
    ::getrusage(RUSAGE_SELF, &ru);
    return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
  };
  CThumbCache cache(CThumbCache::Config::Kalvero(75, 0, nullptr));
  for (const char* name : {"big.jp2", "damaged.jp2"}) {
    SCOPED_TRACE(name);
    int w = 0, h = 0;
    const double before = cpu();
    auto thumb = CThumbThread::Build(dir + "/" + name, cache, w, h);
    EXPECT_LT(cpu() - before, 0.4) << "seconds of processor time";
    if (std::string(name) == "damaged.jp2" && !thumb) continue;  // unreadable is fine, slow is not
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->Width(), 160);
    EXPECT_EQ(thumb->Lines(), 120);
    EXPECT_EQ(w, 2400);
    EXPECT_EQ(h, 1800);
    // Row 60 of 120 is next to the middle whether rows run up or down, and the gradient hardly
    // changes from one row to the next, so the row order needs no check here.
    const uint8_t* middle = thumb->Adr() + size_t(60) * thumb->BPL() + 80 * 3;  // blue, green, red
    // The tolerance leaves room for the noise and for the different reduction filters.
    EXPECT_NEAR(middle[2], ppm[0], 24);
    EXPECT_NEAR(middle[1], ppm[1], 24);
    EXPECT_NEAR(middle[0], ppm[2], 24);
  }
}
