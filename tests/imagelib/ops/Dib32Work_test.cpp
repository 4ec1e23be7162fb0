/*
 * Checks CDib32Work, which clears and scales images of four bytes a pixel. The source is split
 * into a 24-bit and an 8-bit image, the sibling classes scale those, and the results must match
 * the 32-bit one byte for byte. That shows the fourth byte being averaged like a colour, without
 * weighting the other three. Scale is also taken apart into Shrink and Blow steps, and large
 * images are run both serially and in parallel.
 */
#include <gtest/gtest.h>

#include <functional>

#include "imagelib/ops/Dib24Work.h"
#include "imagelib/ops/Dib32Work.h"
#include "imagelib/ops/Dib8Work.h"
#include "tests/imagelib/ops/FilterReference.h"
#include "tests/imagelib/ops/OpsTestImages.h"

using namespace opstest;

namespace {

// The bytes 0..2 of every pixel as a 24-bit image, byte 3 as an 8-bit one.
void Split(const CDib& d, std::unique_ptr<CDib>& rgb, std::unique_ptr<CDib>& alpha) {
  // Both outputs are replaced by new images of d's size. The copy goes pixel by pixel through Px,
  // because the three images differ in bytes per pixel and so in row length.
  rgb = Solid(d.Width(), d.Lines(), 0);
  alpha = std::make_unique<CDib>();
  alpha->CreateGray(d.Width(), d.Lines());
  for (int y = 0; y < d.Lines(); ++y)
    for (int x = 0; x < d.Width(); ++x) {
      const uint8_t* p = Px(d, x, y);
      uint8_t* q = Px(*rgb, x, y);
      q[0] = p[0];
      q[1] = p[1];
      q[2] = p[2];
      Px(*alpha, x, y)[0] = p[3];
    }
}

}  // namespace

TEST(Dib32Work, ClearStoresTheValueInMemoryOrder) {
  CDib32Work w;
  struct Case {
    unsigned long value;
    uint8_t bytes[4];
  } cases[] = {{0x11223344ul, {0x44, 0x33, 0x22, 0x11}}, {0xFF000000ul, {0, 0, 0, 0xFF}}, {0x00ABCDEFul, {0xEF, 0xCD, 0xAB, 0}}};
  for (const Case& c : cases) {
    // The byte stored first is the lowest of the value, 0x44 for 0x11223344. Random content
    // beforehand makes a byte that Clear skipped show up.
    auto d = RandomImage(5, 3, 32, 1, -1);
    ASSERT_EQ(w.Clear(*d, c.value), 1);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x)
        for (int k = 0; k < 4; ++k) ASSERT_EQ(Px(*d, x, y)[k], c.bytes[k]) << std::hex << c.value;
  }
  auto rgb = RandomImage(5, 3, 24, 2);
  // A refusal must also leave the pixels alone, so a copy is kept to compare with.
  const CDib before(*rgb);
  EXPECT_EQ(w.Clear(*rgb, 0x123456), 0);
  EXPECT_TRUE(SamePixels(*rgb, before));
  CDib empty;
  EXPECT_EQ(w.Clear(empty, 1), 0);
}

TEST(Dib32Work, ScalersTreatFourBytesAlike) {
  CDib32Work w;
  CDib24Work w24;
  CDib8Work w8;
  auto src = RandomImage(21, 15, 32, 3);
  std::unique_ptr<CDib> rgb, alpha;
  Split(*src, rgb, alpha);
  using Op = std::function<std::unique_ptr<CDib>(CDib&, int, int, int)>;
  // The 24-bit scalers give the colour bytes; the 8-bit ones the fourth byte
  // wherever they share the definition (not HQBlow: the 8-bit class
  // truncates its weights).
  struct Case {
    const char* name;
    // op8 stays empty for HQBlow and HQScale, and the loop then leaves the fourth byte unchecked.
    Op op32, op24, op8;
    int W, H, keep;
  } cases[] = {
      {"Shrink", [&](CDib& d, int a, int b, int k) { return w.Shrink(d, a, b, k); },
       [&](CDib& d, int a, int b, int k) { return w24.Shrink(d, a, b, k); },
       [&](CDib& d, int a, int b, int k) { return w8.Shrink(d, a, b, k); }, 8, 6, 0},
      {"Blow", [&](CDib& d, int a, int b, int k) { return w.Blow(d, a, b, k); },
       [&](CDib& d, int a, int b, int k) { return w24.Blow(d, a, b, k); },
       [&](CDib& d, int a, int b, int k) { return w8.Blow(d, a, b, k); }, 44, 31, 0},
      {"HQShrink", [&](CDib& d, int a, int b, int k) { return w.HQShrink(d, a, b, k); },
       [&](CDib& d, int a, int b, int k) { return w24.HQShrink(d, a, b, k); },
       [&](CDib& d, int a, int b, int k) { return w8.HQShrink(d, a, b, k); }, 13, 7, 0},
      {"HQBlow", [&](CDib& d, int a, int b, int k) { return w.HQBlow(d, a, b, k); },
       [&](CDib& d, int a, int b, int k) { return w24.HQBlow(d, a, b, k); }, nullptr, 50, 37, 0},
      {"Scale wide", [&](CDib& d, int a, int b, int k) { return w.Scale(d, a, b, k); },
       [&](CDib& d, int a, int b, int k) { return w24.Scale(d, a, b, k); },
       [&](CDib& d, int a, int b, int k) { return w8.Scale(d, a, b, k); }, 40, 9, 0},
      {"Scale aspect", [&](CDib& d, int a, int b, int k) { return w.Scale(d, a, b, k); },
       [&](CDib& d, int a, int b, int k) { return w24.Scale(d, a, b, k); },
       [&](CDib& d, int a, int b, int k) { return w8.Scale(d, a, b, k); }, 100, 30, 1},
      {"HQScale", [&](CDib& d, int a, int b, int k) { return w.HQScale(d, a, b, k); },
       [&](CDib& d, int a, int b, int k) { return w24.HQScale(d, a, b, k); }, nullptr, 10, 40, 0},
  };
  for (const Case& c : cases) {
    auto out = c.op32(*src, c.W, c.H, c.keep);
    auto colour = c.op24(*rgb, c.W, c.H, c.keep);
    ASSERT_TRUE(out && colour) << c.name;
    EXPECT_EQ(out->Bits(), 32);
    // The loops below index the other results by out's size, so a mismatch has to stop the test
    // here.
    ASSERT_EQ(out->Width(), colour->Width()) << c.name;
    ASSERT_EQ(out->Lines(), colour->Lines()) << c.name;
    std::unique_ptr<CDib> a8 = c.op8 ? c.op8(*alpha, c.W, c.H, c.keep) : nullptr;
    for (int y = 0; y < out->Lines(); ++y)
      for (int x = 0; x < out->Width(); ++x) {
        for (int k = 0; k < 3; ++k) ASSERT_EQ(Px(*out, x, y)[k], Px(*colour, x, y)[k]) << c.name;
        if (a8) {
          ASSERT_EQ(Px(*out, x, y)[3], Px(*a8, x, y)[0]) << c.name;
        }
      }
  }
  // HQBlow's rounded weights, the fourth byte included.
  auto up = w.HQBlow(*src, 50, 37, 0);
  // Fills the gap the table leaves for HQBlow: component 3 is checked against the reference
  // formula at the same 50 x 37.
  for (int y = 0; y < 37; ++y)
    for (int x = 0; x < 50; ++x) ASSERT_EQ(Px(*up, x, y)[3], RefHQBlow(*src, 50, 37, x, y, 3, true));
  // Transparent next to opaque averages like a colour.
  auto pair = RandomImage(2, 1, 32, 4);
  Px(*pair, 0, 0)[3] = 0;
  Px(*pair, 1, 0)[3] = 255;
  auto one = w.Shrink(*pair, 1, 1, 0);
  ASSERT_TRUE(one);
  // (0 + 255) / 2 is 127.5, truncated.
  EXPECT_EQ(Px(*one, 0, 0)[3], 127);
}

