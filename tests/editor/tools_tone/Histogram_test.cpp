#include <gtest/gtest.h>

#include <sstream>

#include "editor/tools_tone/GridBackground.h"
#include "editor/tools_tone/HistogramModel.h"
#include "imagelib/ops/HSV.h"
#include "tests/editor/tools_tone/PythonOracle.h"

using undofix::Grid;

namespace {
plat::ColorRef PixelAt(const CDib& d, int x, int y) {
  rastel::PixelRows r;
  rastel::GetRows(d, 24, r);
  const uint8_t* p = r.Row(y) + 3 * x;
  return plat::Rgb(p[2], p[1], p[0]);
}

// The value of c scaled as the border does, through the HSV round trip.
plat::ColorRef Raised(plat::ColorRef c, double f) {
  _HSV v = RGB2HSV(c);
  v.value = uint8_t(std::min(255, int(v.value * f)));
  return HSV2RGB(v);
}
plat::ColorRef Plain(plat::ColorRef c) { return HSV2RGB(RGB2HSV(c)); }
}  // namespace

TEST(HistogramModel, CountsEqualNumpyBincount) {
  KALVERO_REQUIRE_NUMPY();
  Grid g = undofix::Noise(211, 97, 7);
  for (int x = 0; x < 50; ++x) g.At(x, 3)[1] = 200;  // a skewed level
  CDib dib;
  undofix::ToDib(g, dib);
  CHistogramModel m;
  m.SetImage(&dib, true);
  const char* kOracle = R"(
import sys, numpy as np
a = np.fromfile(sys.argv[1], dtype=np.uint8).reshape(-1, 3).astype(np.int64)
b, g, r = a[:, 0], a[:, 1], a[:, 2]
lum = (2516582 * r + 4949279 * g + 922747 * b) >> 23
for h in (lum, r, g, b):
    c = np.bincount(h, minlength=256)
    print(' '.join(map(str, c)), c.max())
)";
  std::istringstream out(oracle::Run(kOracle, {oracle::WriteGrid(g, "hist.bgr")}));
  for (int c = 0; c < 4; ++c) {
    const auto ch = CHistogramModel::Channel(c);
    for (int i = 0; i < 256; ++i) {
      uint32_t want = 0;
      out >> want;
      ASSERT_EQ(m.CountsOf(ch)[size_t(i)], want) << c << " level " << i;
    }
    uint32_t max = 0;
    out >> max;
    EXPECT_EQ(m.MaxOf(ch), max) << c;
  }
  EXPECT_TRUE(m.PeakShown());
}

TEST(HistogramModel, PeakScaleAndEmptyPanes) {
  CGridBackground bg;
  std::unique_ptr<CDib> grid = bg.Create(256, 100);
  ASSERT_TRUE(grid);
  const Grid plain = undofix::FromDib(*grid);
  // Levels 10 and 200 share the maximum (4 each): the dotted line at 200.
  Grid g{4, 3, std::vector<uint8_t>(36, 0)};
  for (int x = 0; x < 4; ++x) {
    g.At(x, 0)[2] = 10;
    g.At(x, 1)[2] = 200;
    g.At(x, 2)[2] = uint8_t(50 + x);
  }
  CDib dib;
  undofix::ToDib(g, dib);
  CHistogramModel m;
  m.SetImage(&dib, true);
  EXPECT_EQ(m.MaxOf(CHistogramModel::Red), 4u);
  EXPECT_EQ(m.PeakLevel(CHistogramModel::Red), 200);
  std::unique_ptr<CDib> red = m.Draw(CHistogramModel::Red, grid.get());
  ASSERT_TRUE(red);
  for (int y = 0; y < 100; ++y)
    EXPECT_EQ(PixelAt(*red, 200, y) == CHistogramModel::kPeak, y % 3 == 0) << y;
  EXPECT_EQ(PixelAt(*red, 10, 3), CHistogramModel::kFill);  // the full bar
  const std::vector<plat::Point> poly = m.Polygon(CHistogramModel::Red, 256, 100);
  ASSERT_EQ(poly.size(), 258u);
  EXPECT_EQ(poly[10].y, 0);    // 100 - 99 * 4 / 4 - 1
  EXPECT_EQ(poly[52].y, 75);   // 100 - 99 / 4 - 1
  EXPECT_EQ(poly[256].x, 255);
  EXPECT_EQ(poly[257].y, 99);

  // The scale kept: a level above the maximum goes up to the top and is cut.
  Grid more{8, 3, std::vector<uint8_t>(72, 0)};
  for (int x = 0; x < 8; ++x) more.At(x, 0)[2] = 10;
  CDib moreDib;
  undofix::ToDib(more, moreDib);
  m.SetImage(&moreDib, false);
  EXPECT_EQ(m.MaxOf(CHistogramModel::Red), 4u);
  EXPECT_FALSE(m.PeakShown());
  EXPECT_LT(m.Polygon(CHistogramModel::Red, 256, 100)[10].y, 0);
  red = m.Draw(CHistogramModel::Red, grid.get());
  ASSERT_TRUE(red);
  EXPECT_EQ(PixelAt(*red, 10, 0), CHistogramModel::kFill);

  // No image, or one in which no level occurs twice: only the grid.
  Grid once{256, 1, std::vector<uint8_t>(768)};
  for (int x = 0; x < 256; ++x) once.At(x, 0)[0] = once.At(x, 0)[1] = once.At(x, 0)[2] = uint8_t(x);
  CDib onceDib;
  undofix::ToDib(once, onceDib);
  CHistogramModel single;
  single.SetImage(&onceDib, true);
  EXPECT_EQ(undofix::FromDib(*single.Draw(CHistogramModel::Blue, grid.get())), plain);
  m.SetImage(nullptr, true);
  for (int c = 0; c < 4; ++c)
    EXPECT_EQ(undofix::FromDib(*m.Draw(CHistogramModel::Channel(c), grid.get())), plain) << c;
  EXPECT_EQ(m.Draw(CHistogramModel::Red, nullptr), nullptr);
}

