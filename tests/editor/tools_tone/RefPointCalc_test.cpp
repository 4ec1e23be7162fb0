/*
 * Checks how lens and colour-fringe calibrations are worked out from files lying beside a list of
 * images. Sheets of reference points are distorted with a known coefficient, so that levelling and
 * fitting must give that coefficient back. The same sheets, written as ".ref" files, and colour
 * records in ".crf" files then pass through CRefPointCalc into a CLensCalibration; a scripted
 * chooser names the output file, and a second calibration object reads it back. The last test
 * covers the point model, which turns clicks into texts and texts into a record.
 */
#include "editor/tools_tone/RefPointCalc.h"

#include <gtest/gtest.h>

#include <cmath>

#include "editor/tools_tone/LensCalibration.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace {
constexpr double kPi = 3.14159265358979323846;

// The reference points of a 1200 x 900 sheet about (1000, 750), turned by
// deg degrees about its centre, then photographed through the lens law k.
RefPointRecord Sheet(double k, double deg) {
  const double cx = 1000, cy = 750, sx[3] = {-600, 0, 600}, sy[3] = {-450, 0, 450};
  // Column and row of the eight outer cells, row by row with the centre left out. Points 0 and 2
  // are therefore the top corners, 3 and 4 the ends of the middle row.
  const int cells[8][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};
  const double a = deg * kPi / 180;
  RefPointRecord r;
  for (size_t i = 0; i < 8; ++i) {
    const double x = sx[cells[i][0]], y = sy[cells[i][1]];
    const double dx = x * std::cos(a) - y * std::sin(a), dy = x * std::sin(a) + y * std::cos(a);
    const double d = std::hypot(dx, dy), t = std::fabs(k) * d;
    // The radius d becomes d + (|k| * d)^3, or d minus that for a negative k. A corner has d =
    // hypot(600, 450) = 750, so k = 0.001 moves it by 0.75^3 = 0.42 pixels.
    const double f = d == 0 ? 1 : (k < 0 ? d - t * t * t : d + t * t * t) / d;
    r.x[i] = cx + dx * f;
    r.y[i] = cy + dy * f;
  }
  return r;
}

std::string Text(const std::string& path) {
  const std::vector<uint8_t> b = testenv::ReadBytes(path);
  return std::string(b.begin(), b.end());
}
void Put(const std::string& path, const std::string& text) {
  ASSERT_TRUE(testenv::WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end())));
}
}  // namespace

TEST(RefPointCalc, FitRecoversTheLensCoefficient) {
  for (double deg : {0.0, 2.0, -2.0})
    for (double k : {0.001, -0.0008, 0.0012}) {
      RefPointRecord r = Sheet(k, deg);
      CRefPointCalc::Level(r);
      // Both top corners lie equally far from the centre, so the distortion leaves the tilt of the
      // line between them at deg; after levelling it must be zero.
      EXPECT_NEAR(std::atan2(r.y[2] - r.y[0], r.x[2] - r.x[0]), 0, 1e-9) << deg;
      EXPECT_NEAR(CRefPointCalc::Fit(r), k, 1e-5) << k << " at " << deg;
    }
  RefPointRecord straight = Sheet(0, 0);
  // Exact comparison works here: with k = 0 and no turn the factor is exactly 1 and the points
  // stay on whole numbers.
  EXPECT_EQ(CRefPointCalc::Bow(straight.x, straight.y), 0.0);
  CRefPointCalc::Level(straight);
  EXPECT_EQ(CRefPointCalc::Fit(straight), 0.0);
}

TEST(RefPointCalc, LensCurveFromRefFilesSortedAndSaved) {
  const std::string dir = testenv::TempFolder("calc-lens");
  // The focal lengths are out of order on purpose: sorting has to carry each coefficient along
  // with its focal length.
  const double focal[3] = {50, 18, 35}, k[3] = {0.002, 0.003, 0.0025};
  std::vector<std::string> images;
  for (int i = 0; i < 3; ++i) {
    images.push_back(dir + "/p" + std::to_string(i) + ".jpg");
    Put(dir + "/p" + std::to_string(i) + ".ref",
        CRefPointsModel::FileText(std::to_string(int(focal[i])) + ".0", Sheet(k[i], 1)));
  }
  CLensCalibration cal(dir);
  testenv::ScriptedChooser chooser;
  chooser.files.push_back({dir + "/lens.kx"});
  CRefPointCalc calc(cal, &chooser);
  ASSERT_EQ(calc.CalcLens(images), 1);
  ASSERT_EQ(chooser.asked.size(), 1u);
  // Three pairs in one flat list: focal lengths at even places, their coefficients right after
  // them.
  ASSERT_EQ(cal.curve.size(), 6u);
  EXPECT_EQ(cal.curve[0], 18);
  EXPECT_EQ(cal.curve[2], 35);
  EXPECT_EQ(cal.curve[4], 50);
  // One decimal per point in the file: the fit stays close.
  EXPECT_NEAR(cal.curve[1], 0.003, 1e-4);
  EXPECT_NEAR(cal.curve[3], 0.0025, 1e-4);
  EXPECT_NEAR(cal.curve[5], 0.002, 1e-4);
  const std::string kx = Text(dir + "/lens.kx");
  EXPECT_EQ(kx.substr(0, 7), " 18.00,");
  EXPECT_EQ(kx.substr(16, 7), " 35.00,");
  EXPECT_EQ(kx.substr(32, 7), " 50.00,");
  // The saved curve drives the automatic correction: read back and looked up.
  CLensCalibration back(dir);
  // The name is given without folder or extension; the folder comes from the constructor.
  ASSERT_TRUE(back.ReadCalCurve("lens"));
  EXPECT_NEAR(GetLensFactor(back, 35), 0.0025, 1e-4);
  // 10 mm lies below the shortest focal length, 18, so the coefficient of the first pair is used
  // unchanged.
  EXPECT_NEAR(GetLensFactor(back, 10), back.curve[1], 1e-12);

  // Cancelling the selector keeps the new curve, unsaved.
  cal.curve.clear();
  EXPECT_EQ(calc.CalcLens(images), 1);
  EXPECT_EQ(cal.curve.size(), 6u);

  // A missing ".ref" or a first line without focal length fails and keeps the calibration.
  const std::vector<double> before = cal.curve;
  // The missing file stands between two good ones, so a half-built curve would show in the
  // comparison below.
  EXPECT_EQ(calc.CalcLens({images[0], dir + "/none.jpg", images[1]}), 0);
  Put(dir + "/nofocal.ref", CRefPointsModel::FileText("", Sheet(0.001, 0)));
  EXPECT_EQ(calc.CalcLens({images[0], dir + "/nofocal.jpg"}), 0);
  EXPECT_EQ(cal.curve, before);
}

