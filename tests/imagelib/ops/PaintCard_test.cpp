// A small test card drawn with every kind of figure, on bottom-up and on
// top-down images: both give the same picture, and the picture is pinned by
// a checksum (looked at as an image when it was pinned; set KALVERO_CARD_DIR
// to write it again as BMP files).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "imagelib/ops/Paint24.h"
#include "imagelib/ops/Paint8.h"

namespace {

constexpr int kW = 64, kH = 48;

CPoly2D Poly(std::initializer_list<plat::Point> pts) {
  CPoly2D p;
  for (auto q : pts) p.AddVec(q);
  return p;
}

// Later figures cover or blend with earlier ones, so the order of the calls is part of the pinned
// picture. Changing a coordinate, colour or call here changes the checksum.
void DrawCard(CPaint24& p) {
  p.Clear(plat::Rgb(24, 24, 40));
  CPoly2D star = Poly({{14, 2}, {22, 26}, {2, 11}, {26, 11}, {6, 26}});
  p.FillPoly(star, plat::Rgb(250, 200, 40));
  p.SmoothLinePoly(star, plat::Rgb(255, 255, 255), 1);
  p.SmoothArc(32, 2, 62, 26, 62, 14, 47, 2, plat::Rgb(255, 80, 80), 1);
  p.SmoothArc(32, 2, 62, 26, 47, 2, 47, 26, plat::Rgb(80, 255, 80), 4);
  p.SmoothChord(36, 6, 58, 22, 47, 26, 62, 14, plat::Rgb(80, 120, 255), 1);
  p.SmoothLine(2, 46, 30, 30, plat::Rgb(255, 255, 0), 1);
  p.SmoothLine(34, 44, 60, 32, plat::Rgb(0, 255, 255), 5);
  p.Line(0, 28, 64, 47, plat::Rgb(255, 0, 255));
  p.HLine(40, 64, 28, plat::Rgb(200, 200, 200));
  p.VLine(28, 48, 31, plat::Rgb(200, 200, 200));
  for (int i = 0; i < 8; ++i) p.SmoothSetPixel(3.3 + i * 3.1, 40.6 - i * 0.7, plat::Rgb(255, 255, 255));
  // Two corners lie at x = -6, so the wedge also exercises clipping at the left border.
  CPoly2D wedge = Poly({{-6, 20}, {8, 34}, {-6, 48}});
  p.SmoothFillPoly(wedge, plat::Rgb(255, 128, 0), 2);
}

// The same rule holds for the grey card: smoothed figures mix with what is already there, so the
// order is fixed by the second checksum.
void DrawMask(CPaint8& p) {
  p.Clear(0);
  CPoly2D tri = Poly({{4, 4}, {28, 8}, {10, 30}});
  p.FillPoly(tri, 255, 1);
  p.SmoothArc(30, 4, 60, 30, 0, 0, 0, 0, 200, 1);
  p.Arc(34, 8, 56, 26, 56, 17, 45, 8, 160, 3);
  p.Chord(38, 12, 52, 22, 52, 17, 38, 17, 120, 1);
  p.Line(2, 44, 30, 34, 255, 4);
  p.SmoothLine(34, 46, 62, 32, 255, 1);
  plat::Rect r{40, 36, 60, 44};
  p.FillRect(&r, 90, 2);
  CPoly2D runs = Poly({{4, 38}, {20, 38}, {4, 39}, {20, 39}, {24, 36}, {24, 46}});
  p.SmoothFillRgn(runs, 180);
  plat::Region rgn(plat::Rect{8, 18, 16, 26});
  p.SmoothFillRgn(rgn, 140);
}

// One FNV-1a step: the low byte is mixed in first, then multiplied by the 64-bit prime. The
// product is meant to wrap, which unsigned arithmetic defines.
uint64_t Fnv(uint64_t h, int v) {
  h ^= uint64_t(v & 0xFF);
  return h * 1099511628211ull;
}

TEST(PaintCard, SameOnBothRowOrdersAndPinned) {
  // A negative height asks for a top-down image; the drawing calls and coordinates stay the same
  // for both.
  CDib up(kW, kH, 24), down(kW, -kH, 24);
  CPaint24 pu, pd;
  ASSERT_EQ(pu.Init(up), 1);
  ASSERT_EQ(pd.Init(down), 1);
  DrawCard(pu);
  DrawCard(pd);
  uint64_t h = 14695981039346656037ull;
  int diff = 0;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      plat::ColorRef c = pu.GetPixel(x, y);
      diff += c != pd.GetPixel(x, y);
      // Hashing goes through GetPixel, row by row from the top and red before green before blue,
      // so neither memory order nor row padding affects the value. Only the bottom-up picture is
      // hashed; diff ties the other one to it.
      h = Fnv(Fnv(Fnv(h, plat::RedOf(c)), plat::GreenOf(c)), plat::BlueOf(c));
    }
  }
  EXPECT_EQ(diff, 0);

  CDib mu, md;
  ASSERT_EQ(mu.CreateGray(kW, kH), 1);
  ASSERT_EQ(md.CreateGray(kW, -kH), 1);
  CPaint8 qu, qd;
  ASSERT_EQ(qu.Init(mu), 1);
  ASSERT_EQ(qd.Init(md), 1);
  DrawMask(qu);
  DrawMask(qd);
  uint64_t hm = 14695981039346656037ull;
  int mdiff = 0;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      mdiff += qu.GetPixel(x, y) != qd.GetPixel(x, y);
      hm = Fnv(hm, qu.GetPixel(x, y));
    }
  }
  EXPECT_EQ(mdiff, 0);

  // The pictures are written before the checksums are compared, and a mismatch in EXPECT does not
  // end the test, so a changed card can still be looked at.
  if (const char* dir = std::getenv("KALVERO_CARD_DIR")) {
    up.SaveFile((std::string(dir) + "/card24.bmp").c_str());
    mu.SaveFile((std::string(dir) + "/card8.bmp").c_str());
  }
  EXPECT_EQ(h, 2388683663245496145ull) << h;
  EXPECT_EQ(hm, 11837240748697939891ull) << hm;
}

}  // namespace
