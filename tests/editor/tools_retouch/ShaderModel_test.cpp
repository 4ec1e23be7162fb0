// The shading preview: the picture times the ramp between the figure's two
// points, scaled from the mask's size (numpy for the ramp, +-1 for the
// dithering).
#include <gtest/gtest.h>

#include "editor/tools_retouch/ShaderModel.h"
#include "tests/editor/tools_tone/PythonOracle.h"
#include "tests/editor/view/UndoFixtures.h"

namespace {

CMaskFigure Line(int x0, int y0, int x1, int y1) {
  CMaskFigure f;
  f.type = kFigureGradient;
  f.AddPoint(x0, y0);
  f.AddPoint(x1, y1);
  return f;
}

TEST(ShaderModel, RampFromBlackAtTheStartToTheImageAtTheEnd) {
  KALVERO_REQUIRE_NUMPY();
  const undofix::Grid g = undofix::Noise(101, 40, 5);
  CDib source;
  undofix::ToDib(g, source);
  CShaderModel model;  // 0 .. 255
  // The figure on a mask twice the preview's size: left edge to right edge.
  std::unique_ptr<CDib> out = model.Render(source, Line(0, 20, 200, 20), 202, 80);
  ASSERT_TRUE(out);
  const undofix::Grid got = undofix::FromDib(*out);
  const std::string diff = oracle::Run(R"(
import sys, numpy as np
src = np.fromfile(sys.argv[1], np.uint8).reshape(40, 101, 3).astype(np.int64)
got = np.fromfile(sys.argv[2], np.uint8).reshape(40, 101, 3).astype(np.int64)
ramp = np.clip(np.round(np.arange(101) * 255.0 / 100), 0, 255)[None, :, None]
want = src * ramp // 255
print(int(np.abs(got - want).max()), int(got[:, 0].max()), int(np.abs(got[:, 100] - src[:, 100]).max()))
)",
                                       {oracle::WriteGrid(g, "shade-src.bin"), oracle::WriteGrid(got, "shade-got.bin")});
  int maxDiff = -1, leftMax = -1, rightDiff = -1;
  ASSERT_EQ(std::sscanf(diff.c_str(), "%d %d %d", &maxDiff, &leftMax, &rightDiff), 3) << diff;
  EXPECT_LE(maxDiff, 1);
  EXPECT_LE(leftMax, 1);
  EXPECT_LE(rightDiff, 1);

  model.m_nStart = model.m_nEnd = 255;
  out = model.Render(source, Line(0, 20, 200, 20), 202, 80);
  ASSERT_TRUE(out);
  EXPECT_EQ(undofix::FromDib(*out), g);
  // A figure without its two points gives no picture.
  CMaskFigure one;
  one.type = kFigureGradient;
  one.AddPoint(3, 3);
  EXPECT_FALSE(model.Render(source, one, 202, 80));
}

TEST(ShaderModel, TypedIntensitiesOutsideTheRangeAreIgnored) {
  CShaderModel m;
  EXPECT_FALSE(m.OnStartText("300"));
  EXPECT_EQ(m.m_nStart, 0);
  EXPECT_TRUE(m.OnStartText("128"));
  EXPECT_EQ(CShaderModel::SliderPos(m.m_nStart), 127);
  EXPECT_FALSE(m.OnEndText("-1"));
  EXPECT_EQ(m.m_nEnd, 255);
  m.OnStartSlider(0);  // the top
  EXPECT_EQ(m.m_nStart, 255);
}

}  // namespace