TEST(RefPointCalc, ColourTableFromCrfFiles) {
  const std::string dir = testenv::TempFolder("calc-color");
  const SaumRecord recs[3] = {{35, 1e-3, 2e-3, 3e-3}, {18, 4e-3, 5e-3, 6e-3}, {50, 7e-3, 8e-3, 9e-3}};
  std::vector<std::string> images;
  for (int i = 0; i < 3; ++i) {
    images.push_back(dir + "/c" + std::to_string(i) + ".png");
    ASSERT_TRUE(WriteSaumFile(dir + "/c" + std::to_string(i) + ".crf", recs[i]));
  }
  CLensCalibration cal(dir);
  testenv::ScriptedChooser chooser;
  chooser.files.push_back({dir + "/fringe.ckx"});
  CRefPointCalc calc(cal, &chooser);
  ASSERT_EQ(calc.CalcColorBorder(images), 1);
  // Rows of four, the focal length and its three colour values, sorted by focal length: the record
  // for 35 was written first and ends up second.
  EXPECT_EQ(cal.table, (std::vector<double>{18, 4e-3, 5e-3, 6e-3, 35, 1e-3, 2e-3, 3e-3, 50, 7e-3, 8e-3, 9e-3}));
  CLensCalibration back(dir);
  ASSERT_TRUE(back.ReadCalTable("fringe"));
  EXPECT_EQ(back.table, cal.table);

  // "0 mm" (no focal length) and a damaged line fail the whole table.
  ASSERT_TRUE(WriteSaumFile(dir + "/zero.crf", {0, 1e-3, 1e-3, 1e-3}));
  // The green line lacks its colon.
  Put(dir + "/bad.crf", "35.000000 mm\nRed: 0.001\nGreen 0.001\nBlue: 0.001\n");
  for (const char* name : {"/zero.jpg", "/bad.jpg", "/missing.jpg"}) {
    EXPECT_EQ(calc.CalcColorBorder({images[0], images[1], dir + name}), 0) << name;
    // Twelve values are the three rows of the successful run above.
    EXPECT_EQ(cal.table.size(), 12u) << name;
  }
}

TEST(RefPointsModel, RightClickCells) {
  // 301 x 200: cells of 100 x 66; column 300 and rows 198.. lie beyond them.
  struct Case {
    // Column x / 100 and row y / 66 choose the cell. (250, 131) is column 2, row 1, which is point
    // 4, because the centre cell before it has no number.
    int x, y, point;
  } cases[] = {{0, 0, 0},     {99, 65, 0},   {100, 0, 1},  {299, 10, 2}, {5, 66, 3},   {150, 100, -1},
               {250, 131, 4}, {0, 132, 5},   {150, 197, 6}, {299, 197, 7}, {300, 10, -1}, {10, 198, -1},
               {-1, 10, -1}};
  for (const Case& c : cases) EXPECT_EQ(CRefPointsModel::CellPoint(c.x, c.y, 301, 200), c.point) << c.x << "," << c.y;

  CRefPointsModel m;
  // The first pair picks the cell, the second is what gets stored, rounded to one decimal: 10.26
  // becomes 10.3.
  EXPECT_EQ(m.TakePoint(10, 10, 10.26, 9.5, 301, 200), 0);
  EXPECT_EQ(m.texts[0], "10.3,9.5");
  EXPECT_EQ(m.TakePoint(20, 20, 20.0, 20.04, 301, 200), 0);  // replaces
  EXPECT_EQ(m.texts[0], "20.0,20.0");
  EXPECT_EQ(m.TakePoint(150, 100, 150, 100, 301, 200), -1);
  RefPointRecord r;
  EXPECT_FALSE(m.Parse(r));  // seven points missing
  // One click in each outer cell, in point order; the first replaces the text left from above.
  const int px[8] = {10, 150, 290, 10, 290, 10, 150, 290}, py[8] = {10, 10, 10, 100, 100, 190, 190, 190};
  for (int i = 0; i < 8; ++i) m.TakePoint(px[i], py[i], px[i], py[i], 301, 200);
  ASSERT_TRUE(m.Parse(r));
  EXPECT_EQ(r.x[4], 290);
  m.texts[3] = "0,5";  // not above 0
  EXPECT_FALSE(m.Parse(r));
  // A single number without its partner is no point either.
  m.texts[3] = "7";
  EXPECT_FALSE(m.Parse(r));
}
