/*
 * Checks the paint classes for 32-bit, 1-bit and 4-bit images. The CPaint32 tests treat colour and
 * alpha as independent parts of a pixel, export alpha as an 8-bit grey image and blend onto a
 * 24-bit target. The tests for the two low depths look at the raw bytes to pin down how pixels are
 * packed. In each case Init must accept the image before pixels are used.
 */
#include <gtest/gtest.h>

#include <climits>

#include "imagelib/ops/Paint1.h"
#include "imagelib/ops/Paint24.h"
#include "imagelib/ops/Paint32.h"
#include "imagelib/ops/Paint4.h"
#include "imagelib/ops/Paint8.h"

namespace {

TEST(Paint32, PixelsAndAlpha) {
  CDib d(4, 3, 32);
  CPaint32 p;
  ASSERT_EQ(p.Init(d), 1);
  CDib rgb(4, 3, 24);
  EXPECT_EQ(CPaint32().Init(rgb), 0);
  p.SetAlphaPixel(1, 1, 77);
  p.SetPixel(1, 1, plat::Rgb(1, 2, 3));
  EXPECT_EQ(p.GetAlphaPixel(1, 1), 77);  // SetPixel keeps alpha
  p.SetAlphaPixel(1, 1, 9);
  EXPECT_EQ(p.GetPixel(1, 1), plat::Rgb(1, 2, 3));  // and SetAlphaPixel the colour
  EXPECT_EQ(p.SetClipPixel(4, 0, 1), 0);
  EXPECT_EQ(p.SetAlphaClipPixel(-1, 0, 1), 0);
  EXPECT_EQ(p.GetAlphaClipPixel(-9, 1), p.GetAlphaPixel(0, 1));
  EXPECT_EQ(p.GetClipPixel(1, 99), p.GetPixel(1, 2));
  for (int x : {INT_MIN, -1, 4, INT_MAX})
    for (int y : {INT_MIN, -1, 3, INT_MAX}) {
      EXPECT_EQ(p.SetClipPixel(x, y, 1), 0);
      EXPECT_EQ(p.SetAlphaClipPixel(x, y, 1), 0);
      (void)p.GetClipPixel(x, y);
      (void)p.GetAlphaClipPixel(x, y);
      // No overlap is not an error: AlphaBlt returns 1 with the target position outside, and on
      // the next line with the source position outside.
      EXPECT_EQ(p.AlphaBlt(rgb, x, y, 3, 3, 0, 0), 1);
      EXPECT_EQ(p.AlphaBlt(rgb, 0, 0, 3, 3, x, y), 1);
    }
}

TEST(Paint32, AlphaDibSameForBothRowOrders) {
  CDib up(5, 4, 32), down(5, -4, 32);
  CPaint32 pu, pd;
  ASSERT_EQ(pu.Init(up), 1);
  ASSERT_EQ(pd.Init(down), 1);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) {
      // The largest value is 4 * 40 + 3 = 163, so each pixel gets its own alpha that fits in a
      // byte.
      pu.SetAlphaPixel(x, y, x * 40 + y);
      pd.SetAlphaPixel(x, y, x * 40 + y);
    }
  auto au = pu.CreateAlphaDib(), ad = pd.CreateAlphaDib();
  ASSERT_TRUE(au && ad);
  EXPECT_EQ(au->Bits(), 8);
  EXPECT_EQ(au->Width(), 5);
  EXPECT_EQ(au->Lines(), 4);
  CPaint8 gu, gd;
  ASSERT_EQ(gu.Init(*au), 1);
  ASSERT_EQ(gd.Init(*ad), 1);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(gu.GetPixel(x, y), gd.GetPixel(x, y));
  EXPECT_EQ(gu.GetPixel(2, 3), 83);
  // The exported palette is a grey ramp, so an alpha value used as an index shows as the same
  // level of grey.
  EXPECT_EQ(gu.palette[83], plat::Rgb(83, 83, 83));
  EXPECT_FALSE(CPaint32().CreateAlphaDib());
}

