/*
 * Checks quarter turns, mirrors, free rotation, mixing, clearing and projective warps of 24-bit
 * images. Expected pixels come from ImageMagick run on a saved copy of the source, from positions
 * worked out by hand, or from a second route through the same class: fixed against floating point,
 * serial against parallel. In-place operations answer 1 or 0, the others return an image or null.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "imagelib/ops/Dib24Work.h"
#include "imagelib/ops/RowParallel.h"
#include "tests/imagelib/ops/OpsTestImages.h"
#include "tests/support/TestEnv.h"

using namespace opstest;

// Calls RotateSmoothFIX directly. RotateSmooth picks its arithmetic by the width of the source, so
// this is how the tests get a fixed-point result for a width that goes the floating-point way.
struct Dib24WorkTestAccess {
  static std::unique_ptr<CDib> Fixed(CDib& src, double angle, plat::ColorRef bg) {
    return CDib24Work().RotateSmoothFIX(src, angle, bg);
  }
};

namespace {

// The image ImageMagick makes from src with the given arguments; empty when
// it fails.
std::unique_ptr<CDib> Magick(const CDib& src, const std::vector<std::string>& args) {
  // Gives each call its own pair of files, g1.bmp and g1_out.bmp for the first. The increment
  // stands in the first statement and the second reuses the number.
  static int n = 0;
  const std::string in = testenv::TempDir() + "/g" + std::to_string(++n) + ".bmp";
  const std::string out = testenv::TempDir() + "/g" + std::to_string(n) + "_out.bmp";
  if (!const_cast<CDib&>(src).SaveFile(in.c_str())) return nullptr;
  std::vector<std::string> argv{testenv::tools::kMagick, in};
  argv.insert(argv.end(), args.begin(), args.end());
  // TrueColor and the BMP3 prefix ask for a plain 24-bit file. Without them an image with few
  // colours could come back with a palette, and the depth check below would turn it into null.
  argv.insert(argv.end(), {"-type", "TrueColor", "BMP3:" + out});
  if (testenv::RunTool(argv) != 0) return nullptr;
  auto d = std::make_unique<CDib>(out.c_str());
  return d->Bits() == 24 ? std::move(d) : nullptr;
}

// PSNR of the rectangle r of a against b's pixels moved by (ox, oy).
double Psnr(const CDib& a, const CDib& b, int ox, int oy, const plat::Rect& r) {
  // Gathers three bytes a pixel from both images in the same order. Nothing is clamped here, so r
  // must lie within a, and r moved by (ox, oy) within b.
  std::vector<uint8_t> pa, pb;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      pa.insert(pa.end(), Px(a, x, y), Px(a, x, y) + 3);
      pb.insert(pb.end(), Px(b, x + ox, y + oy), Px(b, x + ox, y + oy) + 3);
    }
  return testenv::Psnr(pa, pb);
}

}  // namespace

TEST(Dib24WorkGeometry, QuarterTurnsAndMirrorsMatchImageMagick) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick);
  CDib24Work w;
  for (int sign : {1, -1}) {
    // 37 pixels are 111 bytes, so a stored row has one byte of padding; after a quarter turn it is
    // 23 pixels, 69 bytes, with three. Confusing row length with stride would show here.
    auto src = Noise(37, 23, 3, sign);
    auto r90 = w.Rotate90(*src), r180 = w.Rotate180(*src), r270 = w.Rotate270(*src);
    ASSERT_TRUE(r90 && r180 && r270);
    EXPECT_EQ(r90->Width(), 23);
    EXPECT_EQ(r90->Lines(), 37);
    EXPECT_EQ(Get(*r90, 22, 0), Get(*src, 0, 0));  // top-left goes to the top right
    // The mirrors work in place, so they get copies; src has to stay as it was for the comparisons
    // below.
    auto h = std::make_unique<CDib>(*src), v = std::make_unique<CDib>(*src);
    ASSERT_EQ(w.HMirror(*h), 1);
    ASSERT_EQ(w.VMirror(*v), 1);
    // Round trips.
    EXPECT_TRUE(SamePixels(*w.Rotate270(*r90), *src));
    EXPECT_TRUE(SamePixels(*w.Rotate90(*w.Rotate90(*r180)), *src));
    auto hh = std::make_unique<CDib>(*h);
    w.HMirror(*hh);
    EXPECT_TRUE(SamePixels(*hh, *src));

    const struct {
      const char* what;
      CDib* ours;
      std::vector<std::string> args;
    } cases[] = {{"90", r90.get(), {"-rotate", "90"}},   {"180", r180.get(), {"-rotate", "180"}},
                 {"270", r270.get(), {"-rotate", "270"}}, {"flop", h.get(), {"-flop"}},
                 {"flip", v.get(), {"-flip"}}};
    for (const auto& c : cases) {
      auto oracle = Magick(*src, c.args);
      ASSERT_TRUE(oracle) << "ImageMagick failed";
      EXPECT_TRUE(SamePixels(*oracle, *c.ours)) << c.what << " sign " << sign;
    }
  }
  // With a single row there is nothing to swap; VMirror must still report success and leave the
  // pixels alone.
  auto row = Noise(9, 1, 4);
  auto copy = std::make_unique<CDib>(*row);
  ASSERT_EQ(w.VMirror(*copy), 1);
  EXPECT_TRUE(SamePixels(*copy, *row));
}

TEST(Dib24WorkGeometry, RotateNearest) {
  CDib24Work w;
  auto src = Noise(30, 20, 8);
  // A whole turn keeps the size and every pixel.
  for (double a : {0.0, 360.0, -720.0}) {
    auto same = w.Rotate(*src, a, 0);
    ASSERT_TRUE(same);
    EXPECT_TRUE(SamePixels(*same, *src)) << a;
    auto smooth = w.RotateSmooth(*src, a, 0);
    ASSERT_TRUE(smooth);
    EXPECT_TRUE(SamePixels(*smooth, *src)) << a;
  }
  // A quarter turn: about h x w (the corner rule truncates), the top-left
  // pixel near the top right.
  auto r = w.Rotate(*src, 90, plat::Rgb(1, 2, 3));
  ASSERT_TRUE(r);
  EXPECT_NEAR(r->Width(), 20, 2);
  EXPECT_NEAR(r->Lines(), 31, 2);
  bool found = false;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) found = found || Get(*r, r->Width() - 1, 0) == Get(*src, x, y);
  EXPECT_TRUE(found);
  EXPECT_TRUE(r->m_App1.empty());
}

TEST(Dib24WorkGeometry, RotateSmooth) {
  CDib24Work w;
  const plat::ColorRef bg = plat::Rgb(40, 90, 200);
  // Source and background share one colour, so a blend of them must give it back exactly. Weights
  // adding up to a little less than one would darken some pixel.
  auto flat = Solid(40, 30, bg);
  auto r = w.RotateSmooth(*flat, 33, bg);
  ASSERT_TRUE(r);
  for (int y = 0; y < r->Lines(); ++y)
    for (int x = 0; x < r->Width(); ++x) ASSERT_EQ(Get(*r, x, y), bg);
  // At 45 degrees the corners are background, the centre is the source.
  auto white = Solid(40, 40, plat::Rgb(255, 255, 255));
  auto d = w.RotateSmooth(*white, 45, 0);
  ASSERT_TRUE(d);
  EXPECT_EQ(Get(*d, 0, 0), 0u);
  EXPECT_EQ(Get(*d, d->Width() - 1, d->Lines() - 1), 0u);
  EXPECT_EQ(Get(*d, d->Width() / 2, d->Lines() / 2), plat::Rgb(255, 255, 255));
  // A row at a quarter of the height crosses both slanted edges of the turned square.
  // Nearest-pixel sampling would give 0 or 255 there; a value in between proves that source and
  // background were mixed.
  bool blended = false;
  for (int x = 0; x < d->Width(); ++x) {
    const int v = plat::RedOf(Get(*d, x, d->Lines() / 4));
    blended = blended || (v > 0 && v < 255);
  }
  EXPECT_TRUE(blended);
}

TEST(Dib24WorkGeometry, RotateSmoothFixedAndFloatPathsAgree) {
  CDib24Work w;
  // 4095 wide goes the floating-point way; the fixed-point form of the same
  // image agrees within 1 wherever no sample falls outside the source (the
  // two roundings can move a sample by one source pixel, which at the border
  // swaps source and background samples).
  auto wide = Solid(4095, 6, 0);
  // Red runs from 0 to 255 and rises by at most 1 from column to column, as green does from row to
  // row. A sample that lands one source pixel away therefore changes a byte by at most 1, the
  // tolerance checked below.
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 4095; ++x) Set(*wide, x, y, plat::Rgb(uint8_t(x * 255 / 4094), uint8_t(100 + y), 50));
  auto fl = w.RotateSmooth(*wide, 0.5, plat::Rgb(9, 9, 9));
  auto fx = Dib24WorkTestAccess::Fixed(*wide, 0.5, plat::Rgb(9, 9, 9));
  // White turned over black serves as a mask: a byte is 255 where no background took part. Each
  // path needs its own, as the two can differ at the border.
  auto white = Solid(4095, 6, plat::Rgb(255, 255, 255));
  auto m1 = w.RotateSmooth(*white, 0.5, 0), m2 = Dib24WorkTestAccess::Fixed(*white, 0.5, 0);
  ASSERT_TRUE(fl && fx && m1 && m2);
  ASSERT_EQ(fl->Width(), fx->Width());
  ASSERT_EQ(fl->Lines(), fx->Lines());
  int inside = 0, worst = 0;
  for (int y = 0; y < fl->Lines(); ++y)
    for (int x = 0; x < fl->Width(); ++x) {
      if (Px(*m1, x, y)[0] != 255 || Px(*m2, x, y)[0] != 255) continue;
      ++inside;
      for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(Px(*fl, x, y)[k] - Px(*fx, x, y)[k]));
    }
  // Keeps the next check from passing on nothing: worst would stay 0 if the masks let no pixel
  // through.
  EXPECT_GT(inside, 4000 * 3);
  EXPECT_LE(worst, 1);
  auto narrow = Photo(4094, 6, 2);
  auto nf = w.RotateSmooth(*narrow, -0.5, 0);
  ASSERT_TRUE(nf);
  EXPECT_TRUE(SamePixels(*nf, *Dib24WorkTestAccess::Fixed(*narrow, -0.5, 0)));  // 4094 is the fixed path
}

TEST(Dib24WorkGeometry, RotateSmoothAgainstImageMagick) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick);
  CDib24Work w;
  auto src = Photo(120, 80, 6);
  const plat::ColorRef bg = plat::Rgb(30, 60, 90);
  auto ours = w.RotateSmooth(*src, 30, bg);
  auto oracle = Magick(*src, {"-background", "rgb(30,60,90)", "-rotate", "30"});
  ASSERT_TRUE(oracle) << "ImageMagick failed";
  ASSERT_TRUE(ours);
  // Centres aligned; compared over the middle, away from the cut borders.
  const int ox = (oracle->Width() - ours->Width()) / 2, oy = (oracle->Lines() - ours->Lines()) / 2;
  const plat::Rect mid{ours->Width() / 4, ours->Lines() / 4, 3 * ours->Width() / 4, 3 * ours->Lines() / 4};
  // The two interpolators need not round alike, so a floor replaces byte equality; with a peak of
  // 255, 28 dB is a root mean square error of about 10.
  EXPECT_GT(Psnr(*ours, *oracle, ox, oy, mid), 28.0);
}

TEST(Dib24WorkGeometry, MixAndClear) {
  CDib24Work w;
  auto a = Noise(13, 7, 1), b = Noise(13, 7, 2);
  EXPECT_TRUE(SamePixels(*w.MixDib(*a, *b, 256), *a));
  EXPECT_TRUE(SamePixels(*w.MixDib(*a, *b, 0), *b));
  // The weight counts 256ths of the first image. At 128 the halved sum is truncated: 11 and 20
  // give 31 >> 1 = 15.
  auto half = w.MixDib(*a, *b, 128);
  EXPECT_EQ(Px(*half, 3, 4)[1], (Px(*a, 3, 4)[1] + Px(*b, 3, 4)[1]) >> 1);
  auto c = Noise(13, 8, 2);
  EXPECT_FALSE(w.MixDib(*a, *c, 100));
  ASSERT_EQ(w.Clear(*c, plat::Rgb(1, 2, 3)), 1);
  EXPECT_EQ(Get(*c, 12, 7), plat::Rgb(1, 2, 3));
  CDib gray;
  gray.CreateGray(4, 4);
  // A marker, so that the refused Clear can be shown to leave the pixels alone as well as to
  // return 0.
  Px(gray, 0, 0)[0] = 9;
  EXPECT_EQ(w.Clear(gray, 0), 0);
  EXPECT_EQ(Px(gray, 0, 0)[0], 9);
  EXPECT_EQ(w.HMirror(gray), 0);
  EXPECT_EQ(w.VMirror(gray), 0);
  EXPECT_FALSE(w.Rotate90(gray));
  EXPECT_FALSE(w.Rotate180(gray));
  EXPECT_FALSE(w.Rotate270(gray));
  EXPECT_FALSE(w.Rotate(gray, 10, 0));
  EXPECT_FALSE(w.RotateSmooth(gray, 10, 0));
  EXPECT_FALSE(w.MixDib(gray, gray, 10));
}

TEST(Dib24WorkGeometry, ParallelEqualsSerial) {
  CDib24Work w;
  auto src = Photo(300, 420, 5);
  std::vector<std::function<std::unique_ptr<CDib>()>> ops = {
      [&] { return w.Rotate90(*src); },
      [&] { return w.Rotate270(*src); },
      [&] { return w.Rotate(*src, 17, 5); },
      [&] { return w.RotateSmooth(*src, -23, 5); },
      [&] { return w.MixDib(*src, *w.Rotate180(*src), 77); },
      [&] {
        // The mirrors change their argument, so each run starts from a fresh copy; mirroring src
        // itself would give the second run another input.
        auto c = std::make_unique<CDib>(*src);
        w.HMirror(*c);
        w.VMirror(*c);
        return c;
      },
  };
  for (size_t i = 0; i < ops.size(); ++i) EXPECT_TRUE(SerialEqualsParallel(ops[i])) << i;
}

TEST(Dib24WorkGeometry, ProjectiveWarp) {
  CDib24Work w;
  auto src = Noise(21, 13, 4);
  CProjective identity;
  const plat::Rect all{0, 0, 21, 13};
  auto same = w.Projective(*src, identity, &all, 0);
  ASSERT_TRUE(same);
  EXPECT_TRUE(SamePixels(*same, *src));
  // A shift by (2, 3): the result's origin reads source (2, 3); beyond the
  // source the background stays.
  CProjective shift;
  shift.M[2][0] = 2;
  shift.M[2][1] = 3;
  const plat::Rect part{5, 5, 25, 15};  // only the size counts
  auto moved = w.Projective(*src, shift, &part, plat::Rgb(1, 2, 3));
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->Width(), 20);
  EXPECT_EQ(moved->Lines(), 10);
  EXPECT_EQ(Get(*moved, 0, 0), Get(*src, 2, 3));
  EXPECT_EQ(Get(*moved, 18, 9), Get(*src, 20, 12));
  // Column 19 would read source column 21, one past the last.
  EXPECT_EQ(Get(*moved, 19, 9), plat::Rgb(1, 2, 3));
  EXPECT_FALSE(w.Projective(*src, identity, nullptr, 0));
  CDib gray;
  gray.CreateGray(4, 4);
  EXPECT_FALSE(w.Projective(gray, identity, &all, 0));
  auto big = Photo(200, 300, 3);
  const plat::Rect r{0, 0, 190, 290};
  CProjective persp;
  // With the translation in M[2], M[0][2] feeds the divisor: 1 + 0.0004 * x, about 1.076 at x =
  // 189, so the sampling step changes along a row.
  persp.M[0][2] = 0.0004;
  EXPECT_TRUE(SerialEqualsParallel([&] { return w.Projective(*big, persp, &r, 7); }));
}
