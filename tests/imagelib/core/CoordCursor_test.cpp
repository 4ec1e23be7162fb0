#include <gtest/gtest.h>

#include <QBitmap>
#include <QCursor>

#include <cstdio>

#include "imagelib/core/CoordCursor.h"

namespace {

std::string Four(int v) {
  char b[16];
  std::snprintf(b, sizeof b, "%4d", v);
  return b;
}

// The mode the font puts at column c, row r of character ch.
int FontMode(char ch, int c, int r, int fg, int bg) {
  if (c == 5) return bg;
  return (CCoordCursor::FontColumns(uint8_t(ch))[c] & (0x80 >> r)) ? fg : bg;
}

}  // namespace

TEST(CoordCursor, UnknownTypeGivesNothing) {
  CCoordCursor cc;
  EXPECT_EQ(cc.BuildCursor(9, {"1"}), nullptr);
  EXPECT_EQ(cc.BuildCursor(-1, {}), nullptr);
  // Nothing was drawn: still fully transparent.
  for (int y = 0; y < cc.Height(); ++y)
    for (int x = 0; x < cc.Width(); ++x) ASSERT_EQ(cc.MaskPixel(x, y), 2);
}

TEST(CoordCursor, TopLeftHandleWithFourLines) {
  CCoordCursor cc;
  ASSERT_EQ(cc.Width(), 32);
  const std::vector<std::string> lines = {Four(120), Four(45), Four(640), Four(480)};
  auto cursor = cc.BuildCursor(0, lines);
  ASSERT_TRUE(cursor);
  EXPECT_EQ(cursor->hotSpot(), QPoint(0, 0));
  EXPECT_EQ(cc.HotX(), 0);
  EXPECT_EQ(cc.HotY(), 0);
  // The arrow towards the top left, in the first 8 x 8 cell.
  const char* arrow[8] = {"BBBBB...", "BWWWWB..", "BWWWB...", "BWWWB...",
                          "BWBBWB..", ".B..BWB.", ".....BWB", "......BB"};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const int want = arrow[y][x] == 'B' ? 0 : arrow[y][x] == 'W' ? 1 : 2;
      EXPECT_EQ(cc.MaskPixel(x, y), want) << x << "," << y;
    }
  // Text from column 8: lines 0 and 1 black on white, 2 and 3 white on black.
  for (int k = 0; k < 4; ++k) {
    const int fg = k < 2 ? 0 : 1, bg = k < 2 ? 1 : 0;
    for (int i = 0; i < 4; ++i)
      for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 8; ++r) {
          const int x = 8 + 6 * i + c;
          if (x >= 32) continue;
          ASSERT_EQ(cc.MaskPixel(x, 8 * k + r), FontMode(lines[k][i], c, r, fg, bg)) << k << " " << i;
        }
  }
  // Below the text the cursor stays transparent.
  EXPECT_EQ(cc.MaskPixel(3, 20), 2);
  // Qt's bitmaps: black where AND 0 and XOR 0, drawn only where AND is 0.
  const QImage bits = cursor->bitmap().toImage(), mask = cursor->mask().toImage();
  EXPECT_EQ(bits.size(), QSize(32, 32));
  EXPECT_EQ(mask.pixelIndex(0, 0) != mask.pixelIndex(7, 0), true);  // drawn vs transparent
}

TEST(CoordCursor, DigitsUseTheFixedFace) {
  const uint8_t one[5] = {0x00, 0x42, 0xFE, 0x02, 0x00};
  const uint8_t minus[5] = {0x10, 0x10, 0x10, 0x10, 0x10};
  for (int j = 0; j < 5; ++j) {
    EXPECT_EQ(CCoordCursor::FontColumns('1')[j], one[j]);
    EXPECT_EQ(CCoordCursor::FontColumns('-')[j], minus[j]);
    EXPECT_EQ(CCoordCursor::FontColumns(' ')[j], 0);
    EXPECT_EQ(CCoordCursor::FontColumns(0)[j], 0);
  }
  EXPECT_NE(CCoordCursor::FontColumns('A')[0], 0);
  EXPECT_NE(CCoordCursor::FontColumns('g')[1] & 1, 0);  // a descender in row 7
}

TEST(CoordCursor, LongLinesAreCutAtTheEdgeAndHandlesPlaced) {
  CCoordCursor cc;
  ASSERT_TRUE(cc.BuildCursor(0, {"12345", std::string(200, '8')}));
  // Five characters from column 8 end at column 38: the fifth is cut off.
  for (int r = 0; r < 8; ++r) EXPECT_EQ(cc.MaskPixel(31, r), FontMode('4', 5, r, 0, 1));
  struct Case {
    int type, hotX, hotY, glyphX, glyphY;
  } cases[] = {{1, 31, 0, 24, 0}, {2, 31, 31, 24, 24}, {3, 0, 31, 0, 24}, {4, 3, 0, 0, 0},
               {5, 31, 3, 24, 0}, {6, 3, 31, 0, 24},  {7, 0, 3, 0, 0},   {8, 3, 3, 0, 0}};
  for (const Case& c : cases) {
    ASSERT_TRUE(cc.BuildCursor(c.type, {}));
    EXPECT_EQ(cc.HotX(), c.hotX) << c.type;
    EXPECT_EQ(cc.HotY(), c.hotY) << c.type;
    // The hot spot lies on the glyph's black outline (or the move mark).
    EXPECT_NE(cc.MaskPixel(c.hotX, c.hotY), 2) << c.type;
    bool drawn = false;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) drawn |= cc.MaskPixel(c.glyphX + x, c.glyphY + y) != 2;
    EXPECT_TRUE(drawn) << c.type;
  }
  cc.SetMaskPixel(-1, 0, 0);  // ignored
  cc.SetMaskPixel(32, 0, 0);
  cc.SetMaskPixel(5, 30, 3);
  EXPECT_EQ(cc.MaskPixel(5, 30), 3);
}
