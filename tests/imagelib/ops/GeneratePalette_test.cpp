/*
 * Checks how a palette is built from a 24-bit image and how such images become 8-bit ones.
 * CGeneratePalette is tested alone first: exact colours when they fit, pixel-weighted means when
 * they must merge, and null on refusal. Convert8 is then judged through the palette stored in its
 * result, by looking up the index of each pixel, and Convert8Gray by its grey levels.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "imagelib/ops/Dib24Work.h"
#include "imagelib/ops/GeneratePalette.h"
#include "tests/imagelib/ops/OpsTestImages.h"

using namespace opstest;

namespace {

// Drops the reserved byte, so a test that cares about it has to look at it separately.
plat::ColorRef Entry(const plat::RgbQuad& q) { return plat::Rgb(q.red, q.green, q.blue); }

}  // namespace

TEST(GeneratePalette, KColoursGiveExactlyKEntriesInTreeOrder) {
  // 200 distinct colours, each repeated; pixel order shuffled by a fixed rule.
  auto img = Solid(50, 40, 0);
  std::set<plat::ColorRef> colours;
  for (int i = 0; i < 2000; ++i) {
    // 37 and 200 share no factor, so the 2000 pixels visit each k exactly 10 times.
    const int k = (i * 37) % 200;
    // Red and green may wrap around, but k stays below 200, so 255 - k alone keeps the colours
    // distinct.
    const plat::ColorRef c = plat::Rgb(uint8_t(k * 53), uint8_t(k * 7 + 3), uint8_t(255 - k));
    colours.insert(c);
    Set(*img, i % 50, i / 50, c);
  }
  ASSERT_EQ(colours.size(), 200u);
  CGeneratePalette gen;
  auto pal = gen.Generate(*img, 256);
  ASSERT_TRUE(pal);
  // The member points at the array that pal owns, so it is usable only as long as pal keeps it.
  EXPECT_EQ(gen.palette, pal.get());
  std::set<plat::ColorRef> found;
  for (int i = 0; i < 200; ++i) found.insert(Entry(pal[i]));
  EXPECT_EQ(found, colours);
  // Tree order: interleaved bits from the most significant.
  auto key = [](const plat::RgbQuad& q) {
    // Each level adds three bits, red above green above blue. Rgb(128, 0, 0) gives 4 << 21, more
    // than any colour whose components are all below 128. The strict comparison below also rules
    // out duplicates.
    uint32_t k = 0;
    for (int b = 7; b >= 0; --b)
      k = (k << 3) | uint32_t(((q.red >> b) & 1) << 2 | ((q.green >> b) & 1) << 1 | ((q.blue >> b) & 1));
    return k;
  };
  for (int i = 1; i < 200; ++i) EXPECT_LT(key(pal[i - 1]), key(pal[i]));
  // The entries beyond the colours found are zeroed.
  for (int i = 200; i < 256; ++i) EXPECT_EQ(Entry(pal[i]) | pal[i].reserved, 0u) << i;
}

TEST(GeneratePalette, MergesToAtMostNWithWeightedMeans) {
  auto one = Solid(7, 3, plat::Rgb(9, 99, 199));
  CGeneratePalette gen;
  auto pal = gen.Generate(*one, 16);
  ASSERT_TRUE(pal);
  EXPECT_EQ(Entry(pal[0]), plat::Rgb(9, 99, 199));
  EXPECT_EQ(Entry(pal[1]), 0u);

  // Two close colours (same leaf parent) with 3:1 pixels, n = 1: one merged entry.
  auto two = Solid(4, 1, plat::Rgb(100, 100, 100));
  Set(*two, 3, 0, plat::Rgb(104, 100, 100));
  pal = gen.Generate(*two, 1);
  ASSERT_TRUE(pal);
  // Three pixels of red 100 and one of 104 average to (300 + 104) / 4 = 101; an unweighted mean
  // would be 102.
  EXPECT_EQ(Entry(pal[0]), plat::Rgb(101, 100, 100));

  auto noise = Noise(64, 64, 2);
  pal = gen.Generate(*noise, 256);
  ASSERT_TRUE(pal);
  EXPECT_FALSE(gen.Generate(*noise, 0));
  CDib gray;
  gray.CreateGray(4, 4);
  EXPECT_FALSE(gen.Generate(gray, 256));
  // A refused call leaves no pointer to an earlier palette behind.
  EXPECT_EQ(gen.palette, nullptr);
}

TEST(Convert8, StaysInThePaletteAndDitherKeepsTheMean) {
  CDib24Work w;
  auto single = Solid(9, 9, plat::Rgb(12, 34, 56));
  // Filled only to show that the conversion does not carry it over.
  single->m_App1 = {1};
  auto s8 = w.Convert8(*single, 1);
  ASSERT_TRUE(s8);
  EXPECT_EQ(s8->Bits(), 8);
  EXPECT_TRUE(s8->m_App1.empty());
  plat::RgbQuad table[256];
  ASSERT_TRUE(s8->ReadPalette(table));
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) ASSERT_EQ(Entry(table[*Px(*s8, x, y)]), plat::Rgb(12, 34, 56));

  // 255 grey levels on the left, a flat patch of level 101 on the right that
  // lies between the palette's neighbours once the levels are merged.
  auto img = Solid(96, 64, 0);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 32; ++x) {
      // This yields 256 different colours, and the patch adds one more. That is 257 for at most
      // 256 entries, so some must merge.
      const int v = (y * 32 + x) % 256;
      Set(*img, x, y, plat::Rgb(uint8_t(v), uint8_t(v / 2), uint8_t(255 - v)));
    }
  const plat::ColorRef patch = plat::Rgb(101, 77, 140);
  for (int y = 0; y < 64; ++y)
    for (int x = 32; x < 96; ++x) Set(*img, x, y, patch);
  auto plain = w.Convert8(*img, 0);
  auto dith = w.Convert8(*img, 1);
  ASSERT_TRUE(plain && dith);
  ASSERT_TRUE(dith->ReadPalette(table));
  std::map<int, int> plainIdx;
  int64_t sum[3] = {0, 0, 0}, n = 0;
  std::set<int> patchIdx;
  // Skips the first 8 rows and columns of the patch, so its edges do not affect the mean.
  for (int y = 8; y < 64; ++y)
    for (int x = 40; x < 96; ++x) {
      ++plainIdx[*Px(*plain, x, y)];
      const plat::RgbQuad q = table[*Px(*dith, x, y)];
      patchIdx.insert(*Px(*dith, x, y));
      sum[0] += q.red;
      sum[1] += q.green;
      sum[2] += q.blue;
      ++n;
    }
  EXPECT_EQ(plainIdx.size(), 1u);  // without dither the nearest entry alone
  // table was read from the dithered image, so this lookup relies on both conversions building the
  // same palette. If the patch colour has its own entry there is no error to spread, and no
  // pattern is required.
  if (Entry(table[plainIdx.begin()->first]) != patch) {
    EXPECT_GT(patchIdx.size(), 1u);  // with dither a pattern
  }
  // Dithering may mix entries, but their average must stay within one level of the patch in each
  // channel.
  EXPECT_NEAR(double(sum[0]) / n, 101, 1.0);
  EXPECT_NEAR(double(sum[1]) / n, 77, 1.0);
  EXPECT_NEAR(double(sum[2]) / n, 140, 1.0);
}

TEST(Convert8, GrayWeights) {
  CDib24Work w;
  auto img = Solid(5, 1, 0);
  const plat::ColorRef in[5] = {plat::Rgb(255, 0, 0), plat::Rgb(0, 255, 0), plat::Rgb(0, 0, 255),
                                plat::Rgb(255, 255, 255), 0};
  // The three primaries add up to 253, yet white must give 255, so converting the channels one by
  // one and adding the results would fail.
  const int expect[5] = {76, 150, 27, 255, 0};
  for (int i = 0; i < 5; ++i) Set(*img, i, 0, in[i]);
  auto g = w.Convert8Gray(*img);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->Width(), 5);
  EXPECT_EQ(g->Bits(), 8);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(*Px(*g, i, 0), expect[i]) << i;
  plat::RgbQuad table[256];
  ASSERT_TRUE(g->ReadPalette(table));
  EXPECT_EQ(Entry(table[77]), plat::Rgb(77, 77, 77));
}
