#include "editor/view/WhiteBalance.h"

#include <gtest/gtest.h>

#include <sstream>

#include "imagelib/ops/Dib24Work.h"
#include "tests/editor/tools_tone/PythonOracle.h"

using undofix::Grid;

TEST(WhiteBalance, PickOffsetsAndPreview) {
  Grid g{8, 6, std::vector<uint8_t>(8 * 6 * 3, 90)};  // grey
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      g.At(x, y)[0] = 60;
      g.At(x, y)[1] = 100;
      g.At(x, y)[2] = 200;
    }
  CDib dib;
  undofix::ToDib(g, dib);
  int r, gr, b;
  ASSERT_TRUE(MeanAround(dib, 0, 0, r, gr, b));  // the corner's clamped neighbours
  EXPECT_EQ(r, 200);
  const WhiteBalanceValues v = OffsetsFor(r, gr, b);
  EXPECT_EQ(v.red, -80);
  EXPECT_EQ(v.green, 20);
  EXPECT_EQ(v.blue, 60);
  CDib24Work ops;
  std::unique_ptr<CDib> shown = ApplyWhiteBalance(ops, dib, v);
  ASSERT_TRUE(shown);
  Grid s = undofix::FromDib(*shown);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(s.At(1, 1)[c], 120) << c;
  ASSERT_TRUE(MeanAround(dib, 7, 5, r, gr, b));
  const WhiteBalanceValues none = OffsetsFor(r, gr, b);
  EXPECT_EQ(none.red | none.green | none.blue, 0);
  EXPECT_EQ(WhiteBalanceStepText(v), "Whitebalance R-80 G20 B60");
  const WhiteBalanceValues d = kWhiteBalance.Defaults();
  EXPECT_EQ(d.red | d.green | d.blue, 0);
}

TEST(WhiteBalance, RegionMeansEqualNumpy) {
  KALVERO_REQUIRE_NUMPY();
  const Grid g = undofix::Noise(50, 40, 3);
  CDib dib;
  undofix::ToDib(g, dib);
  // A rectangle reaching beyond the image on the left and the bottom.
  CPoly2D rect;
  for (plat::Point p : {plat::Point{-5, 7}, plat::Point{31, 7}, plat::Point{31, 52}, plat::Point{-5, 52}}) rect.Add(p);
  CRegionSum sum;
  ASSERT_TRUE(sum.Sum(dib, rect));
  const char* kOracle = R"(
import sys, numpy as np
a = np.fromfile(sys.argv[1], dtype=np.uint8).reshape(40, 50, 3).astype(np.int64)
part = a[7:40, 0:31]
print(part[..., 2].sum(), part[..., 1].sum(), part[..., 0].sum(), part.shape[0] * part.shape[1])
)";
  std::istringstream out(oracle::Run(kOracle, {oracle::WriteGrid(g, "wb.bgr")}));
  long long r, gr, b, n;
  out >> r >> gr >> b >> n;
  EXPECT_EQ(sum.red, r);
  EXPECT_EQ(sum.green, gr);
  EXPECT_EQ(sum.blue, b);
  EXPECT_EQ(sum.count, n);
  // Two points cover nothing.
  CPoly2D line;
  line.Add({1, 1});
  line.Add({20, 20});
  sum.Sum(dib, line);
  EXPECT_EQ(sum.count, 0);
}
