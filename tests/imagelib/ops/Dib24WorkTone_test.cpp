/*
 * Checks the tone and colour operations of CDib24Work: byte curves, saturation, negation,
 * equalisation and the statistics over a rectangle. Two tables wrap operations into one signature,
 * an image and an optional rectangle, and are split by what comes back: a modified copy that keeps
 * the metadata, or a new image without it. The depth and thread tests walk both tables, so an
 * operation added to either is covered there.
 */
#include <gtest/gtest.h>

#include <functional>

#include "imagelib/ops/Dib24Work.h"
#include "imagelib/ops/RowParallel.h"
#include "tests/imagelib/ops/OpsTestImages.h"
#include "tests/support/TestEnv.h"

using namespace opstest;

namespace {

// One row holding every byte value 0..255 in each channel (86 pixels).
std::unique_ptr<CDib> AllBytes() {
  auto d = std::make_unique<CDib>(86, 1, 24);
  uint8_t* p = Px(*d, 0, 0);
  // 86 pixels are 258 bytes; the last two repeat 255, so pixel 85 is pure white and pixel 0 starts
  // with byte 0. The gamma check on the ends of the scale relies on both.
  for (int i = 0; i < 258; ++i) p[i] = uint8_t(i < 256 ? i : 255);
  return d;
}

// Sends one grey pixel of value c through op and reads back its lowest byte. A failed op gives -1,
// which no expected byte can equal.
int ByteAfter(const std::function<std::unique_ptr<CDib>(CDib&)>& op, int c) {
  auto src = Solid(1, 1, plat::Rgb(uint8_t(c), uint8_t(c), uint8_t(c)));
  auto out = op(*src);
  return out ? Get(*out, 0, 0) & 0xFF : -1;
}

using Op = std::function<std::unique_ptr<CDib>(CDib&, const plat::Rect*)>;

struct NamedOp {
  const char* name;
  Op op;
};

// The lambdas hold a copy of w, as the local one is gone once the table is returned, and are
// mutable so that non-const methods can be called on that copy. The settings are away from
// neutral, because one test expects changed pixels.
std::vector<NamedOp> CopyModifyOps() {
  CDib24Work w;
  return {
      {"Gamma", [w](CDib& s, const plat::Rect* r) mutable { return w.Gamma(s, 2.2, r); }},
      {"Mult", [w](CDib& s, const plat::Rect* r) mutable { return w.Mult(s, 200, r); }},
      {"NegMult", [w](CDib& s, const plat::Rect* r) mutable { return w.NegMult(s, 200, r); }},
      {"Dark_Light", [w](CDib& s, const plat::Rect* r) mutable { return w.Dark_Light(s, 256, 128, r); }},
      {"Saturation", [w](CDib& s, const plat::Rect* r) mutable { return w.Saturation(s, 40, r); }},
      {"AdjustRGB", [w](CDib& s, const plat::Rect* r) mutable { return w.AdjustRGB(s, 100, 150, 200, r); }},
  };
}

// Kept apart because pixels outside the rectangle are not the source's: LinContrast leaves them
// black and ContrastUp puts them through the HSV round trip.
std::vector<NamedOp> NewImageOps() {
  CDib24Work w;
  return {
      {"LinContrast", [w](CDib& s, const plat::Rect* r) mutable { return w.LinContrast(s, 1.7, r); }},
      {"ContrastUp", [w](CDib& s, const plat::Rect* r) mutable { return w.ContrastUp(s, 200, r); }},
  };
}

}  // namespace

