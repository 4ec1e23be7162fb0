/*
 * Tests how lens calibration data is written, read and looked up. A curve is a flat list of focal
 * length and factor pairs, a colour table a flat list of rows with a focal length and three
 * factors. CLensCalibration reads both by name from its folder, and GetLensFactor and
 * GetColorFactor then work on the loaded lists. The tests also cover the conversion of a
 * percentage into a lens factor and the copying of supplied files into the user's folder.
 */
#include "editor/tools_tone/LensCalibration.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

#include <filesystem>

#include "editor/shell/AppFolders.h"
#include "editor/tools_tone/RefPointsModel.h"
#include "editor/tools_tone/SaumFile.h"
#include "imagelib/core/Dib.h"
#include "tests/support/TestEnv.h"

namespace {
// Reads the raw bytes, so that \r\n and \n stay distinct in the comparisons.
std::string Text(const std::string& path) {
  const std::vector<uint8_t> b = testenv::ReadBytes(path);
  return std::string(b.begin(), b.end());
}
// ASSERT_TRUE returns from the function it stands in, so this has to be void, and a failed write
// ends Put but not the test that called it.
void Put(const std::string& path, const std::string& text) {
  ASSERT_TRUE(testenv::WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end())));
}

// Restores LC_NUMERIC at the end of a test.
struct DecimalComma {
  // The members are initialised in this order, so the old locale is read before the next one
  // switches it. It is copied into a string because a later setlocale call may overwrite the
  // returned text.
  std::string old = std::setlocale(LC_NUMERIC, nullptr);
  bool on = testenv::UseDecimalComma();
  ~DecimalComma() { std::setlocale(LC_NUMERIC, old.c_str()); }
};
}  // namespace

TEST(LensCalibration, FilesAreWrittenInTheCLocaleAndReadBack) {
  DecimalComma comma;
  if (!comma.on) KALVERO_SKIP_MISSING("de_DE.UTF-8 locale");
  // Makes sure that the comma is really in force; without it the points in the files below would
  // prove nothing.
  ASSERT_EQ(std::localeconv()->decimal_point[0], ',');
  const std::string folder = testenv::TempFolder("cal-files");
  CLensCalibration cal(folder);

  const std::vector<double> curve = {18, 0.00123, 35, -0.0005, 135.5, 0.01};
  ASSERT_TRUE(WriteCalCurve(folder + "/lens.kx", curve));
  // The focal length is padded to six characters with two decimals and the factor to eight with
  // five, so a minus sign takes the place of the blank.
  EXPECT_EQ(Text(folder + "/lens.kx"), " 18.00, 0.00123\n 35.00,-0.00050\n135.50, 0.01000\n");
  ASSERT_TRUE(cal.ReadCalCurve("lens"));
  EXPECT_EQ(cal.curve, curve);

  const std::vector<double> table = {18, 0.001, 0.0012, 0.0014, 50, -0.25, 0, 1.5};
  ASSERT_TRUE(WriteCalTable(folder + "/fringe.ckx", table));
  EXPECT_EQ(Text(folder + "/fringe.ckx"),
            "FocalLength\tRed\tGreen\tBlue\r\n18.000000\t0.001000\t0.001200\t0.001400\r\n"
            "50.000000\t-0.250000\t0.000000\t1.500000\r\n");
  ASSERT_TRUE(cal.ReadCalTable("fringe"));
  EXPECT_EQ(cal.table, table);

  const SaumRecord saum{0, 0.0011, 0.00105, -0.000002};
  ASSERT_TRUE(WriteSaumFile(folder + "/p.crf", saum));
  EXPECT_EQ(Text(folder + "/p.crf"), "0.000000 mm\nRed: 0.001100\nGreen: 0.001050\nBlue: -0.000002\n");
  SaumRecord back;
  ASSERT_TRUE(ReadSaumFile(folder + "/p.crf", back));
  EXPECT_EQ(back.red, 0.0011);
  EXPECT_EQ(back.blue, -0.000002);

  RefPointRecord pts;
  for (size_t i = 0; i < 8; ++i) {
    // The file keeps one decimal: 10.25 is written as 10.2 and 20.04 as 20.0. That is why x[7]
    // comes back as 710.2 and not as 710.25.
    pts.x[i] = 10.25 + double(i) * 100;
    pts.y[i] = 20.04 + double(i);
  }
  Put(folder + "/p.ref", CRefPointsModel::FileText("35.0 (KB:52.5)", pts));
  EXPECT_EQ(Text(folder + "/p.ref"),
            "35.0 (KB:52.5) mm\nTopLeft: 10.2,20.0\nTopCenter: 110.2,21.0\nTopRight: 210.2,22.0\n"
            "CenterLeft: 310.2,23.0\nCenterRight: 410.2,24.0\nBottomLeft: 510.2,25.0\n"
            "BottomCenter: 610.2,26.0\nBottomRight: 710.2,27.0\n");
  RefPointRecord ref;
  ASSERT_TRUE(ReadRefFile(folder + "/p.ref", ref));
  // Only the number in front of the bracket is read as the focal length.
  EXPECT_EQ(ref.focal, 35.0);
  EXPECT_EQ(ref.x[7], 710.2);
  EXPECT_EQ(ref.y[3], 23.0);
}

