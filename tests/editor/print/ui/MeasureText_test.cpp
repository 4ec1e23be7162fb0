/*
 * Checks that a text element of several lines measures as wide as its widest line and as tall as
 * all its lines together, against a direct raster measurement.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "editor/print/PrintLayout.h"
#include "editor/shell/ui/QtTextRaster.h"
#include "tests/support/TestEnv.h"

TEST(PrintLayout, MeasureTextLineByLineInTheMappedFont) {
  const std::string data = testenv::TempDir() + "/measure";
  std::filesystem::create_directories(data);
  CPrinterSetup setup;
  CPrintLayout layout(setup, data, nullptr);
  CPrintElement e;
  e.Type = CPrintElement::kText;
  ASSERT_TRUE(layout.CreateTextFile("Short\r\nA much longer line\r\n\r\nEnd", &e.Name));
  e.FontSize = 30;
  e.Bold = 1;
  e.FontName = "Arial";
  layout.Add(e);

  CQtTextRaster raster;
  TextFont font;
  font.face = "Liberation Sans";
  font.pixelHeight = 30;
  font.bold = true;
  const plat::Size longest = raster.Measure("A much longer line", font);
  const plat::Size extent = layout.MeasureText(e, raster);
  EXPECT_EQ(extent.cx, longest.cx) << "\"Arial\" measures as Liberation Sans";
  // Three CRLF breaks make four lines, and the empty third one counts at full height.
  EXPECT_EQ(extent.cy, 4 * longest.cy);
  // Shows that the width matched above could not have come from the first line.
  EXPECT_GT(longest.cx, raster.Measure("Short", font).cx);
}