TEST(Dib24WorkTone, CurvesMatchHandComputedBytes) {
  CDib24Work w;
  // The bytes can be followed by hand. Gamma 2 at 64: 255 * sqrt(64 / 255) = 127.7, rounded to
  // 128. Mult at half strength on 200: 200 * 200 / 256 = 156, averaged with 200 to 178.
  // LinContrast pivots on 128: 128 + 2 * (100 - 128) = 72, while 200 would reach 272 and is held
  // at 255. AdjustRGB scales by 192 / 128. Dark/light changes its curve between 126 and 127: 126 *
  // 126 / 128 = 124 below, 255 - 55 * 55 / 128 = 232 at 200.
  struct Case {
    const char* what;
    std::function<std::unique_ptr<CDib>(CDib&)> op;
    int in, out;
  } cases[] = {
      {"dark/light full at 126", [&](CDib& s) { return w.Dark_Light(s, 256, 256, nullptr); }, 126, 124},
      {"dark/light full at 127", [&](CDib& s) { return w.Dark_Light(s, 256, 256, nullptr); }, 127, 127},
      {"dark/light full at 200", [&](CDib& s) { return w.Dark_Light(s, 256, 256, nullptr); }, 200, 232},
      {"mult full at 128", [&](CDib& s) { return w.Mult(s, 256, nullptr); }, 128, 64},
      {"mult half at 200", [&](CDib& s) { return w.Mult(s, 128, nullptr); }, 200, 178},
      {"negmult full at 128", [&](CDib& s) { return w.NegMult(s, 256, nullptr); }, 128, 192},
      {"gamma 2 at 64", [&](CDib& s) { return w.Gamma(s, 2.0, nullptr); }, 64, 128},
      {"gamma 0.5 at 128", [&](CDib& s) { return w.Gamma(s, 0.5, nullptr); }, 128, 64},
      {"lincontrast 2 at 200", [&](CDib& s) { return w.LinContrast(s, 2.0, nullptr); }, 200, 255},
      {"lincontrast 2 at 100", [&](CDib& s) { return w.LinContrast(s, 2.0, nullptr); }, 100, 72},
      {"lincontrast 0.5 at 99", [&](CDib& s) { return w.LinContrast(s, 0.5, nullptr); }, 99, 113},
      {"adjust 192 at 100", [&](CDib& s) { return w.AdjustRGB(s, 192, 192, 192, nullptr); }, 100, 150},
      {"adjust 192 at 200", [&](CDib& s) { return w.AdjustRGB(s, 192, 192, 192, nullptr); }, 200, 255},
  };
  for (const auto& c : cases) EXPECT_EQ(ByteAfter(c.op, c.in), c.out) << c.what;
}

TEST(Dib24WorkTone, NeutralSettingsLeavePixels) {
  CDib24Work w;
  auto src = AllBytes();
  src->m_App1 = {1, 2, 3};
  src->m_DpiX = 300;
  // Saturation is left out: even at 128 it goes through HSV and back, which need not restore each
  // byte.
  const std::unique_ptr<CDib> copies[] = {w.Gamma(*src, 1.0, nullptr), w.Mult(*src, 0, nullptr),
                                          w.NegMult(*src, 0, nullptr), w.Dark_Light(*src, 0, 0, nullptr),
                                          w.AdjustRGB(*src, 128, 128, 128, nullptr)};
  for (const auto& c : copies) {
    ASSERT_TRUE(c);
    EXPECT_TRUE(SamePixels(*c, *src));
    EXPECT_EQ(c->m_App1, src->m_App1);
    EXPECT_EQ(c->m_DpiX, 300);
  }
  auto lin = w.LinContrast(*src, 1.0, nullptr);
  ASSERT_TRUE(lin);
  EXPECT_TRUE(SamePixels(*lin, *src));
  EXPECT_TRUE(lin->m_App1.empty());
  EXPECT_EQ(lin->m_DpiX, 0);
  // Every positive gamma keeps the ends of the scale.
  for (double g : {0.2, 0.7, 1.6, 5.0}) {
    auto out = w.Gamma(*src, g, nullptr);
    EXPECT_EQ(Px(*out, 0, 0)[0], 0);
    EXPECT_EQ(Px(*out, 85, 0)[0], 255);
  }
}

TEST(Dib24WorkTone, SaturationZeroMakesGrey) {
  CDib24Work w;
  auto src = Noise(40, 30, 7);
  auto out = w.Saturation(*src, 0, nullptr);
  ASSERT_TRUE(out);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      const plat::ColorRef c = Get(*out, x, y);
      EXPECT_EQ(plat::RedOf(c), plat::GreenOf(c));
      EXPECT_EQ(plat::RedOf(c), plat::BlueOf(c));
    }
}

