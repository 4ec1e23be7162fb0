// The measuring model: scale, distance, angle and area texts, the ".inf"
// side file (read back by Python's configparser under a decimal-comma
// locale) and the dashed line painter.
#include <gtest/gtest.h>

#include <clocale>
#include <sys/stat.h>

#include "editor/tools_retouch/DashLinePaint24.h"
#include "editor/tools_retouch/MeasuringModel.h"
#include "editor/view/ImageDocument.h"
#include "imagelib/ops/PixelRows.h"
#include "platform/File.h"
#include "tests/support/TestEnv.h"

namespace {

CPoly2D Points(std::initializer_list<plat::Point> pts) {
  CPoly2D p;
  for (plat::Point q : pts) p.Add(q);
  return p;
}

TEST(Measuring, ScaleDistancePlaneAndAngle) {
  CMeasuringModel m;
  ASSERT_TRUE(m.DefineScale({10, 10}, {210, 10}, "10"));
  EXPECT_DOUBLE_EQ(m.scale, 0.05);
  EXPECT_EQ(m.MeasureDistance({0, 0}, {180, 240}), "15.00 mm");

  m.scale = 0.5;
  m.unit = "cm";
  CPoly2D square = Points({{5, 5}, {15, 5}, {15, 15}, {5, 15}});
  EXPECT_EQ(m.MeasurePlane(square), "25.00 cm\u00b2");
  EXPECT_EQ(m.pixelCount, 100u);

  const double a = m.MeasureAngle(Points({{100, 0}, {0, 0}, {0, 100}}));
  EXPECT_EQ(CMeasuringModel::AngleText(a), "90.00\u00b0");
  EXPECT_EQ(CMeasuringModel::AngleText(360 - a), "270.00\u00b0");
  EXPECT_EQ(CMeasuringModel::AngleText(m.MeasureAngle(Points({{0, 100}, {0, 0}, {100, 0}}))), "270.00\u00b0");
  EXPECT_EQ(m.MeasureAngle(Points({{0, 100}, {0, 0}})), 0);
}

TEST(Measuring, ABadReferenceLengthKeepsTheScale) {
  CMeasuringModel m;
  m.scale = 0.25;
  for (const char* bad : {"", "abc", "0", "-3", "1,5", "12mm", "nan", "inf"}) {
    EXPECT_FALSE(m.DefineScale({0, 0}, {100, 0}, bad)) << bad;
    EXPECT_EQ(m.scale, 0.25) << bad;
  }
  EXPECT_FALSE(m.DefineScale({5, 5}, {5, 5}, "10"));  // a line of no length
  ASSERT_TRUE(testenv::UseDecimalComma());
  EXPECT_TRUE(m.DefineScale({0, 0}, {100, 0}, " 2.5 "));
  std::setlocale(LC_NUMERIC, "C");
  EXPECT_DOUBLE_EQ(m.scale, 0.025);
}

TEST(Measuring, SideFileReadsInConfigparserAndAtTheNextOpening) {
  KALVERO_REQUIRE_TOOL("python3");
  const std::string inf = testenv::TempPath("meas/photo.inf");
  ASSERT_TRUE(testenv::UseDecimalComma());
  CMeasuringModel m;
  m.unit = "\u00b5m";
  m.scale = 0.05;
  ASSERT_TRUE(m.WriteScale(inf));
  m.MeasureDistance({0, 0}, {300, 0});
  ASSERT_TRUE(CMeasuringModel::WriteInfoValue(inf, "Line", m.LineValue()));
  m.MeasureAngle(Points({{100, 0}, {0, 0}, {0, 100}}));
  ASSERT_TRUE(CMeasuringModel::WriteInfoValue(inf, "AngleCW", m.AngleValue()));
  CPoly2D square = Points({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  m.MeasurePlane(square);
  ASSERT_TRUE(CMeasuringModel::WriteInfoValue(inf, "Plane", m.PlaneValue()));
  ASSERT_TRUE(m.WriteScale(inf));  // rewriting keeps the others
  std::setlocale(LC_NUMERIC, "C");

  std::vector<uint8_t> out;
  const char* script =
      "import configparser,sys\n"
      "c=configparser.ConfigParser()\n"
      "c.read(sys.argv[1],encoding='utf-8')\n"
      "s=c['Meas']\n"
      "print('|'.join([s['Unit'],s['Scale'],s['Line'],s['AngleCW'],s['Plane'],str(len(c['Meas']))]))\n";
  ASSERT_EQ(testenv::RunTool({"python3", "-c", script, inf}, &out), 0);
  EXPECT_EQ(std::string(out.begin(), out.end()),
            "\u00b5m|0.050000|15.000000 \u00b5m|90.000000\u00b0|0.250000 \u00b5m\u00b2|5\n");

  CMeasuringModel next;
  next.ReadInfo(inf);
  EXPECT_EQ(next.unit, "\u00b5m");
  EXPECT_DOUBLE_EQ(next.scale, 0.05);
  // A damaged scale leaves the default; no side file: the defaults.
  ASSERT_TRUE(CMeasuringModel::WriteInfoValue(inf, "Scale", "none"));
  next.ReadInfo(inf);
  EXPECT_EQ(next.scale, 1);
  // No side file: the defaults.
  next.ReadInfo(testenv::TempPath("meas/none.inf"));
  EXPECT_EQ(next.unit, "mm");
  EXPECT_EQ(next.scale, 1);
}

TEST(Measuring, AFailedWriteChangesNothing) {
  const std::string inf = testenv::TempPath("meas/kept.inf");
  ASSERT_TRUE(CMeasuringModel::WriteInfoValue(inf, "Unit", "cm"));
  const std::vector<uint8_t> before = testenv::ReadBytes(inf);
  plat::SetFileFault(plat::FileFault::kWrite);
  EXPECT_FALSE(CMeasuringModel::WriteInfoValue(inf, "Unit", "mm"));
  plat::SetFileFault(plat::FileFault::kNone);
  EXPECT_EQ(testenv::ReadBytes(inf), before);
  EXPECT_FALSE(CMeasuringModel::WriteInfoValue("", "Unit", "mm"));  // no image, no side file
  // A folder that does not exist (or can't be written): nothing, no crash.
  EXPECT_FALSE(CMeasuringModel::WriteInfoValue("/proc/kalvero-none/x.inf", "Unit", "mm"));
}

TEST(DashLine, ColoursChangeEveryThreeStepsAndTheEndIsLeftOut) {
  CDib img;
  ASSERT_TRUE(img.Create(60, 30, 24));
  img.Clear(0x808080);
  CDashLinePaint24 paint;
  ASSERT_TRUE(paint.Init(img));
  paint.DashLine(10, 10, 40, 10, 0x000000, 0xFFFFFF);
  for (int x = 10; x < 40; ++x) EXPECT_EQ(paint.GetPixel(x, 10), ((x - 10) / 3) % 2 ? 0xFFFFFFu : 0u) << x;
  EXPECT_EQ(paint.GetPixel(40, 10), 0x808080u);
  EXPECT_EQ(paint.GetPixel(9, 10), 0x808080u);
  // The neighbours across the line at distance 1 get a faint share.
  EXPECT_NE(paint.GetPixel(11, 9), 0x808080u);
  EXPECT_EQ(paint.GetPixel(11, 8), 0x808080u);
  // Coinciding ends draw nothing; lines past the image are clipped.
  paint.DashLine(5, 5, 5, 5, 0, 0xFFFFFF);
  EXPECT_EQ(paint.GetPixel(5, 5), 0x808080u);
  paint.DashLine(-100, -50, 200, 80, 0, 0xFFFFFF);
  paint.DashLine(50, 100, 50, -100, 0, 0xFFFFFF);
}

TEST(Measuring, LinesAndLabelIntoTheImage) {
  CImageDocument doc;
  ASSERT_TRUE(doc.m_Image.Create(100, 80, 24));
  doc.m_Image.Clear(0x808080);
  CMeasuringModel m;
  m.EnsureUndo(doc, 600);
  m.EnsureUndo(doc, 600);
  EXPECT_EQ(doc.m_Undo.UndoCount(), 1);
  EXPECT_TRUE(doc.m_bModified);
  ASSERT_TRUE(DrawMeasureLine(doc.m_Image, {20, 40}, {80, 40}));
  CPaint24 p;
  ASSERT_TRUE(p.Init(doc.m_Image));
  EXPECT_EQ(p.GetPixel(26, 40), 0u);         // black on the third dash
  EXPECT_NE(p.GetPixel(20, 32), 0x808080u);  // the tick through P
  EXPECT_NE(p.GetPixel(80, 48), 0x808080u);  // the tick through Q
  // A label hanging over the corner is clipped.
  const uint8_t label[4 * 4 * 2] = {1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0,
                                    1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0};
  ASSERT_TRUE(PasteLabel(doc.m_Image, label, 16, 4, 2, {99, 0}));
  EXPECT_EQ(p.GetPixel(97, 0), plat::Rgb(3, 2, 1));
  EXPECT_EQ(p.GetPixel(99, 0), plat::Rgb(3, 2, 1));
  EXPECT_EQ(p.GetPixel(96, 0), 0x808080u);
}

}  // namespace
