#include "editor/tools_tone/Vignette.h"

#include <gtest/gtest.h>

#include <cmath>

#include "editor/tools_tone/LensDistortion.h"
#include "imagelib/ops/Dib24Work.h"
#include "tests/editor/view/UndoFixtures.h"

TEST(Vignette, RangeAndCoefficientSearch) {
  EXPECT_EQ(VignetteRange(2560, 1920), 800);
  // Smaller pictures need a larger coefficient for the same corner move.
  const int small = VignetteRange(640, 480);
  EXPECT_GT(small, 800);
  // The halving and growing steps rarely land within half a pixel of a
  // far corner move: the search stops with the closest coefficient it met.
  const double target = CornerDisplacement(2560, 1920, 0.008);
  const double k = ScaleCoefficient(2560, 1920, 640, 480, 0.008);
  EXPECT_LT(std::fabs(CornerDisplacement(640, 480, k) - target), 0.05 * target);
  const double near = ScaleCoefficient(2560, 1920, 640, 480, 0.001);
  EXPECT_LT(std::fabs(CornerDisplacement(640, 480, near) - CornerDisplacement(2560, 1920, 0.001)), 0.5);
  EXPECT_DOUBLE_EQ(ScaleCoefficient(2560, 1920, 800, 600, 0), 0);
  // An unreachable target ends after a bounded search with the closest value.
  const double far = SearchCoefficient(8, 6, 1e9, 0.001);
  EXPECT_TRUE(std::isfinite(far));
  EXPECT_GT(far, 0.001);
}

TEST(Vignette, ZeroLeavesThePictureAndReadoutsShowIt) {
  CDib src;
  undofix::Grid g = undofix::Noise(96, 64, 3);
  undofix::ToDib(g, src);
  undofix::Paint(g, src, 0, 0, 96, 64, 100);
  CDib24Work ops;
  auto out = ApplyVignette(ops, src, {0, 0});
  ASSERT_TRUE(out);
  EXPECT_EQ(undofix::FromDib(*out), undofix::FromDib(src));
  auto scaled = ApplyVignetteScaled(src, {0, 0}, 2560, 1920);
  ASSERT_TRUE(scaled);
  EXPECT_EQ(undofix::FromDib(*scaled), undofix::FromDib(src));
  int read[6];
  ASSERT_TRUE(VignetteReadouts(*out, read));
  for (int v : read) EXPECT_EQ(v, 100);
  // Brightening lifts the corners more than the middle of the edges.
  auto lit = ApplyVignetteScaled(src, {100, 0}, 2560, 1920);
  ASSERT_TRUE(lit);
  ASSERT_TRUE(VignetteReadouts(*lit, read));
  EXPECT_GT(read[0], read[1]);
  EXPECT_GT(read[5], read[4]);
  EXPECT_GT(read[1], 99);
}