TEST(Dib32Work, ScaleCasesAndFailures) {
  CDib32Work w;
  auto src = RandomImage(12, 8, 32, 5);
  src->m_DpiX = 240;
  src->m_App1 = {9, 9};
  // The source's own size: a copy with the metadata; other sizes carry none.
  auto same = w.Scale(*src, 12, 8, 1);
  ASSERT_TRUE(same);
  EXPECT_TRUE(SamePixels(*same, *src));
  EXPECT_EQ(same->m_DpiX, 240);
  EXPECT_EQ(same->m_App1.size(), 2u);
  // Same width, larger height: the height alone grows (Blow); and the other way.
  auto taller = w.Scale(*src, 12, 20, 0), blownH = w.Blow(*src, 12, 20, 0);
  auto wider = w.Scale(*src, 30, 8, 0), blownW = w.Blow(*src, 30, 8, 0);
  ASSERT_TRUE(taller && blownH && wider && blownW);
  EXPECT_TRUE(SamePixels(*taller, *blownH));
  EXPECT_TRUE(SamePixels(*wider, *blownW));
  EXPECT_EQ(taller->m_DpiX, 0);
  // Narrower and taller: reduced first, then enlarged.
  auto mixed = w.Scale(*src, 5, 20, 0);
  // The intermediate has the new width and the old height, 5 x 8, so Blow then has only rows to
  // add.
  auto step = w.Shrink(*src, 5, 8, 0);
  ASSERT_TRUE(mixed && step);
  EXPECT_TRUE(SamePixels(*mixed, *w.Blow(*step, 5, 20, 0)));
  // The copy at the source's size whatever the depth; other sizes need 32 bits.
  auto rgb = RandomImage(6, 4, 24, 6);
  // Scale lets a 24-bit source through at its own size and refuses it at another. HQScale has no
  // such shortcut and refuses it even at 6 x 4.
  auto copy = w.Scale(*rgb, 6, 4, 0);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->Bits(), 24);
  EXPECT_FALSE(w.Scale(*rgb, 3, 2, 0));
  EXPECT_FALSE(w.HQScale(*rgb, 6, 4, 0));
  EXPECT_FALSE(w.Shrink(*src, 0, 4, 0));
  EXPECT_FALSE(w.HQBlow(*src, 20, -2, 0));
  CDib empty;
  EXPECT_FALSE(w.Scale(empty, 4, 4, 0));
  // SymScale is the 24-bit class's.
  RECT a{}, b{};
  // 1200 x 800 into 300 x 300 gives the factor 0.25, so a picture of 300 x 200 with 50 rows free
  // above and below.
  EXPECT_EQ(w.SymScale(1200, 800, 300, 300, &a), CDib24Work().SymScale(1200, 800, 300, 300, &b));
  EXPECT_EQ(a.left, b.left);
  EXPECT_EQ(a.top, b.top);
  EXPECT_EQ(a.right, b.right);
  EXPECT_EQ(a.bottom, b.bottom);
}

TEST(Dib32Work, ParallelRowsGiveTheSerialBytes) {
  CDib32Work w;
  auto src = RandomImage(500, 300, 32, 7);
  EXPECT_TRUE(SameSerialAndParallel([&] { return w.HQScale(*src, 260, 700, 0); }));
  EXPECT_TRUE(SameSerialAndParallel([&] { return w.Scale(*src, 900, 140, 0); }));
}