TEST(Dib24WorkTone, NegateMatchesImageMagickAndTwiceRestores) {
  CDib24Work w;
  auto src = Noise(37, 23, 11);  // odd width: row padding present
  auto neg = w.Negate(*src);
  ASSERT_TRUE(neg);
  // The round trip comes before the tool check, so it does not depend on ImageMagick being
  // installed.
  auto back = w.Negate(*neg);
  EXPECT_TRUE(SamePixels(*back, *src));
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick);
  const std::string in = testenv::TempDir() + "/neg_in.bmp", out = testenv::TempDir() + "/neg_out.bmp";
  ASSERT_TRUE(src->SaveFile(in.c_str()));
  ASSERT_EQ(testenv::RunTool({testenv::tools::kMagick, in, "-negate", "-type", "TrueColor", "BMP3:" + out}), 0);
  CDib oracle(out.c_str());
  ASSERT_EQ(oracle.Bits(), 24);
  EXPECT_TRUE(SamePixels(oracle, *neg));
}

TEST(Dib24WorkTone, Statistics) {
  CDib24Work w;
  const plat::ColorRef c = plat::Rgb(10, 200, 77);
  auto solid = Solid(9, 5, c);
  // Started at 1, a value none of the expected colours has, so an output that was not written
  // shows up.
  plat::ColorRef lo = 1, hi = 1, mean = 1;
  ASSERT_EQ(w.GetRGBRange(*solid, lo, hi), 1);
  EXPECT_EQ(lo, c);
  EXPECT_EQ(hi, c);
  ASSERT_EQ(w.GetRGBMedium(*solid, mean, nullptr), 1);
  EXPECT_EQ(mean, c);

  auto img = Solid(4, 2, plat::Rgb(0, 0, 0));
  Set(*img, 0, 0, plat::Rgb(255, 1, 3));
  Set(*img, 3, 1, plat::Rgb(5, 9, 250));
  ASSERT_EQ(w.GetRGBRange(*img, lo, hi), 1);
  EXPECT_EQ(lo, plat::Rgb(0, 0, 0));
  // Each channel has its own extreme, so the result need not be the colour of a pixel; here red
  // comes from one pixel, green and blue from another.
  EXPECT_EQ(hi, plat::Rgb(255, 9, 250));
  ASSERT_EQ(w.GetRGBMedium(*img, mean, nullptr), 1);
  // Means over eight pixels, truncated to 32, 1 and 31.
  EXPECT_EQ(mean, plat::Rgb(260 / 8, 10 / 8, 253 / 8));
  const plat::Rect corner{3, 1, 4, 2};
  ASSERT_EQ(w.GetRGBMedium(*img, mean, &corner), 1);
  EXPECT_EQ(mean, plat::Rgb(5, 9, 250));
  // An empty rectangle has no mean: failure instead of a division by zero.
  const plat::Rect empty{2, 1, 2, 2};
  EXPECT_EQ(w.GetRGBMedium(*img, mean, &empty), 0);
}

TEST(Dib24WorkTone, ContrastUpEqualisesAndEndsOnTinyImages) {
  CDib24Work w;
  // Two flat halves, 0x40 and 0xC0 grey, 256 pixels each: level 0x40 owns
  // the outputs 0..127 and 0xC0 the outputs 127..255, and each pixel takes
  // its 3x3 mean clamped into its level's range.
  auto src = Solid(32, 16, plat::Rgb(0x40, 0x40, 0x40));
  for (int y = 0; y < 16; ++y)
    for (int x = 16; x < 32; ++x) Set(*src, x, y, plat::Rgb(0xC0, 0xC0, 0xC0));
  auto out = w.ContrastUp(*src, 256, nullptr);
  ASSERT_TRUE(out);
  // At (15, 5) six of the nine pixels are 64 and three 192: 960 / 9 = 106, inside 0..127, so the
  // clamp changes nothing. At (16, 5) the mean is 1344 / 9 = 149.
  const struct {
    int x, y, v;
  } expect[] = {{0, 0, 64}, {15, 5, (6 * 64 + 3 * 192) / 9}, {16, 5, (3 * 64 + 6 * 192) / 9}, {31, 15, 192}};
  for (const auto& e : expect)
    EXPECT_EQ(Get(*out, e.x, e.y), plat::Rgb(uint8_t(e.v), uint8_t(e.v), uint8_t(e.v))) << e.x;
  auto none = w.ContrastUp(*src, 0, nullptr);
  EXPECT_TRUE(SamePixels(*none, *src));
  // Fewer than 256 pixels: must still end.
  auto tiny = Noise(5, 7, 3);
  EXPECT_TRUE(w.ContrastUp(*tiny, 256, nullptr));
  const plat::Rect one{1, 1, 2, 2};
  EXPECT_TRUE(w.ContrastUp(*tiny, 256, &one));
}