TEST(LensCalibration, ReadingRules) {
  const std::string folder = testenv::TempFolder("cal-rules");
  CLensCalibration cal(folder);
  Put(folder + "/bad3.kx", "18,0.001\n35.5,0.002\n50;0.003\n70,0.004\n");
  ASSERT_TRUE(cal.ReadCalCurve("bad3.txt"));  // the extension is replaced
  // Reading stops at the line with the semicolon. The two points before it are kept, and the good
  // line after it is not reached.
  EXPECT_EQ(cal.curve, (std::vector<double>{18, 0.001, 35.5, 0.002}));
  // An empty name fails without touching the loaded curve, whereas a name that can't be read
  // clears it.
  EXPECT_FALSE(cal.ReadCalCurve(""));  // kept
  EXPECT_EQ(cal.curve.size(), 4u);
  EXPECT_FALSE(cal.ReadCalCurve("missing"));  // emptied
  EXPECT_TRUE(cal.curve.empty());

  // Names, never paths: nothing outside the folder is read.
  Put(testenv::TempPath("outside.kx"), "18,0.001\n35,0.002\n");
  for (const char* name : {"../outside", "sub/x", "..", "/etc/passwd"}) {
    // Filled before each try, so that an empty curve afterwards shows that the refused name
    // cleared it.
    cal.curve = {1, 2};
    EXPECT_FALSE(cal.ReadCalCurve(name)) << name;
    EXPECT_TRUE(cal.curve.empty()) << name;
    EXPECT_EQ(cal.PathOf(name, ".kx"), "") << name;
  }

  Put(folder + "/ok.ckx", "FocalLength\tRed\tGreen\tBlue\n18\t1\t2\t3\n50\t4\t5\t6\n");
  Put(folder + "/short.ckx", "FocalLength\tRed\tGreen\tBlue\n18\t1\t2\t3\n50\t4\t5\n");
  ASSERT_TRUE(cal.ReadCalTable("ok"));
  EXPECT_EQ(cal.table.size(), 8u);
  // One missing column rejects the whole table, unlike the curve, which keeps its good beginning.
  EXPECT_FALSE(cal.ReadCalTable("short"));
  EXPECT_TRUE(cal.table.empty());
  cal.table = {1, 2, 3, 4};
  EXPECT_FALSE(cal.ReadCalTable(""));
  EXPECT_EQ(cal.table.size(), 4u);
}

TEST(LensCalibration, PercentToLensFactorReachesTheTargetRow) {
  // Gives the row shift at the image's edge for factor k: c is half the height, and the radius
  // changes by the cube of |k| * c, outwards for a positive k and inwards for a negative one.
  auto row = [](double c, double k) {
    const double a = std::fabs(k) * c;
    const double r = k < 0 ? c - a * a * a : c + a * a * a;
    return int(c - r + 0.5);
  };
  for (int h : {2, 100, 481, 3000}) {
    CDib img;
    ASSERT_TRUE(img.Create(8, h, 24));
    const double c = h / 2.0;
    for (double p : {94.625, 97.5, 99.0, 101.0, 103.0, 105.375}) {
      const double k = PercentToLensFactor(img, p);
      // The target is a rounded row, not an exact factor: at height 100 and 97.5 percent it is
      // int(50 - 48.75 + 0.5) = 1.
      EXPECT_EQ(row(c, k), int(c - p * c * 0.01 + 0.5)) << h << " " << p;
      // Above 100 percent k is positive unless the shift rounds to row 0, as for height 2 and 101
      // percent, where int(1 - 1.01 + 0.5) is 0.
      EXPECT_EQ(k > 0, p > 100 && int(c - p * c * 0.01 + 0.5) != 0) << h << " " << p;
    }
    EXPECT_EQ(PercentToLensFactor(img, 100), 0.0);
  }
  // Rows that can't be met end after the bounded bisection.
  CDib tiny, none;
  ASSERT_TRUE(tiny.Create(1, 1, 24));
  EXPECT_TRUE(std::isfinite(PercentToLensFactor(tiny, 0)));
  EXPECT_TRUE(std::isfinite(PercentToLensFactor(tiny, 300)));
  EXPECT_EQ(PercentToLensFactor(none, 105), 0.0);
}

