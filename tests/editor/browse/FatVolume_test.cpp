// The browser's writers onto a FAT volume through FUSE, a file system that
// keeps no modes (chmod and fchmod answer ENOSYS), has no O_TMPFILE and no
// hard links: each one writes its file as it would anywhere else. (Not the
// AVI export: fusefat fails a write at the file's end after a seek back,
// which the AVI muxer's index needs.)
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <QDir>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "editor/browse/FileOps.h"
#include "editor/browse/RotateFile.h"
#include "editor/browse/ShowBundle.h"
#include "editor/shell/ProgramSettings.h"
#include "imagelib/core/Dib.h"
#include "tests/editor/browse/AviProbe.h"
#include "tests/support/FatDisk.h"
#include "tests/support/TestEnv.h"

TEST(FatVolume, CopiesTurnsAndShowsAreWritten) {
  testenv::FatDisk disk("browse-fat");
  KALVERO_REQUIRE_FAT(disk);
  KALVERO_REQUIRE_TOOL(testenv::tools::kIdentify);
  const std::string fat = disk.Path();
  const auto size = [](const std::string& path) {
    std::vector<uint8_t> out;
    testenv::RunTool({testenv::tools::kIdentify, "-format", "%wx%h", path}, &out);
    return std::string(out.begin(), out.end());
  };
  CDib picture = avitest::CellPicture(64, 48, 4, 4);
  const std::string jpeg = testenv::TempPath("fat-source.jpg"), png = testenv::TempPath("fat-source.png");
  ASSERT_TRUE(picture.SaveFile(jpeg.c_str(), 0, 90));
  ASSERT_TRUE(picture.SaveFile(png.c_str(), 0, 90));

  // Copy to, twice (the second over the first), and Move to.
  std::string reason;
  for (int i = 0; i < 2; ++i)
    ASSERT_EQ(TransferFile(jpeg, fat + "/copy.jpg", false, reason), TransferResult::kDone) << reason;
  ASSERT_EQ(TransferFile(png, fat + "/moved.png", true, reason), TransferResult::kDone) << reason;
  EXPECT_EQ(testenv::ReadBytes(fat + "/copy.jpg"), testenv::ReadBytes(jpeg));
  EXPECT_EQ(size(fat + "/moved.png"), "64x48");

  // A move from another volume over an existing file keeps the source's
  // time (FAT holds it to 2 s).
  const std::string old = testenv::TempPath("fat-old.png");
  ASSERT_TRUE(picture.SaveFile(old.c_str(), 0, 90));
  const timespec then[2] = {{946728000, 0}, {946728000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, old.c_str(), then, 0), 0);
  ASSERT_EQ(TransferFile(old, fat + "/moved.png", true, reason), TransferResult::kDone) << reason;
  struct stat moved {};
  ASSERT_EQ(::stat((fat + "/moved.png").c_str(), &moved), 0);
  EXPECT_LE(std::abs(long(moved.st_mtime) - 946728000L), 2L);

  // Turns, lossless and decoded.
  CProgramSettings settings;
  ASSERT_EQ(RotateJpegLossless((fat + "/copy.jpg").c_str(), 90, nullptr, settings, nullptr), 1);
  EXPECT_EQ(size(fat + "/copy.jpg"), "48x64");
  ASSERT_EQ(RotateImageFile((fat + "/moved.png").c_str(), 90, nullptr, settings, nullptr), 1);
  EXPECT_EQ(size(fat + "/moved.png"), "48x64");

  // A show into a folder: the launcher needs no mode there.
  CShowBundle bundle;
  ASSERT_TRUE(bundle.Make({{jpeg}, "Holiday", 4, 0, {}}, {}));
  std::vector<std::string> failures;
  WriteShowFolder(bundle, fat + "/show", {}, failures);
  EXPECT_TRUE(failures.empty()) << failures.front();
  EXPECT_EQ(testenv::ReadBytes(fat + "/show/Holiday/fat-source.jpg"), testenv::ReadBytes(jpeg));
  EXPECT_TRUE(QDir(QString::fromStdString(fat + "/show")).exists("Holiday.sh"));

  EXPECT_EQ(testenv::EntryNames(fat), (std::set<std::string>{"copy.jpg", "moved.png", "show"}));
}
