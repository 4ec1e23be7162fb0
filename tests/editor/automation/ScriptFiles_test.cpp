// The file members against the Debian tools: ImageMagick's identify for
// the saved quality, jpegtran for the lossless turn.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "tests/editor/automation/ScriptFixture.h"
#include "tests/support/TestPictures.h"

using scripttest::Host;
using scripttest::WriteJpeg;

namespace {

timespec ModifyTime(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_mtim;
}

std::string Identify(const std::string& format, const std::string& path) {
  std::vector<uint8_t> out;
  if (testenv::RunTool({testenv::tools::kIdentify, "-format", format, path}, &out) != 0) return "?";
  return std::string(out.begin(), out.end());
}

}  // namespace

TEST(ScriptFiles, SaveImageKeepsTheTimesOnlyWithKeepFileDateAtDefaultQuality97) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kIdentify);
  for (int keep : {1, 0}) {
    SCOPED_TRACE(keep);
    const std::string path = WriteJpeg("save/keep" + std::to_string(keep) + ".jpg", 80, 60);
    const timespec old[2] = {{978307200, 0}, {978307200, 0}};  // 2001-01-01
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
    Host h;
    h.script.env.settings.KeepFileDate = keep;
    ASSERT_TRUE(h.Run("KX_LoadImage(KX_GetParam()); KX_SaveImage(KX_GetParam(), 0);", path))
        << h.script.ErrorText();
    EXPECT_EQ(ModifyTime(path).tv_sec == 978307200, keep == 1);
    EXPECT_EQ(Identify("%Q", path), "97");
    EXPECT_EQ(Identify("%wx%h", path), "80x60");
  }
  // A quality given wins over the setting, the least one too (whose tables
  // identify does not estimate: its file is the smaller one).
  std::map<int, uintmax_t> sizes;
  for (const int quality : {60, 1}) {
    const std::string path = WriteJpeg("save/q" + std::to_string(quality) + ".jpg", 80, 60);
    Host h;
    ASSERT_TRUE(h.Run("KX_LoadImage(KX_GetParam()); KX_SaveImage(KX_GetParam(), " + std::to_string(quality) + ");",
                      path));
    sizes[quality] = std::filesystem::file_size(path);
    if (quality == 60) {
      EXPECT_EQ(Identify("%Q", path), "60");
    }
  }
  EXPECT_LT(sizes[1], sizes[60]);
}

TEST(ScriptFiles, RotateFileEqualsJpegtranDecoded) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kJpegtran);
  const std::string path = WriteJpeg("rotate/turn.jpg", 64, 48);
  std::vector<uint8_t> ref;
  ASSERT_EQ(testenv::RunTool({testenv::tools::kJpegtran, "-rotate", "90", "-copy", "all", path}, &ref), 0);
  const std::string refPath = testenv::WriteTemp("rotate/ref.jpg", ref);
  Host h;
  ASSERT_TRUE(h.doc.m_Image.Create(10, 10, 24));
  ASSERT_TRUE(h.Run("KX_SetParam('' + KX_RotateFile(KX_GetParam(), 90) + ' ' + KX_GetImageWidth());", path))
      << h.script.ErrorText();
  EXPECT_EQ(h.script.m_Param, "1 10");  // the script image is not touched
  CDib ours(path.c_str());
  CDib theirs(refPath.c_str());
  EXPECT_EQ(ours.Width(), 48);
  EXPECT_EQ(testenv::MaxDiff(ours, theirs), 0);

  // A PNG (of the turned picture, 48 x 64) is decoded, turned and saved again.
  CDib png(path.c_str());
  const std::string pngPath = testenv::TempPath("rotate/turn.png");
  ASSERT_TRUE(png.SaveFile(pngPath.c_str()));
  ASSERT_TRUE(h.Run("KX_RotateFile(KX_GetParam(), 270);", pngPath)) << h.script.ErrorText();
  EXPECT_EQ(CDib(pngPath.c_str()).Width(), 64);
  EXPECT_FALSE(h.Run("KX_RotateFile('missing.jpg', 90);"));
  EXPECT_EQ(h.script.ErrorText().substr(0, 29), "KX_RotateFile: out of range\r\n");
}

TEST(ScriptFiles, SaveImageWritesTheScriptExifWithFreshImageInformation) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kExiftool);
  const std::string path = WriteJpeg("exifsave/in.jpg", 80, 60);
  ASSERT_EQ(testenv::RunTool({testenv::tools::kExiftool, "-q", "-overwrite_original", "-Model=Tester 1",
                              "-ExifImageWidth=999", "-ExifImageHeight=999", path}),
            0);
  Host h;
  ASSERT_TRUE(h.doc.m_Image.LoadFile(path.c_str()));
  ASSERT_TRUE(h.doc.m_Exif.Read(path.c_str()));
  ASSERT_TRUE(h.doc.m_Exif.HasExif());
  const std::string out = testenv::TempPath("exifsave/out.jpg");
  ASSERT_TRUE(h.Run("KX_SaveImage(KX_GetParam(), 0);", out)) << h.script.ErrorText();
  std::vector<uint8_t> text;
  ASSERT_EQ(testenv::RunTool({testenv::tools::kExiftool, "-s", "-s", "-s", "-Model", "-ExifImageWidth",
                              "-ExifImageHeight", out},
                             &text),
            0);
  EXPECT_EQ(std::string(text.begin(), text.end()), "Tester 1\n80\n60\n");
}
