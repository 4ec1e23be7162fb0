/*
 * Checks the scalers of CDib24Work, from pixel repetition and box means to the weighted HQ forms,
 * the dispatchers Scale and HQScale, and LoadSize, which reads a picture from disk and fits it
 * into a box. Expectations are computed here from small sources, or taken from ImageMagick or
 * another scaler of the class. The scalers share one signature, target width, target height and a
 * keep-aspect flag, and return null for a target side that isn't positive.
 */
#include <gtest/gtest.h>

#include <functional>

#include "imagelib/core/Jpeg.h"
#include "imagelib/ops/Dib24Work.h"
#include "imagelib/ops/RowParallel.h"
#include "tests/imagelib/ops/OpsTestImages.h"
#include "tests/support/TestEnv.h"

using namespace opstest;

namespace {

plat::ColorRef Grey(int v) { return plat::Rgb(uint8_t(v), uint8_t(v), uint8_t(v)); }

// A 4 x 4 image whose pixel (x, y) is grey 10 * (4 * y + x) + 5.
std::unique_ptr<CDib> Counting4() {
  auto d = Solid(4, 4, 0);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) Set(*d, x, y, Grey(10 * (4 * y + x) + 5));
  return d;
}

// Counting4's value at (x, y), from 5 to 155, so that expected means can be written by source
// position. Must stay in step with the formula in Counting4.
int G(int x, int y) { return 10 * (4 * y + x) + 5; }

}  // namespace

TEST(Dib24WorkScale, ShrinkMapsColumnsByRoundingAndRowsByTruncation) {
  CDib24Work w;
  auto out = w.Shrink(*Counting4(), 2, 2, 0);
  ASSERT_TRUE(out);
  // Column 0 takes source column 0, column 1 the columns 1..3; rows 0-1, 2-3.
  const int expect[4] = {(G(0, 0) + G(0, 1)) / 2,
                         (G(1, 0) + G(2, 0) + G(3, 0) + G(1, 1) + G(2, 1) + G(3, 1)) / 6,
                         (G(0, 2) + G(0, 3)) / 2,
                         (G(1, 2) + G(2, 2) + G(3, 2) + G(1, 3) + G(2, 3) + G(3, 3)) / 6};
  // The means are 25, 45, 105 and 125, the first being (5 + 45) / 2. They divide evenly, so this
  // shows which pixels are taken; truncation is left to the next test.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Get(*out, i % 2, i / 2), Grey(expect[i])) << i;

  // One column less: exactly one pair of neighbours is merged.
  auto src = Noise(20, 3, 1);
  auto narrower = w.Shrink(*src, 19, 3, 0);
  ASSERT_TRUE(narrower);
  int merged = 0;
  // sx runs level with x until a column differs, which is taken as the merged pair; then it skips
  // one source column and the rest must match shifted by one. A second merge would raise the
  // count.
  for (int x = 0, sx = 0; x < 19; ++x, ++sx)
    if (Get(*narrower, x, 1) != Get(*src, sx, 1)) {
      ++merged;
      ++sx;
    }
  EXPECT_EQ(merged, 1);
}

// Means that don't divide evenly are truncated, channel by channel.
TEST(Dib24WorkScale, ShrinkTruncatesUnevenMeans) {
  auto src = Solid(4, 4, 0);
  auto value = [](int x, int y, int c) { return (37 * (4 * y + x) + 71 * c + 3) % 256; };
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) Set(*src, x, y, plat::Rgb(uint8_t(value(x, y, 0)), uint8_t(value(x, y, 1)), uint8_t(value(x, y, 2))));
  CDib24Work w;
  auto out = w.Shrink(*src, 2, 2, 0);
  ASSERT_TRUE(out);
  // Target column 0 takes source column 0, column 1 the columns 1..3; rows 0-1, 2-3.
  int rounded = 0;
  for (int ty = 0; ty < 2; ++ty)
    for (int tx = 0; tx < 2; ++tx) {
      int expect[3];
      for (int c = 0; c < 3; ++c) {
        int sum = 0, n = 0;
        for (int y = 2 * ty; y < 2 * ty + 2; ++y)
          for (int x = tx == 0 ? 0 : 1; x < (tx == 0 ? 1 : 4); ++x, ++n) sum += value(x, y, c);
        expect[c] = sum / n;
        // Counts the means that rounding to nearest would push up by one. For the lower right
        // pixel red sums to 634 over 6 pixels: 105 with remainder 4, where rounding would give
        // 106.
        if (2 * (sum % n) >= n) ++rounded;
      }
      EXPECT_EQ(Get(*out, tx, ty), plat::Rgb(uint8_t(expect[0]), uint8_t(expect[1]), uint8_t(expect[2])))
          << tx << "," << ty;
    }
  EXPECT_GE(rounded, 2);  // the fixture tells truncation from rounding
}

