#include <gtest/gtest.h>

#include "editor/view/RedEye.h"
#include "imagelib/ops/Paint24.h"

namespace {

TEST(RedEye, MovesTowardTheDarkestChannelInsideTheChord) {
  CImageDocument doc;
  ASSERT_TRUE(doc.m_Image.Create(60, 60, 24));
  doc.m_Image.Clear(plat::Rgb(200, 50, 40));  // blue 40, green 50, red 200
  ASSERT_EQ(RemoveRedEye(doc, {10, 10, 50, 50}, {0, 0}, {0, 0}), 1);
  CPaint24 p;
  ASSERT_TRUE(p.Init(doc.m_Image));
  EXPECT_EQ(p.GetPixel(30, 30), plat::Rgb(40, 40, 40));
  EXPECT_EQ(p.GetPixel(5, 5), plat::Rgb(200, 50, 40));    // outside the rectangle
  EXPECT_EQ(p.GetPixel(10, 10), plat::Rgb(200, 50, 40));  // rectangle corner, outside the ellipse
  EXPECT_EQ(doc.m_Undo.UndoCount(), 1);

  // A line shorter than 7 pixels gives a square below the tracker's 8 x 8.
  const plat::Rect small = RedEyeSquare({10, 10}, {16, 10});
  EXPECT_LT(small.right - small.left, 8);
  EXPECT_EQ(RedEyeSquare({10, 10}, {17, 10}), (plat::Rect{9, 6, 17, 14}));
}

}  // namespace
