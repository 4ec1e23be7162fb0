/*
 * Checks CPaintFloat, which keeps a float copy of a 24-bit image in RGB, XYZ or Lab form and
 * writes it back on request. Tests fill a small bottom-up image, let Init convert it, then inspect
 * or change the floats and convert them back into the image bytes. The format given to Init
 * decides which whole-image conversions are accepted later. The helpers address the image bytes
 * directly, so the results do not depend on another painter.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "imagelib/core/Dib.h"
#include "imagelib/ops/PaintFloat.h"

namespace {

// Picture pixel (x, y), row 0 at the top, of a bottom-up 24-bit image.
uint8_t* Px(CDib& d, int x, int y) { return d.Adr() + (d.Lines() - 1 - y) * d.BPL() + 3 * x; }

// The bytes of a pixel are stored blue, green, red, while the parameters come in the order red,
// green, blue.
void Fill(CDib& d, uint8_t r, uint8_t g, uint8_t b) {
  for (int y = 0; y < d.Lines(); ++y)
    for (int x = 0; x < d.Width(); ++x) {
      uint8_t* p = Px(d, x, y);
      p[0] = b, p[1] = g, p[2] = r;
    }
}

}  // namespace

TEST(PaintFloat, InitRefusesWrongImagesAndFormats) {
  CPaintFloat pf;
  CDib empty;
  EXPECT_EQ(pf.Init(empty, CPaintFloat::RGB, nullptr), 0);
  CDib grey;
  grey.CreateGray(4, 4);
  EXPECT_EQ(pf.Init(grey, CPaintFloat::RGB, nullptr), 0);
  CDib d(4, 4, 24);
  EXPECT_EQ(pf.Init(d, CPaintFloat::ColorFormat(3), nullptr), 0);
  EXPECT_EQ(pf.RGB2Float(nullptr), 0);  // nothing attached
  ASSERT_EQ(pf.Init(d, CPaintFloat::XYZ, nullptr), 1);
  // RGB2Float needs a painter set up in RGB format; here it holds XYZ, so only the XYZ conversions
  // are accepted.
  EXPECT_EQ(pf.RGB2Float(nullptr), 0);  // format mismatch
  EXPECT_EQ(pf.RGB2XYZ(nullptr), 1);
  const plat::Rect outside{10, 10, 20, 20};
  EXPECT_EQ(pf.XYZ2RGB(&outside), 1);  // empty after clipping
}

TEST(PaintFloat, WhiteAndBlackInXyzAndLab) {
  CDib d(3, 2, 24);
  Fill(d, 255, 255, 255);
  CPaintFloat pf;
  ASSERT_EQ(pf.Init(d, CPaintFloat::XYZ, nullptr), 1);
  const float* p = pf.Adr(1, 1);
  // White maps to the D65 white point on a scale where Y is 100.
  EXPECT_NEAR(p[0], 95.0456, 0.01);
  EXPECT_NEAR(p[1], 100.0, 0.01);
  EXPECT_NEAR(p[2], 108.8754, 0.01);
  FRGB v;
  pf.GetPixel(1, 1, v);  // r receives Z, b receives X
  EXPECT_NEAR(v.r, 108.8754, 0.01);
  EXPECT_NEAR(v.b, 95.0456, 0.01);
  // The image is overwritten while the float array still holds white, so Convert bringing back 255
  // shows that it writes from the array to the image.
  Fill(d, 1, 2, 3);
  ASSERT_EQ(pf.Convert(nullptr), 1);
  EXPECT_EQ(Px(d, 2, 0)[0], 255);
  EXPECT_EQ(Px(d, 2, 0)[2], 255);

  Fill(d, 0, 0, 0);
  ASSERT_EQ(pf.Init(d, CPaintFloat::Lab, nullptr), 1);
  EXPECT_NEAR(pf.Adr(0, 0)[0], 0.0, 1e-4);
  EXPECT_NEAR(pf.Adr(0, 0)[1], 0.0, 1e-4);
  EXPECT_NEAR(pf.Adr(0, 0)[2], 0.0, 1e-4);
  FRGB lab;
  pf.RGB2Lab(plat::Rgb(255, 255, 255), lab);
  EXPECT_NEAR(lab.r, 100.0, 0.01);
  EXPECT_NEAR(lab.g, 0.0, 0.1);
  EXPECT_NEAR(lab.b, 0.0, 0.1);
  FRGB xyz;
  pf.RGB2XYZ(plat::Rgb(0, 0, 0), xyz);
  EXPECT_EQ(xyz.r, 0.0f);
  EXPECT_EQ(xyz.g, 0.0f);
}

TEST(PaintFloat, ColoursSurviveXyzAndLabRoundTrips) {
  CPaintFloat pf;
  CDib d(1, 1, 24);
  ASSERT_EQ(pf.Init(d, CPaintFloat::RGB, nullptr), 1);
  // The steps divide 255 exactly, so each channel reaches both ends: 18 * 16 * 6 = 1728 colours.
  for (int r = 0; r < 256; r += 15)
    for (int g = 0; g < 256; g += 17)
      for (int b = 0; b < 256; b += 51) {
        const plat::ColorRef c = plat::Rgb(uint8_t(r), uint8_t(g), uint8_t(b));
        FRGB v;
        pf.RGB2XYZ(c, v);
        EXPECT_EQ(pf.XYZ2RGB(v), c);
        pf.RGB2Lab(c, v);
        const plat::ColorRef back = pf.Lab2RGB(v);
        // The Lab path's rounded constants can move a channel by one.
        EXPECT_LE(std::abs(int(plat::RedOf(back)) - r), 1);
        EXPECT_LE(std::abs(int(plat::GreenOf(back)) - g), 1);
        EXPECT_LE(std::abs(int(plat::BlueOf(back)) - b), 1);
      }
}

TEST(PaintFloat, Float2RgbClampsAndRoundsHalvesToEven) {
  CDib d(4, 1, 24);
  CPaintFloat pf;
  ASSERT_EQ(pf.Init(d, CPaintFloat::RGB, nullptr), 1);
  pf.SetPixel(0, 0, FRGB{-5, 300, 2.5f});
  pf.SetPixel(1, 0, FRGB{3.5f, 0.5f, 254.49f});
  // NaN ends as 0, while the infinities clamp to 255 and 0 like other values out of range.
  pf.SetPixel(2, 0, FRGB{NAN, INFINITY, -INFINITY});
  ASSERT_EQ(pf.Float2RGB(nullptr), 1);
  EXPECT_EQ(Px(d, 2, 0)[2], 0);
  EXPECT_EQ(Px(d, 2, 0)[1], 255);
  EXPECT_EQ(Px(d, 2, 0)[0], 0);
  const uint8_t* p = Px(d, 0, 0);
  EXPECT_EQ(p[2], 0);    // red
  EXPECT_EQ(p[1], 255);  // green
  EXPECT_EQ(p[0], 2);    // blue: 2.5 -> 2
  // Offsets 3 to 5 are blue, green and red of the second pixel.
  EXPECT_EQ(p[5], 4);    // 3.5 -> 4
  EXPECT_EQ(p[4], 0);    // 0.5 -> 0
  EXPECT_EQ(p[3], 254);
  FRGB v;
  pf.GetPixel(0, 0, v);
  EXPECT_EQ(v.r, 0.0f);  // the array keeps the clamped values
  EXPECT_EQ(v.g, 255.0f);
}

TEST(PaintFloat, RgbRowsAndTheGrownRectangle) {
  CDib d(6, 5, 24);
  Fill(d, 10, 20, 30);
  Px(d, 2, 1)[2] = 200;
  CPaintFloat pf;
  // Only pixel (2, 1) is asked for, but Init also converts its neighbours. Column 1 of row 0 is
  // therefore filled, while column 4 is two columns away and still reads 0.
  const plat::Rect r{2, 1, 3, 2};
  ASSERT_EQ(pf.Init(d, CPaintFloat::RGB, &r), 1);
  FRGB v;
  pf.GetPixel(2, 1, v);
  EXPECT_EQ(v.r, 200.0f);  // r is red in RGB format
  EXPECT_EQ(v.g, 20.0f);
  EXPECT_EQ(v.b, 30.0f);
  pf.GetPixel(1, 0, v);  // inside the grown rectangle
  EXPECT_EQ(v.r, 10.0f);
  pf.GetPixel(4, 1, v);  // outside it: never converted
  EXPECT_EQ(v.r, 0.0f);
  EXPECT_EQ(pf.SetClipPixel(6, 0, v), 0);
  EXPECT_EQ(pf.SetClipPixel(5, 4, FRGB{1, 2, 3}), 1);
  // The position is clamped to the last pixel, (5, 4), which was set just before.
  pf.GetClipPixel(99, 99, v);
  EXPECT_EQ(v.r, 1.0f);
  EXPECT_EQ(v.b, 3.0f);
}

TEST(PaintFloat, MatrixSampling) {
  CDib d(3, 3, 24);
  Fill(d, 0, 0, 0);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) Px(d, x, y)[2] = uint8_t(10 * (3 * y + x));  // red 0..80
  CPaintFloat pf;
  ASSERT_EQ(pf.Init(d, CPaintFloat::RGB, nullptr), 1);
  FMat3 box;
  for (float& w : box.m) w = 1;
  EXPECT_EQ(pf.InitMatrix(box), 9.0f);
  FRGB v;
  pf.GetMatrixPixel(1, 1, v);
  // The red values 0 to 80 sum to 360, and dividing by the weight sum 9 gives 40.
  EXPECT_FLOAT_EQ(v.r, 40.0f);
  pf.GetMatrixClipPixel(0, 0, v);  // neighbours clamped: 0,0,10 / 0,0,10 / 30,30,40
  EXPECT_FLOAT_EQ(v.r, 120.0f / 9.0f);
  FMat3 edge;  // weight sum 0: no division
  // Weights are stored row by row, so 3 and 5 are the left and right neighbours of the centre: 50
  // - 30 = 20.
  edge.m[3] = -1;
  edge.m[5] = 1;
  EXPECT_EQ(pf.InitMatrix(edge), 0.0f);
  pf.GetMatrixPixel(1, 1, v);
  EXPECT_FLOAT_EQ(v.r, 20.0f);

  CPaintFloat copy(pf);  // deep copy
  // Writing 7 into the copy must leave the source at 40, which fails if both share one array.
  copy.SetPixel(1, 1, FRGB{7, 7, 7});
  pf.GetPixel(1, 1, v);
  EXPECT_EQ(v.r, 40.0f);
}