TEST(Dib24WorkScale, EnlargementWeights) {
  CDib24Work w;
  auto src = Noise(5, 4, 2);
  auto blown = w.Blow(*src, 10, 8, 0);
  ASSERT_TRUE(blown);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x) ASSERT_EQ(Get(*blown, x, y), Get(*src, x / 2, y / 2));

  // HQBlow by 2: weights 3072 own and 1024 neighbour, the border clamps.
  auto row = Solid(2, 1, Grey(40));
  Set(*row, 1, 0, Grey(200));
  auto hq = w.HQBlow(*row, 4, 2, 0);
  ASSERT_TRUE(hq);
  // Gives 40, 80, 160, 200. With one source row there is nothing to blend vertically, so both
  // target rows are equal.
  const int expect[4] = {40, (3 * 40 + 200) / 4, (3 * 200 + 40) / 4, 200};
  for (int x = 0; x < 4; ++x) {
    EXPECT_EQ(Get(*hq, x, 0), Grey(expect[x])) << x;
    EXPECT_EQ(Get(*hq, x, 1), Grey(expect[x])) << x;
  }
}

// Blown from one column to 4096, rounded column weights add up to 4097 at
// every column: white must stay 255 there, not wrap to 0.
TEST(Dib24WorkScale, HQBlowKeepsWhiteWhereRoundedWeightsExceedOne) {
  CDib24Work w;
  // With a single column and a clamped border both column weights fall on the same source pixel,
  // so nothing but their sum decides the value.
  auto white = Solid(1, 2, Grey(255));
  auto hq = w.HQBlow(*white, 4096, 3, 0);
  ASSERT_TRUE(hq);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4096; ++x) ASSERT_EQ(Get(*hq, x, y), Grey(255)) << x << "," << y;
}

TEST(Dib24WorkScale, HQShrinkToHalfIsTheBoxMean) {
  CDib24Work w;
  auto src = Noise(16, 10, 3);
  auto half = w.HQShrink(*src, 8, 5, 0);
  ASSERT_TRUE(half);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 8; ++x)
      for (int k = 0; k < 3; ++k) {
        // The mean is truncated: bytes 1, 2, 2, 2 give 7 / 4 = 1.
        const int sum = Px(*src, 2 * x, 2 * y)[k] + Px(*src, 2 * x + 1, 2 * y)[k] + Px(*src, 2 * x, 2 * y + 1)[k] +
                        Px(*src, 2 * x + 1, 2 * y + 1)[k];
        ASSERT_EQ(Px(*half, x, y)[k], sum / 4);
      }
  // An uneven reduction keeps flat areas flat.
  auto flat = Solid(97, 61, plat::Rgb(17, 130, 250));
  // 97 to 33 and 61 to 20 are not whole ratios, so box edges fall inside source pixels; weights
  // that did not add up to one would shift these bytes.
  auto odd = w.HQShrink(*flat, 33, 20, 0);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 33; ++x) ASSERT_EQ(Get(*odd, x, y), plat::Rgb(17, 130, 250)) << x << "," << y;
}

TEST(Dib24WorkScale, SymScaleTable) {
  CDib24Work w;
  const struct {
    double sw, sh, dw, dh, f;
    plat::Rect r;
  } cases[] = {{400, 300, 200, 200, 0.5, {0, 25, 200, 175}},
               {100, 100, 200, 200, 1.0, {50, 50, 150, 150}},
               {4000, 3000, 160, 120, 0.04, {0, 0, 160, 120}},
               {300, 400, 200, 200, 0.5, {25, 0, 175, 200}}};
  // SymScale returns the factor and fills in the centred rectangle. 400 x 300 into 200 x 200 takes
  // the smaller ratio, 0.5, giving 200 x 150 and a top of (200 - 150) / 2 = 25. The factor stops
  // at 1: 100 x 100 keeps its size in the middle of 200 x 200.
  for (const auto& c : cases) {
    plat::Rect r{};
    EXPECT_DOUBLE_EQ(w.SymScale(c.sw, c.sh, c.dw, c.dh, &r), c.f);
    EXPECT_EQ(r.left, c.r.left);
    EXPECT_EQ(r.top, c.r.top);
    EXPECT_EQ(r.right, c.r.right);
    EXPECT_EQ(r.bottom, c.r.bottom);
  }
}

