#include <gtest/gtest.h>

#include "imagelib/core/Dib.h"

TEST(Dib, EmptyImageReportsNothing) {
  CDib d;
  EXPECT_EQ(d.Width(), 0);
  EXPECT_EQ(d.Lines(), 0);
  EXPECT_EQ(d.Bits(), 0);
  EXPECT_EQ(d.Colors(), 0);
  EXPECT_EQ(d.BPL(), 0);
  EXPECT_EQ(d.Adr(), nullptr);
  EXPECT_EQ(d.Convert(24), 0);
  CDib target(4, 4, 24);
  EXPECT_EQ(target.Copy(d), 0);
  EXPECT_EQ(target.m_hBitmap, nullptr);
}