TEST(Paint32, AlphaBlendTable) {
  CDib src(20, 20, 32);
  CPaint32 s;
  ASSERT_EQ(s.Init(src), 1);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      s.SetPixel(x, y, plat::Rgb(255, 255, 255));
      // The left half is half transparent, the upper right opaque and the lower right fully
      // transparent; the cases below pick a region by their source position.
      s.SetAlphaPixel(x, y, x < 10 ? 128 : (y < 10 ? 255 : 0));
    }
  // Only the colour changes. Alpha stays 0 here until it is raised further down.
  s.SetPixel(15, 15, plat::Rgb(9, 9, 9));
  CDib dst(8, 8, 24);
  CPaint24 t;
  ASSERT_EQ(t.Init(dst), 1);
  struct Case {
    int sx, sy;
    plat::ColorRef under, want;
  } cases[] = {
      {0, 0, plat::Rgb(0, 0, 0), plat::Rgb(128, 128, 128)},      // alpha 128 over black
      {0, 0, plat::Rgb(40, 40, 40), plat::Rgb(147, 147, 147)},   // (255 * 128 + 40 * 127) / 255
      {12, 0, plat::Rgb(40, 40, 40), plat::Rgb(255, 255, 255)},  // alpha 255 replaces
      {12, 12, plat::Rgb(40, 50, 60), plat::Rgb(40, 50, 60)},    // alpha 0 keeps
  };
  for (const auto& c : cases) {
    t.Clear(c.under);
    EXPECT_EQ(s.AlphaBlt(t, 0, 0, 2, 2, c.sx, c.sy), 1);
    EXPECT_EQ(t.GetPixel(1, 1), c.want);
    // The block is 2 by 2, so (2, 2) is the first diagonal pixel outside it. The half transparent
    // case on grey 40 gives 37720 / 255, truncated to 147.
    EXPECT_EQ(t.GetPixel(2, 2), c.under);
  }
  // Placed at (-10, -10): the part from (sx + 10, sy + 10) lands at the top left.
  t.Clear(0);
  s.SetAlphaPixel(15, 15, 255);
  // Ten rows and columns of the 15 by 15 block are cut off, so source (15, 15) lands at (0, 0) and
  // a 5 by 5 part remains.
  EXPECT_EQ(s.AlphaBlt(dst, -10, -10, 15, 15, 5, 5), 1);
  EXPECT_EQ(t.GetPixel(0, 0), plat::Rgb(9, 9, 9));
  EXPECT_EQ(t.GetPixel(4, 4), plat::Rgb(0, 0, 0));  // alpha 0 there
  EXPECT_EQ(t.GetPixel(5, 5), plat::Rgb(0, 0, 0));  // beyond the block
  // Wholly right of or below the target: nothing, still 1.
  t.Clear(plat::Rgb(1, 1, 1));
  EXPECT_EQ(s.AlphaBlt(t, 8, 0, 5, 5, 0, 0), 1);
  EXPECT_EQ(s.AlphaBlt(t, 0, 50, 5, 5, 0, 0), 1);
  // A source block beyond this surface is cut at its edge, never read beside it.
  EXPECT_EQ(s.AlphaBlt(t, 0, 0, 8, 8, 16, -30), 1);
  // Source rows -30 to -23 all lie above the surface, so nothing is blended.
  EXPECT_EQ(t.GetPixel(7, 7), plat::Rgb(1, 1, 1));
  CDib grey;
  grey.CreateGray(4, 4);
  // An 8-bit target is refused with 0, unlike a block that misses the target.
  EXPECT_EQ(s.AlphaBlt(grey, 0, 0, 2, 2, 0, 0), 0);
}

TEST(Paint1, BitsAndOwnImage) {
  CDib wide(20, 3, 1);
  CPaint1 p;
  ASSERT_EQ(p.Init(wide), 1);
  p.SetPixel(0, 0, 1);
  p.SetPixel(9, 0, 1);
  // GetPixel returns the masked bit and not 0 or 1, with the leftmost pixel in the highest bit.
  // Callers should test for zero or non-zero.
  EXPECT_EQ(p.GetPixel(0, 0), 128);
  EXPECT_EQ(p.GetPixel(9, 0), 64);
  EXPECT_EQ(p.GetPixel(1, 0), 0);
  p.SetPixel(0, 0, 0);
  EXPECT_EQ(p.GetPixel(0, 0), 0);
  EXPECT_EQ(wide.Adr()[2 * p.stride + 1], 64);  // top row is last in memory
  CDib four(4, 4, 4);
  EXPECT_EQ(p.Init(four), 0);

  CPaint1 own;
  plat::HSection h = own.Init(16, 8);
  // This form of Init creates an image held inside the object and points dib at it.
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(own.dib, &own.image);
  plat::RgbQuad pal[256];
  ASSERT_EQ(own.image.ReadPalette(pal), 2);
  EXPECT_EQ(pal[1].red, 255);
  EXPECT_EQ(pal[0].green, 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(own.GetPixel(x, y), 0);
  own.Invert();
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_NE(own.GetPixel(x, y), 0);
  // Sixteen pixels fill two bytes of a four-byte row, so the last byte is padding, and Invert
  // flips it as well.
  EXPECT_EQ(own.image.Adr()[own.stride - 1], 0xFF);  // padding too
  EXPECT_EQ(own.Init(0, 5), nullptr);
}

TEST(Paint4, Nibbles) {
  CDib d(6, 2, 4);
  CPaint4 p;
  ASSERT_EQ(p.Init(d), 1);
  p.SetPixel(2, 0, 5);
  p.SetPixel(3, 0, 9);
  // Six pixels take three bytes, padded to four. The top row is second in memory, and its byte 1
  // holds pixels 2 and 3, the even one in the high half.
  EXPECT_EQ(d.Adr()[p.stride + 1], 0x59);
  EXPECT_EQ(p.GetPixel(2, 0), 5);
  EXPECT_EQ(p.GetPixel(3, 0), 9);
  p.SetPixel(2, 0, 0x1E);  // low four bits only
  // 0x1E is cut to 0xE, and the neighbour's 9 in the same byte must survive.
  EXPECT_EQ(d.Adr()[p.stride + 1], 0xE9);
  CDib eight(6, 2, 8);
  EXPECT_EQ(p.Init(eight), 0);
}

}  // namespace