TEST(GridBackground, LinesTicksAndRaisedBorder) {
  CGridBackground bg;
  std::unique_ptr<CDib> grid = bg.Create(256, 256);
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->Bits(), 24);
  // Inside the border (rows and columns 33..222) nothing is brightened.
  for (int x = 33; x < 223; ++x) {
    const bool line = x % 32 == 0;
    const bool centreTick = x >= 126 && x <= 130;
    // Row 64: a grid row (crossings and the centre column's ticks in the
    // tick colour); row 100: field with the centre column's ticks; row 127:
    // within the ticks of the centre row.
    EXPECT_EQ(PixelAt(*grid, x, 64), Plain(line || centreTick ? bg.m_Tick : bg.m_Grid)) << x;
    EXPECT_EQ(PixelAt(*grid, x, 100), Plain(centreTick ? bg.m_Tick : line ? bg.m_Grid : bg.m_Field)) << x;
    EXPECT_EQ(PixelAt(*grid, x, 127), Plain(x % 4 == 0 ? bg.m_Tick : bg.m_Field)) << x;
  }
  // The border factor 1 + 0.01 (32 - c) at distance c, at a field pixel.
  const struct {
    int x;
    double f;
  } border[] = {{0, 1.32}, {1, 1.31}, {31, 1.01}, {32, 1.0}, {255, 1.32}, {224, 1.01}, {223, 1.0}};
  for (const auto& b : border) {
    const int y = 100;  // no grid line, no tick (x off the centre)
    const plat::ColorRef base = b.x % 32 == 0 ? bg.m_Grid : bg.m_Field;
    EXPECT_EQ(PixelAt(*grid, b.x, y), b.f == 1.0 ? Plain(base) : Raised(base, b.f)) << b.x;
  }
  // A corner gets both factors one after the other.
  _HSV v = RGB2HSV(bg.m_Tick);
  v.value = uint8_t(std::min(255, int(int(v.value * 1.32) * 1.32)));
  EXPECT_EQ(PixelAt(*grid, 0, 0), HSV2RGB(v));

  // Width 100: 25 brightened columns a side (the 26th plain).
  std::unique_ptr<CDib> narrow = bg.Create(100, 40);
  ASSERT_TRUE(narrow);
  const int y = 12;  // ey = 10: inside, no grid row, away from the ticks
  for (int c = 0; c < 30; ++c) {
    const int x = c;
    const plat::ColorRef base = (x - 50) % 32 == 0 ? bg.m_Grid : bg.m_Field;
    const plat::ColorRef want = c < 25 ? Raised(base, 1.0 + 0.01 * (25 - c)) : Plain(base);
    EXPECT_EQ(PixelAt(*narrow, x, y), want) << c;
    const plat::ColorRef right = (49 - x) % 32 == 0 ? bg.m_Grid : bg.m_Field;
    EXPECT_EQ(PixelAt(*narrow, 99 - x, y), c < 25 ? Raised(right, 1.0 + 0.01 * (25 - c)) : Plain(right)) << c;
  }
  EXPECT_EQ(bg.Create(0, 5), nullptr);
}