TEST(Dib24WorkTone, RectangleLimitsTheChange) {
  auto src = Noise(23, 17, 5);
  src->m_App13 = {9, 9};
  const plat::Rect r{3, 2, 15, 11};
  for (auto& [name, op] : CopyModifyOps()) {
    auto out = op(*src, &r);
    ASSERT_TRUE(out) << name;
    EXPECT_TRUE(SameOutside(*out, *src, r)) << name;
    // Catches an operation that returns a plain copy, which the line above would accept.
    EXPECT_FALSE(SamePixels(*out, *src)) << name;
    EXPECT_EQ(out->m_App13, src->m_App13) << name;
  }
  CDib24Work w;
  auto lin = w.LinContrast(*src, 1.7, &r);
  auto black = Solid(23, 17, 0);
  EXPECT_TRUE(SameOutside(*lin, *black, r));
  // ContrastUp: outside the rectangle the HSV round trip of the source.
  auto up = w.ContrastUp(*src, 256, &r);
  // 128 leaves the saturation as it is, so what remains is the conversion to HSV and back, the
  // same that ContrastUp applies outside its rectangle.
  auto roundTrip = w.Saturation(*src, 128, nullptr);
  EXPECT_TRUE(SameOutside(*up, *roundTrip, r));
  EXPECT_TRUE(up->m_App13.empty());
}

TEST(Dib24WorkTone, WrongDepthIsRefused) {
  CDib gray;
  ASSERT_TRUE(gray.CreateGray(8, 8));
  CDib empty;
  CDib24Work w;
  // An 8-bit image and one that was never created: the image operations must return null and the
  // statistics 0.
  for (CDib* bad : {&gray, &empty}) {
    for (auto& [name, op] : CopyModifyOps()) EXPECT_FALSE(op(*bad, nullptr)) << name;
    for (auto& [name, op] : NewImageOps()) EXPECT_FALSE(op(*bad, nullptr)) << name;
    EXPECT_FALSE(w.Negate(*bad));
    EXPECT_FALSE(w.Convert8(*bad, 1));
    EXPECT_FALSE(w.Convert8Gray(*bad));
    plat::ColorRef a, b;
    EXPECT_EQ(w.GetRGBRange(*bad, a, b), 0);
    EXPECT_EQ(w.GetRGBMedium(*bad, a, nullptr), 0);
  }
}

TEST(Dib24WorkTone, ParallelEqualsSerialAndRowOrderDoesNotMatter) {
  auto src = Photo(300, 421, 9);  // tall enough to be split into bands
  auto topDown = std::make_unique<CDib>(300, -421, 24);
  // A negative height stores the rows from the top down. Px goes by the picture's row, not the
  // stored one, so this gives the same picture in the other order. 900 is 300 pixels of three
  // bytes.
  for (int y = 0; y < 421; ++y) std::memcpy(Px(*topDown, 0, y), Px(*src, 0, y), 900);
  const plat::Rect r{7, 5, 290, 400};
  CDib24Work w;
  auto all = CopyModifyOps();
  for (auto& n : NewImageOps()) all.push_back(n);
  all.push_back({"Negate", [w](CDib& s, const plat::Rect*) mutable { return w.Negate(s); }});
  all.push_back({"Convert8Gray", [w](CDib& s, const plat::Rect*) mutable { return w.Convert8Gray(s); }});
  all.push_back({"Convert8", [w](CDib& s, const plat::Rect*) mutable { return w.Convert8(s, 0); }});
  for (auto& [name, op] : all) {
    // One thread for the reference, then 0 for the parallel runs. The setting outlives the call,
    // so it must be back at 0 before the assertion below can leave the test.
    rastel::SetRowThreads(1);
    auto serial = op(*src, &r);
    rastel::SetRowThreads(0);
    auto parallel = op(*src, &r);
    auto flipped = op(*topDown, &r);
    ASSERT_TRUE(serial && parallel && flipped) << name;
    EXPECT_TRUE(SamePixels(*serial, *parallel)) << name;
    EXPECT_TRUE(SamePixels(*serial, *flipped)) << name;
  }
}
