/*
 * Checks the path from a colour temperature to a tint: black body spectrum, chromaticity,
 * normalised RGB and integer slider factors. The chromaticity is compared with an independent
 * cubic formula, while the RGB and slider tests mostly fix order and limits. ConstrainRGB is also
 * called directly.
 */
#include "editor/tools_tone/ColorTemperature.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "editor/tools_tone/ColorAdjust.h"

namespace {
// Kim et al.'s cubic approximation of the Planckian locus (1667 .. 25000 K).
void PlanckianLocus(double t, double& x, double& y) {
  // The x fit changes at 4000 K and the y fit also at 2222 K; y is computed from x, so x must come
  // first.
  if (t <= 4000)
    x = -0.2661239e9 / (t * t * t) - 0.2343589e6 / (t * t) + 0.8776956e3 / t + 0.179910;
  else
    x = -3.0258469e9 / (t * t * t) + 2.1070379e6 / (t * t) + 0.2226347e3 / t + 0.240390;
  if (t <= 2222)
    y = -1.1063814 * x * x * x - 1.34811020 * x * x + 2.18555832 * x - 0.20219683;
  else if (t <= 4000)
    y = -0.9549476 * x * x * x - 1.37418593 * x * x + 2.09137015 * x - 0.16748867;
  else
    y = 3.0817580 * x * x * x - 5.87338670 * x * x + 3.75112997 * x - 0.37001483;
}
}  // namespace

TEST(ColorTemperature, ChromaticityFollowsThePlanckianLocus) {
  for (double t : {3000.0, 6550.0, 15800.0}) {
    double x, y, z, wantX, wantY;
    SpectrumToXYZ([t](double nm) { return BlackBodySpectrum(nm, t); }, x, y, z);
    PlanckianLocus(t, wantX, wantY);
    EXPECT_NEAR(x, wantX, 2e-3) << t;
    EXPECT_NEAR(y, wantY, 2e-3) << t;
    EXPECT_NEAR(x + y + z, 1.0, 1e-12);
  }
}

TEST(ColorTemperature, NormalisedColours) {
  double r, g, b;
  ColorTemperatureToRGB(3000, r, g, b);
  EXPECT_DOUBLE_EQ(r, 1.0);
  EXPECT_LT(b, g);
  EXPECT_LT(g, 0.8);
  ColorTemperatureToRGB(15800, r, g, b);
  EXPECT_DOUBLE_EQ(b, 1.0);
  EXPECT_LT(r, g);
  ColorTemperatureToRGB(6550, r, g, b);
  EXPECT_GT(r, 0.9);
  EXPECT_GT(b, 0.9);
  EXPECT_LT(g, std::min(r, b));
  for (double t = 1000; t <= 40000; t += 1700) {
    ColorTemperatureToRGB(t, r, g, b);
    EXPECT_GE(std::min({r, g, b}), 0.0) << t;
    EXPECT_DOUBLE_EQ(std::max({r, g, b}), 1.0) << t;
  }
  // The gamut step only adds white.
  double cr = -0.2, cg = 0.5, cb = 1.0;
  // The lowest channel is -0.2, so 0.2 is added: red becomes 0 and green 0.7. The second call
  // finds nothing negative and returns false.
  EXPECT_TRUE(ConstrainRGB(cr, cg, cb));
  EXPECT_DOUBLE_EQ(cr, 0.0);
  EXPECT_DOUBLE_EQ(cg, 0.7);
  EXPECT_FALSE(ConstrainRGB(cr, cg, cb));
}

TEST(ColorTemperature, SliderFactors) {
  int r, g, b;
  // Position 71 is neutral, and 128 stands for an unchanged channel; lower positions warm the
  // picture, higher ones cool it.
  TemperatureFactors(71, r, g, b);
  EXPECT_EQ(r, 128);
  EXPECT_EQ(g, 128);
  EXPECT_EQ(b, 128);
  TemperatureFactors(0, r, g, b);
  EXPECT_GT(r, 128);
  EXPECT_LT(b, 128);
  TemperatureFactors(256, r, g, b);
  EXPECT_LT(r, 128);
  EXPECT_GT(b, 128);
}