TEST(Dib24WorkScale, DispatchAndKeepAspect) {
  CDib24Work w;
  auto src = Noise(100, 50, 4);
  src->m_App1 = {7};
  src->m_DpiX = 72;
  auto same = w.Scale(*src, 100, 50, 0);
  ASSERT_TRUE(same);
  EXPECT_TRUE(SamePixels(*same, *src));
  EXPECT_EQ(same->m_App1, src->m_App1);
  EXPECT_EQ(same->m_DpiX, 72);
  // At the source's own size Scale hands back a copy with metadata; HQScale still applies its
  // weights, so the pixels agree but the metadata is gone.
  auto hqSame = w.HQScale(*src, 100, 50, 0);
  ASSERT_TRUE(hqSame);
  EXPECT_TRUE(hqSame->m_App1.empty());
  EXPECT_TRUE(SamePixels(*hqSame, *src));  // every weight 256

  auto taller = w.Scale(*src, 100, 80, 0);
  ASSERT_TRUE(taller);
  EXPECT_EQ(taller->Width(), 100);
  EXPECT_EQ(taller->Lines(), 80);
  EXPECT_EQ(Get(*taller, 37, 0), Get(*src, 37, 0));  // every column kept

  const struct {
    const char* what;
    std::function<std::unique_ptr<CDib>(CDib&, int, int, int)> op;
  } scalers[] = {
      {"Shrink", [&](CDib& s, int W, int H, int k) { return w.Shrink(s, W, H, k); }},
      {"Blow", [&](CDib& s, int W, int H, int k) { return w.Blow(s, W, H, k); }},
      {"HQShrink", [&](CDib& s, int W, int H, int k) { return w.HQShrink(s, W, H, k); }},
      {"HQBlow", [&](CDib& s, int W, int H, int k) { return w.HQBlow(s, W, H, k); }},
      {"Scale", [&](CDib& s, int W, int H, int k) { return w.Scale(s, W, H, k); }},
      {"HQScale", [&](CDib& s, int W, int H, int k) { return w.HQScale(s, W, H, k); }},
      {"FastScale", [&](CDib& s, int W, int H, int k) { return w.FastScale(s, W, H, k); }},
  };
  CDib gray;
  gray.CreateGray(10, 10);
  for (const auto& s : scalers) {
    auto fit = s.op(*src, 40, 40, 1);  // 100 x 50 into 40 x 40: 40 x 20
    ASSERT_TRUE(fit) << s.what;
    EXPECT_EQ(fit->Width(), 40) << s.what;
    EXPECT_EQ(fit->Lines(), 20) << s.what;
    EXPECT_TRUE(fit->m_App1.empty()) << s.what;
    // The smaller ratio wins, 300 / 100 = 3 against 300 / 50 = 6. Unlike SymScale, the keep-aspect
    // flag does enlarge, and the scalers named for reduction do so too.
    auto big = s.op(*src, 300, 300, 1);  // enlarged to 300 x 150
    ASSERT_TRUE(big) << s.what;
    EXPECT_EQ(big->Lines(), 150) << s.what;
    for (auto [W, H] : {std::pair{0, 10}, {10, 0}, {-5, 10}})
      for (int k : {0, 1}) EXPECT_FALSE(s.op(*src, W, H, k)) << s.what << " " << W << "x" << H;
    EXPECT_FALSE(s.op(gray, 5, 5, 0)) << s.what;
  }
}

TEST(Dib24WorkScale, FastScaleMatchesImageMagickSample) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick);
  CDib24Work w;
  auto src = Noise(53, 41, 5);
  const std::string in = testenv::TempDir() + "/sample_in.bmp";
  ASSERT_TRUE(src->SaveFile(in.c_str()));
  // Covers reduction, a change of width at the source's own height, enlargement and a very small
  // target. The picked column is truncated: for 53 to 20, x = 1 reads column 53 / 20 = 2. The "!"
  // in the size below makes ImageMagick ignore the aspect ratio.
  for (auto [W, H] : {std::pair{20, 15}, {26, 41}, {100, 77}, {7, 3}}) {
    auto ours = w.FastScale(*src, W, H, 0);
    ASSERT_TRUE(ours);
    const std::string out = testenv::TempDir() + "/sample_out.bmp";
    // Offset 0 picks column x * srcW / W (ImageMagick's default samples centres).
    ASSERT_EQ(testenv::RunTool({testenv::tools::kMagick, in, "-define", "sample:offset=0.0001", "-sample",
                                std::to_string(W) + "x" + std::to_string(H) + "!", "-type", "TrueColor", "BMP3:" + out}),
              0);
    CDib oracle(out.c_str());
    EXPECT_TRUE(SamePixels(oracle, *ours)) << W << "x" << H;
  }
}

