#include <gtest/gtest.h>

#include <cstring>

#include "imagelib/core/Dib.h"

TEST(Dib, EmptyImageReportsNothing) {
  CDib d;
  EXPECT_EQ(d.Width(), 0);
  EXPECT_EQ(d.Lines(), 0);
  EXPECT_EQ(d.Bits(), 0);
  EXPECT_EQ(d.Colors(), 0);
  EXPECT_EQ(d.BPL(), 0);
  EXPECT_EQ(d.Adr(), nullptr);
  EXPECT_EQ(d.Convert(24), 0);
  CDib target(4, 4, 24);
  EXPECT_EQ(target.Copy(d), 0);
  EXPECT_EQ(target.m_hBitmap, nullptr);
}

TEST(Dib, CopyKeepsTargetSubsampleChoice) {
  CDib src(4, 4, 24);
  src.m_JpegSubsample = 0;
  src.m_App1 = {1, 2};
  src.m_DpiX = 300;
  CDib copy(src);
  EXPECT_EQ(copy.m_JpegSubsample, 1);
  EXPECT_EQ(copy.m_App1, src.m_App1);
  EXPECT_EQ(copy.m_DpiX, 300);
  CDib target;
  target.m_JpegSubsample = 0;
  src.m_JpegSubsample = 1;
  EXPECT_EQ(target.Copy(src), 1);
  EXPECT_EQ(target.m_JpegSubsample, 0);
}

TEST(Dib, ReplaceRefusesAnEmptyImageAndKeepsItsOwn) {
  CDib d(5, 5, 24);
  d.Adr()[0] = 42;
  CDib* empty = new CDib;
  EXPECT_EQ(d.Replace(empty), 0);
  EXPECT_TRUE(d.m_hBitmap);  // this image is kept
  EXPECT_EQ(d.Adr()[0], 42);
  delete empty;  // still the caller's
  CDib* other = new CDib(3, 2, 24);
  other->m_App13 = {9};
  EXPECT_EQ(d.Replace(other), 1);
  EXPECT_EQ(d.Width(), 3);
  EXPECT_EQ(d.m_App13, std::vector<uint8_t>{9});
}

TEST(Dib, RasterizeBrightensOddPositions) {
  CDib d(2, 2, 24);
  // Stored row 0: (0,0) even, (0,1) odd. Pixels as blue, green, red bytes.
  auto px = [&](int r, int c) { return d.Adr() + r * d.BPL() + c * 3; };
  const uint8_t a[3] = {251, 250, 10};  // red 10, green 250, blue 251
  const uint8_t b[3] = {0, 16, 8};
  std::memcpy(px(0, 1), a, 3);
  std::memcpy(px(1, 1), b, 3);
  std::memcpy(px(0, 0), a, 3);
  ASSERT_EQ(d.Rasterize(), 1);
  EXPECT_EQ(px(0, 1)[0], 255);
  EXPECT_EQ(px(0, 1)[1], 255);
  EXPECT_EQ(px(0, 1)[2], 15);
  EXPECT_EQ(std::memcmp(px(1, 1), b, 3), 0);  // bytes with low bits 0 stay
  EXPECT_EQ(std::memcmp(px(0, 0), a, 3), 0);  // even position stays
  CDib g;
  g.CreateGray(2, 2);
  EXPECT_EQ(g.Rasterize(), 0);
}

TEST(Dib, SwapVerticalTwiceRestores) {
  CDib d(3, 5, 8);
  for (int i = 0; i < d.BPL() * d.Lines(); ++i) d.Adr()[i] = uint8_t(i);
  std::vector<uint8_t> before(d.Adr(), d.Adr() + d.BPL() * d.Lines());
  ASSERT_EQ(d.SwapVertical(), 1);
  EXPECT_EQ(d.Height(), -5);
  EXPECT_EQ(d.Adr()[0], before[4 * d.BPL()]);
  ASSERT_EQ(d.SwapVertical(), 1);
  EXPECT_EQ(d.Height(), 5);
  EXPECT_EQ(std::vector<uint8_t>(d.Adr(), d.Adr() + d.BPL() * d.Lines()), before);
}

TEST(Dib, GetSizeMM) {
  CDib d(600, 400, 24);
  int w = -1, h = -1;
  EXPECT_EQ(d.GetSizeMM(w, h), 0);
  EXPECT_EQ(w, -1);
  d.m_DpiX = d.m_DpiY = 300;
  ASSERT_EQ(d.GetSizeMM(w, h), 1);
  EXPECT_EQ(w, 51);
  EXPECT_EQ(h, 34);
}

TEST(Dib, FastCombinersNeedEqualDepths) {
  CDib a(4, 2, 24), b(4, 2, 24), c(4, 2, 8);
  std::memset(a.Adr(), 0x0F, size_t(a.BPL()) * 2);
  std::memset(b.Adr(), 0xF3, size_t(b.BPL()) * 2);
  EXPECT_EQ(a.FastXOR(c), 0);
  ASSERT_EQ(a.FastOR(b), 1);
  EXPECT_EQ(a.Adr()[5], 0xFF);
  ASSERT_EQ(a.FastXOR(b), 1);
  EXPECT_EQ(a.Adr()[5], 0x0C);
  ASSERT_EQ(a.FastBlit(b), 1);
  EXPECT_EQ(a.Adr()[7], 0xF3);
}

TEST(Dib, SwapVerticalKeepsThePictureThroughConversion) {
  CDib d(2, 3, 24);
  d.Adr()[0] = 200;  // stored row 0: the bottom row while bottom-up
  ASSERT_EQ(d.SwapVertical(), 1);
  // Now top-down: stored row 2 holds what was the bottom row, and still is.
  ASSERT_EQ(d.Adr()[2 * d.BPL()], 200);
  ASSERT_EQ(d.Convert(32), 1);
  CDib check(d);
  // The bottom row of the picture keeps its pixel whatever the row order.
  const int bottom = check.Height() < 0 ? check.Lines() - 1 : 0;
  EXPECT_EQ(check.Adr()[size_t(bottom) * check.BPL()], 200);
}
