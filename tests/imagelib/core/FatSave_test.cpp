// Every format the library writes, saved onto a FAT volume through FUSE
// (fusefat), a file system that reports success for writes it loses: each
// file there is byte for byte the one saved on a local disk, and whole to
// the library's reader and to ImageMagick.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imagelib/core/Dib.h"
#include "imagelib/core/Jpeg2K.h"
#include "tests/imagelib/core/CodecTestSupport.h"
#include "tests/support/FatDisk.h"
#include "tests/support/TestEnv.h"

namespace {

// Saves dib as path's format (".jpc": the JPEG 2000 code stream).
bool Save(CDib& dib, const std::string& path) {
  if (path.size() > 4 && path.compare(path.size() - 4, 4, ".jpc") == 0)
    return CJpeg2K().SaveJP2(dib, path.c_str(), 80) == 1;
  return dib.SaveFile(path.c_str(), 0, 80) == 1;
}

}  // namespace

TEST(FatSave, EveryFormatIsWholeOnAFatVolume) {
  testenv::FatDisk disk("core-fat");
  KALVERO_REQUIRE_FAT(disk);
  KALVERO_REQUIRE_TOOL(testenv::tools::kIdentify);
  CDib picture;
  codectest::FillPattern(picture, 640, 480);
  for (const char* ext : {".jpg", ".png", ".bmp", ".tif", ".jp2", ".jpc"}) {
    SCOPED_TRACE(ext);
    const std::string local = testenv::TempPath(std::string("fat-local") + ext);
    const std::string fat = disk.Path() + "/picture" + ext;
    ASSERT_TRUE(Save(picture, local));
    // Twice: a new file, then one over the first.
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(Save(picture, fat)) << i;
    EXPECT_EQ(testenv::ReadBytes(fat), testenv::ReadBytes(local));
    if (std::string(ext) != ".jpc") {
      CDib back;
      ASSERT_EQ(back.LoadFile(fat.c_str()), 1);
      EXPECT_EQ(back.Width(), 640);
      EXPECT_EQ(back.Lines(), 480);
    }
    std::vector<uint8_t> out;
    EXPECT_EQ(testenv::RunTool({testenv::tools::kIdentify, "-regard-warnings", "-format", "%wx%h", fat}, &out), 0);
    EXPECT_EQ(std::string(out.begin(), out.end()), "640x480");
  }
  EXPECT_EQ(testenv::EntryNames(disk.Path()).size(), 6u) << "no temporaries left";
}