TEST(LensCalibration, LensFactorLookups) {
  CLensCalibration cal;
  EXPECT_EQ(GetLensFactor(cal, 35), 0.0);
  // Linear data: the tension spline keeps the line.
  cal.curve = {18, 0.0018, 35, 0.0035, 50, 0.005, 70, 0.007};
  EXPECT_DOUBLE_EQ(GetLensFactor(cal, 0), 0.0018);  // no focal length: the first point
  EXPECT_DOUBLE_EQ(GetLensFactor(cal, 10), 0.0018);
  for (double f : {20.0, 35.0, 42.4, 69.96})
    EXPECT_NEAR(GetLensFactor(cal, f), f * 1e-4, 0.06e-4) << f;
  EXPECT_NEAR(GetLensFactor(cal, 70), 0.007, 1e-12);
  EXPECT_EQ(GetLensFactor(cal, 70.1), 0.0);  // above the range

  cal.curve = {35, 0.002};  // one point
  // Even a single point has a range: lengths up to 35 take its factor, and longer ones give 0.
  EXPECT_EQ(GetLensFactor(cal, 20), 0.002);
  EXPECT_EQ(GetLensFactor(cal, 35), 0.002);
  EXPECT_EQ(GetLensFactor(cal, 36), 0.0);

  cal.curve = {50, 0.004, 18, 0.001, 50, 0.006, 18, 0.003};  // duplicates, unsorted
  // Points with the same focal length are averaged: 0.001 and 0.003 at 18 give 0.002, and 0.004
  // and 0.006 at 50 give 0.005.
  EXPECT_NEAR(GetLensFactor(cal, 18), 0.002, 1e-12);
  EXPECT_NEAR(GetLensFactor(cal, 50), 0.005, 1e-12);
  for (double f : {0.0, 30.0, 49.99}) EXPECT_TRUE(std::isfinite(GetLensFactor(cal, f))) << f;

  cal.curve = {35, 0.002, 35, 0.004};  // two photographs at one focal length
  // Both points merge into one with the mean 0.003, which then also serves the shorter length 28.
  EXPECT_NEAR(GetLensFactor(cal, 28), 0.003, 1e-12);

  cal.table = {18, 0.001, 0.002, 0.003, 50, 0.001, 0.004, 0.005};
  // The last argument picks red, green or blue as 0 .. 2. Below the first row its values are used;
  // above the last row, or for channel 3, the result is 0.
  EXPECT_NEAR(GetColorFactor(cal, 10, 0), 0.001, 1e-12);
  EXPECT_NEAR(GetColorFactor(cal, 50, 2), 0.005, 1e-12);
  EXPECT_EQ(GetColorFactor(cal, 51, 1), 0.0);
  EXPECT_EQ(GetColorFactor(cal, 20, 3), 0.0);
}

TEST(LensCalibration, SeededFromTheProgramFolderWithoutReplacing) {
  const std::string program = testenv::TempFolder("cal-program"), data = testenv::TempPath("cal-data");
  Put(program + "/Zoom.kx", "18.00, 0.00100\n");
  Put(program + "/Zoom.ckx", "FocalLength\tRed\tGreen\tBlue\r\n");
  Put(program + "/notes.txt", "x");
  const CAppFolders folders(program, data);
  ASSERT_TRUE(folders.Seed());
  EXPECT_EQ(Text(folders.CalibrationFolder() + "/Zoom.kx"), "18.00, 0.00100\n");
  EXPECT_TRUE(std::filesystem::exists(folders.CalibrationFolder() + "/Zoom.ckx"));
  Put(folders.CalibrationFolder() + "/Zoom.kx", "35.00, 0.00200\n");  // the user's own
  // The second call finds Zoom.kx already there and has to leave it alone, so the curve read below
  // is the user's 35 mm point.
  ASSERT_TRUE(folders.Seed());
  CLensCalibration cal(folders.CalibrationFolder());
  ASSERT_TRUE(cal.ReadCalCurve("Zoom"));
  EXPECT_EQ(cal.curve, (std::vector<double>{35, 0.002}));
}
