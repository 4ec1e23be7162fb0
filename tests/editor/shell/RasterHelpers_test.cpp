#include "editor/shell/RasterHelpers.h"

#include <gtest/gtest.h>

#include "imagelib/core/CoordCursor.h"
#include "tests/editor/shell/ImageFixtures.h"

using fixtures::At;
using fixtures::Plain;

TEST(RasterHelpers, DrawText5x7Glyphs) {
  auto img = Plain(10, 10, 0xFFFFFF);
  DrawText5x7(*img, 0, 0, "0", 0, 0x0000FF);
  const uint8_t zero[5] = {0x7C, 0x8A, 0x92, 0xA2, 0x7C};
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      const bool set = x < 5 && y < 7 && (zero[x] & (0x80 >> y));
      EXPECT_EQ(At(*img, x, y), set ? 0x0000FFu : 0xFFFFFFu) << x << "," << y;
    }
  // Vertical text runs upwards: column c on row y - c, row r on column x + r;
  // a character above 127 draws its own glyph; the edge cuts the text.
  auto v = Plain(12, 12, 0xFFFFFF);
  const char text[] = {'A', char(0xC4), 0};
  DrawText5x7(*v, 2, 11, text, 1, 0);
  for (int i = 0; i < 2; ++i) {
    const uint8_t* g = CCoordCursor::FontColumns(static_cast<unsigned char>(text[i]));
    for (int c = 0; c < 5; ++c)
      for (int r = 0; r < 7; ++r) {
        const int x = 2 + r, y = 11 - 6 * i - c;
        if (y < 0) continue;
        EXPECT_EQ(At(*v, x, y), (g[c] & (0x80 >> r)) ? 0u : 0xFFFFFFu) << i << " " << c << " " << r;
      }
  }
  auto edge = Plain(8, 4, 0xFFFFFF);
  DrawText5x7(*edge, 6, 1, "88", 0, 0);  // must not write outside
}

TEST(RasterHelpers, TileBitmapCopiesAndClips) {
  auto tile = fixtures::Busy(64, 64);
  struct Case {
    bool clip;
    int reach;  // pixels painted beyond the 100 x 100 area
  } cases[] = {{false, 128}, {true, 100}};
  for (const Case& c : cases) {
    auto target = Plain(150, 150, 0xFFFFFF);
    plat::DrawContext* dc = target->SelectCompatibleDC(nullptr);
    ASSERT_TRUE(dc);
    const RECT area{0, 0, 100, 100}, nowhere{200, 200, 210, 210};
    TileBitmap(dc, &area, c.clip ? &nowhere : nullptr, tile.get());
    EXPECT_FALSE(dc->HasClip());
    for (int y = 0; y < 150; y += 3)
      for (int x = 0; x < 150; x += 3) {
        const bool painted = x < c.reach && y < c.reach;
        EXPECT_EQ(At(*target, x, y), painted ? At(*tile, x % 64, y % 64) : 0xFFFFFFu) << x << "," << y;
      }
  }
  // A copy wholly inside the excluded rectangle is skipped, the area around
  // the excluded part still filled.
  auto target = Plain(100, 100, 0xFFFFFF);
  plat::DrawContext* dc = target->SelectCompatibleDC(nullptr);
  const RECT area{0, 0, 100, 100}, hole{0, 0, 70, 70};
  TileBitmap(dc, &area, &hole, tile.get());
  EXPECT_EQ(At(*target, 10, 10), 0xFFFFFFu);
  EXPECT_EQ(At(*target, 69, 69), 0xFFFFFFu);
  EXPECT_EQ(At(*target, 80, 10), At(*tile, 16, 10));
  EXPECT_EQ(At(*target, 10, 80), At(*tile, 10, 16));
  CDib empty;
  TileBitmap(dc, &area, nullptr, &empty);
}

TEST(RasterHelpers, FramedInset) {
  auto target = Plain(10, 10, 0x808080);
  auto pic = Plain(4, 3, 0x0000FF);
  DrawFramedInset(*target, *pic);
  // Placed at (3, 3): dark left and top, light right and bottom.
  const struct {
    int x, y;
    uint32_t c;
  } px[] = {{3, 3, 0}, {3, 5, 0}, {5, 3, 0}, {6, 3, 0xFFFFFF}, {6, 5, 0xFFFFFF}, {4, 5, 0xFFFFFF},
            {4, 4, 0x0000FF}, {5, 4, 0x0000FF}, {2, 3, 0x808080}, {7, 6, 0x808080}};
  for (const auto& p : px) EXPECT_EQ(At(*target, p.x, p.y), p.c) << p.x << "," << p.y;
}

TEST(RasterHelpers, SubpixelRowFilterSums) {
  std::vector<int> flat(9 * 4, 37), out(12);
  SubpixelRowFilter(flat.data(), out.data(), 4);
  for (int v : out) EXPECT_EQ(v, 14 * 37);
  // A ramp shows the end rule: samples k have red k, green 10 k, blue 100 k.
  const int n = 2;
  std::vector<int> s(9 * n), o(3 * n);
  for (int k = 0; k < 3 * n; ++k) {
    s[3 * k] = k;
    s[3 * k + 1] = 10 * k;
    s[3 * k + 2] = 100 * k;
  }
  SubpixelRowFilter(s.data(), o.data(), n);
  EXPECT_EQ(o[0], 10 * 0 + 3 * 1 + 2);                            // red 0: 10 s0 + 3 s1 + s2
  EXPECT_EQ(o[1], 10 * (0 + 3 * 0 + 6 * 1 + 3 * 2 + 3));          // green 0 uses s0 for s-1
  EXPECT_EQ(o[5], 100 * (3 + 3 * 4 + 10 * 5));                    // blue of the last output
  EXPECT_EQ(o[3], 1 + 3 * 2 + 6 * 3 + 3 * 4 + 5);                 // red 1, inside
}

TEST(RasterHelpers, DibStride) {
  EXPECT_EQ(GetDibStride(CDib(3, 2, 24)), 12u);
  EXPECT_EQ(GetDibStride(CDib(10, 2, 1)), 4u);
  EXPECT_EQ(GetDibStride(CDib(33, 1, 1)), 8u);
  EXPECT_EQ(GetDibStride(CDib()), 0u);
}
