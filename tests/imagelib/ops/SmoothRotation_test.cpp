#include <gtest/gtest.h>

#include "imagelib/ops/Dib24Work.h"
#include "imagelib/ops/SmoothRotation.h"
#include "tests/imagelib/ops/OpsTestImages.h"
#include "tests/support/TestEnv.h"

using namespace opstest;

namespace {

struct ScalarKernels {
  ScalarKernels() { rastel::UseVectorKernels(false); }
  ~ScalarKernels() { rastel::UseVectorKernels(true); }
};

}  // namespace

// The vector kernel gives the scalar kernel's bytes: both the fixed-point
// (below 4095 pixels) and the floating-point sizes, both row orders, widths
// whose last pixel ends the pixel memory (3 * 4 bytes a row).
TEST(SmoothRotation, VectorKernelEqualsScalarKernel) {
  if (!rastel::VectorKernelsAvailable()) KALVERO_SKIP(testenv::SkipKind::kNotHere) << "no vector kernel on this processor";
  struct Case {
    int w, h, sign;
    double angle;
  };
  const Case cases[] = {
      {4094, 5, 1, 0.5},   {4094, 7, -1, -3.25}, {4095, 5, 1, 2.5},   {4095, 6, -1, 181.0},
      {4, 4, 1, 30},       {4, 4, -1, 45},       {1, 3, 1, 30},       {37, 23, 1, -17.3},
      {64, 48, -1, 91.7},  {64, 48, 1, 90},      {37, 23, -1, 270},    {200, 150, 1, 30},    {151, 201, -1, 333.3}, {5000, 3, 1, -1.5},
  };
  CDib24Work w;
  unsigned seed = 1;
  for (const Case& k : cases) {
    auto src = Noise(k.w, k.h, seed++, k.sign);
    const plat::ColorRef bg = plat::Rgb(uint8_t(seed * 37), 200, uint8_t(seed * 11));
    auto vec = w.RotateSmooth(*src, k.angle, bg);
    std::unique_ptr<CDib> scalar;
    {
      ScalarKernels off;
      scalar = w.RotateSmooth(*src, k.angle, bg);
    }
    ASSERT_TRUE(vec && scalar) << k.w << " x " << k.h;
    EXPECT_TRUE(SamePixels(*vec, *scalar)) << k.w << " x " << k.h << " at " << k.angle;
  }
}