TEST(Dib24WorkScale, ParallelEqualsSerial) {
  CDib24Work w;
  auto src = Photo(320, 410, 8);
  // The last one enlarges the width and reduces the height, so one call has to handle both
  // directions.
  std::vector<std::function<std::unique_ptr<CDib>()>> ops = {
      [&] { return w.Shrink(*src, 101, 77, 0); },   [&] { return w.HQShrink(*src, 101, 77, 0); },
      [&] { return w.Blow(*src, 700, 900, 0); },    [&] { return w.HQBlow(*src, 700, 900, 0); },
      [&] { return w.FastScale(*src, 333, 222, 0); }, [&] { return w.HQScale(*src, 400, 200, 0); },
  };
  for (size_t i = 0; i < ops.size(); ++i) EXPECT_TRUE(SerialEqualsParallel(ops[i])) << i;
}

TEST(Dib24WorkScale, LoadSizeDecodesJpegAtTheSmallestScaleAndFits) {
  CDib24Work w;
  auto big = Photo(4000, 3000, 12);
  const std::string path = testenv::TempDir() + "/big.jpg";
  CJpeg jpeg;
  ASSERT_EQ(jpeg.SaveJPG(*big, path.c_str(), 80), 1);
  auto thumb = w.LoadSize(path.c_str(), 160, 120, plat::Rgb(1, 2, 3));
  ASSERT_TRUE(thumb);
  EXPECT_EQ(thumb->Width(), 160);
  EXPECT_EQ(thumb->Lines(), 120);
  // 500 x 375 (the 1/8 decode) is still at least twice 160 x 120: the result
  // is that decode, fitted.
  CDib eighth(jpeg.LoadJPG(path.c_str(), 8));
  ASSERT_EQ(eighth.Width(), 500);
  ASSERT_EQ(eighth.Lines(), 375);
  // Both sides call for the factor 0.32, so the fit gives exactly 160 x 120 with no background
  // left.
  auto expect = w.Shrink(eighth, 160, 120, 1);
  EXPECT_TRUE(SamePixels(*thumb, *expect));
  CDib full(jpeg.LoadJPG(path.c_str(), 1));
  // The counter-check: shrinking the full decode gives other bytes, so the match above really pins
  // the 1/8 decode.
  EXPECT_FALSE(SamePixels(*thumb, *w.Shrink(full, 160, 120, 1)));
}

TEST(Dib24WorkScale, LoadSizeCentresOnTheBackground) {
  CDib24Work w;
  const plat::ColorRef bg = plat::Rgb(9, 8, 7);
  auto tall = Solid(50, 100, plat::Rgb(200, 100, 0));
  const std::string path = testenv::TempDir() + "/tall.bmp";
  ASSERT_TRUE(tall->SaveFile(path.c_str()));
  auto boxed = w.LoadSize(path.c_str(), 80, 80, bg);
  ASSERT_TRUE(boxed);
  EXPECT_EQ(boxed->Width(), 80);
  // 50 x 100 shrinks to 40 x 80, placed at x = (80 - 40 + 1) / 2 = 20.
  for (int x : {0, 19, 60, 79}) EXPECT_EQ(Get(*boxed, x, 40), bg) << x;
  for (int x : {20, 59}) EXPECT_EQ(Get(*boxed, x, 40), plat::Rgb(200, 100, 0)) << x;
  // A small picture is centred, not enlarged.
  auto small = w.LoadSize(path.c_str(), 200, 120, bg);
  ASSERT_TRUE(small);
  // Left is (200 - 50 + 1) / 2 = 75 and top (120 - 100 + 1) / 2 = 10, so the picture covers
  // columns 75 to 124; the next three checks sit one pixel outside.
  EXPECT_EQ(Get(*small, 75, 10), plat::Rgb(200, 100, 0));
  EXPECT_EQ(Get(*small, 74, 10), bg);
  EXPECT_EQ(Get(*small, 125, 10), bg);
  EXPECT_EQ(Get(*small, 75, 9), bg);
  EXPECT_FALSE(w.LoadSize((testenv::TempDir() + "/missing.jpg").c_str(), 80, 80, bg));
  EXPECT_FALSE(w.LoadSize(path.c_str(), 0, 80, bg));
}
