#include "imagelib/ops/FilteredScale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "tests/imagelib/ops/OpsTestImages.h"

using namespace opstest;
using rastel::FilteredScale;
using rastel::ScaleKernel;

namespace {

const ScaleKernel kAll[] = {ScaleKernel::Box,      ScaleKernel::Triangle, ScaleKernel::Bell,
                            ScaleKernel::BSpline,  ScaleKernel::Lanczos3, ScaleKernel::Mitchell};

}  // namespace

// The weights are renormalised where the kernel leaves the image: a plain
// colour stays exactly that colour at the edges too, shrinking, enlarging,
// down to one pixel and up from one pixel.
TEST(FilteredScale, PlainColourStaysPlainAtEverySize) {
  const plat::ColorRef c = plat::Rgb(200, 17, 96);
  const int sizes[][4] = {{37, 23, 11, 5}, {11, 5, 40, 29}, {9, 9, 1, 1}, {1, 1, 6, 3}, {30, 1, 7, 4}};
  for (ScaleKernel k : kAll)
    for (const auto& s : sizes) {
      auto out = FilteredScale(*Solid(s[0], s[1], c), s[2], s[3], k);
      ASSERT_TRUE(out) << int(k);
      ASSERT_EQ(out->Width(), s[2]);
      ASSERT_EQ(out->Lines(), s[3]);
      for (int y = 0; y < s[3]; ++y)
        for (int x = 0; x < s[2]; ++x) ASSERT_EQ(Get(*out, x, y), c) << int(k) << " " << x << "," << y;
    }
}

// Samples sit at pixel centres: a picture that is its own mirror image
// (across and down) stays one, shrunk or enlarged, and the box filter
// enlarging three times makes each pixel a 3 x 3 block.
TEST(FilteredScale, PixelCentresKeepThePictureInPlace) {
  auto src = Noise(9, 7, 3);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 9; ++x) Set(*src, x, y, Get(*src, std::min(x, 8 - x), std::min(y, 6 - y)));
  const auto near = [](plat::ColorRef a, plat::ColorRef b) {
    for (int shift : {0, 8, 16})
      if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 1) return false;
    return true;
  };
  for (ScaleKernel k : kAll)
    for (const auto& size : {std::pair{27, 21}, std::pair{5, 3}, std::pair{40, 13}}) {
      auto out = FilteredScale(*src, size.first, size.second, k);
      ASSERT_TRUE(out);
      const int w = size.first, h = size.second;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          ASSERT_TRUE(near(Get(*out, x, y), Get(*out, w - 1 - x, h - 1 - y)))
              << int(k) << " " << w << "x" << h << " at " << x << "," << y;
    }
  auto blocks = FilteredScale(*src, 27, 21, ScaleKernel::Box);
  ASSERT_TRUE(blocks);
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < 27; ++x) ASSERT_EQ(Get(*blocks, x, y), Get(*src, x / 3, y / 3)) << x << "," << y;
}

TEST(FilteredScale, SameBytesOnAnyNumberOfThreads) {
  auto src = Photo(301, 203, 5);
  for (ScaleKernel k : kAll) {
    EXPECT_TRUE(SerialEqualsParallel([&] { return FilteredScale(*src, 120, 77, k); })) << int(k);
    EXPECT_TRUE(SerialEqualsParallel([&] { return FilteredScale(*src, 640, 97, k); })) << int(k);
  }
}

TEST(FilteredScale, RefusesOtherDepthsAndEmptySizes) {
  CDib grey;
  grey.CreateGray(8, 8);
  EXPECT_FALSE(FilteredScale(grey, 4, 4, ScaleKernel::Box));
  EXPECT_FALSE(FilteredScale(*Solid(8, 8, 0), 0, 4, ScaleKernel::Box));
  EXPECT_FALSE(FilteredScale(*Solid(8, 8, 0), 4, -1, ScaleKernel::Lanczos3));
  CDib none;
  EXPECT_FALSE(FilteredScale(none, 4, 4, ScaleKernel::Mitchell));
}
