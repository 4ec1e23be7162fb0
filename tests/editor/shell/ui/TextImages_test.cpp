/*
 * Checks the text watermark, the image rendered from a text or a photo's date, and the setting of
 * the desktop wallpaper. The two text functions draw through a real CQtTextRaster, so results are
 * compared with each other or with measured sizes instead of stored pictures, which would depend
 * on the installed fonts. The wallpaper test puts a shell script named gsettings first in PATH and
 * reads back the arguments it was started with, so the user's desktop stays as it is.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QUrl>

#include <optional>

#include "editor/browse/ImageCompose.h"
#include "editor/shell/Wallpaper.h"
#include "editor/shell/ui/ScreenSize.h"
#include "editor/shell/ui/QtLauncher.h"
#include "editor/shell/ui/QtTextRaster.h"
#include "tests/editor/shell/ImageFixtures.h"
#include "tests/support/TestEnv.h"

using fixtures::At;
using fixtures::Plain;
using fixtures::SamePixels;

TEST(TextWatermark, StrengthZeroIsACopy) {
  auto img = fixtures::Busy(120, 80);
  CQtTextRaster raster;
  auto out = ApplyTextWatermark(*img, "Kalvero", 0, nullptr, raster);
  ASSERT_TRUE(out);
  EXPECT_TRUE(SamePixels(*out, *img));
}

// On a uniform grey image each pixel that differs from 0x80 belongs to the watermark. The mean
// position of those pixels is taken for the left and the right half, and the line through both
// means gives the direction of the text.
TEST(TextWatermark, EmbossedAlongTheDiagonal) {
  auto img = Plain(200, 200, 0x808080);
  CQtTextRaster raster;
  auto out = ApplyTextWatermark(*img, "WATERMARK", 120, nullptr, raster);
  ASSERT_TRUE(out);
  int lighter = 0, darker = 0;
  double sx[2] = {0, 0}, sy[2] = {0, 0}, n[2] = {0, 0};
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) {
      const uint32_t v = At(*out, x, y) & 255;
      if (v == 0x80) continue;
      (v > 0x80 ? lighter : darker)++;
      const int half = x < 100 ? 0 : 1;
      sx[half] += x;
      sy[half] += y;
      n[half] += 1;
    }
  ASSERT_GT(lighter, 100);
  ASSERT_GT(darker, 100);
  // Both counts are divisors below, so an empty half has to stop the test here.
  ASSERT_GT(n[0], 0);
  ASSERT_GT(n[1], 0);
  // From the top left towards the bottom right at about 45 degrees.
  const double slope = (sy[1] / n[1] - sy[0] / n[0]) / (sx[1] / n[1] - sx[0] / n[0]);
  // y grows downwards, so a positive slope descends to the right. The tolerance accepts 0.75 to
  // 1.25, about 37 to 51 degrees.
  EXPECT_NEAR(slope, 1.0, 0.25);

  // A rectangle limits the change to itself, moved by the passes' shifts.
  const RECT r{60, 60, 140, 140};
  // With this rectangle, changes are accepted for x from 58 to 141 and y from 60 to 140.
  auto limited = ApplyTextWatermark(*img, "WATERMARK", 120, &r, raster);
  ASSERT_TRUE(limited);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x)
      if (x < r.left - 2 || x >= r.right + 2 || y < r.top || y >= r.bottom + 1) {
        ASSERT_EQ(At(*limited, x, y), 0x808080u) << x << "," << y;
      }
}

TEST(RenderTextImage, DateTextWithoutItsTime) {
  CQtTextRaster raster;
  // Only a.jpg has a date. For b.jpg the reader returns an empty string, so that image can only
  // come from the text passed in.
  auto date = [](const char* path) {
    return std::string(path && std::string(path) == "a.jpg" ? "2024:05:06 07:08:09" : "");
  };
  auto byDate = RenderTextImage("a.jpg", 0x000000, 0xFFFFFF, 0, nullptr, "Arial", 0, 0, 0, date, raster);
  auto byText = RenderTextImage("b.jpg", 0x000000, 0xFFFFFF, 0, "2024:05:06", "Arial", 0, 0, 0, date, raster);
  ASSERT_TRUE(byDate && byText);
  EXPECT_TRUE(SamePixels(*byDate, *byText));
  TextFont font;
  // 100 points in pixels, rounded to nearest by adding half of 72: at 96 DPI, 9636 / 72 gives 133.
  font.pixelHeight = (100 * raster.LogicalDpiY() + 36) / 72;
  // The blanks on both sides count: the image is exactly as large as the text padded with them.
  const plat::Size ext = raster.Measure(" 2024:05:06 ", font);
  EXPECT_EQ(byDate->Width(), ext.cx);
  EXPECT_EQ(byDate->Lines(), ext.cy);
  EXPECT_EQ(At(*byDate, 0, 0), 0xFFFFFFu);
  int dark = 0;
  for (int y = 0; y < byDate->Lines(); ++y)
    for (int x = 0; x < byDate->Width(); ++x) dark += At(*byDate, x, y) == 0;
  EXPECT_GT(dark, 500);
  auto withTime = RenderTextImage("a.jpg", 0x000000, 0xFFFFFF, 1, nullptr, "Arial", 1, 0, 0, date, raster);
  auto full = RenderTextImage("b.jpg", 0x000000, 0xFFFFFF, 0, "2024:05:06 07:08:09", "Arial", 1, 0, 0, date,
                              raster);
  ASSERT_TRUE(withTime && full);
  EXPECT_TRUE(SamePixels(*withTime, *full));
  EXPECT_GT(withTime->Width(), byDate->Width());
}

TEST(Wallpaper, StandInGsettingsReceivesTheFile) {
  InstallScreenDesktopSize();
  const QString bin = QString::fromStdString(testenv::TempDir()) + "/wpbin";
  const QString log = QString::fromStdString(testenv::TempDir()) + "/gsettings.log";
  QDir().mkpath(bin);
  QFile script(bin + "/gsettings");
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  // The script writes one argument per line to a temporary name and renames it at the end, so once
  // the log exists it is complete.
  script.write(("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + log + ".tmp'\nmv '" + log +
                ".tmp' '" + log + "'\n")
                   .toUtf8());
  script.close();
  script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  std::optional<testenv::ScopedEnv> path;
  // The old PATH stays behind the new folder because the script itself needs mv. The optional
  // allows the variable to be restored before the test ends.
  path.emplace("PATH", (bin.toUtf8() + ":" + qgetenv("PATH")).constData());
  const testenv::ScopedEnv desktop("XDG_CURRENT_DESKTOP", "GNOME");

  // The blank in the data folder's name shows up as %20 if the path is properly encoded as a URL.
  const CAppFolders folders(testenv::TempDir() + "/prog", testenv::TempDir() + "/data with blank");
  CProgramSettings settings;
  CQtLauncher launcher;
  auto img = fixtures::Busy(40, 30);
  const int ok = SetWallpaper(img.get(), folders, settings, &launcher);
  path.reset();
  ASSERT_EQ(ok, 1);
  QElapsedTimer t;
  // The script may still be running when SetWallpaper returns, so the log is polled for up to
  // kHangMs.
  t.start();
  while (!QFile::exists(log) && t.elapsed() < testenv::kHangMs) QThread::msleep(20);
  QFile f(log);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QStringList args = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(args.size(), 4);
  EXPECT_EQ(args[0], "set");
  EXPECT_EQ(args[2], "picture-uri");
  EXPECT_EQ(args[3], QUrl::fromLocalFile(QString::fromStdString(folders.WallPaper())).toString(QUrl::FullyEncoded));
  EXPECT_TRUE(args[3].endsWith("/data%20with%20blank/WallPaper.bmp"));
  EXPECT_TRUE(QFile::exists(QString::fromStdString(folders.WallPaper())));
}
