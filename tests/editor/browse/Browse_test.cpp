#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fcntl.h>

#include <cstdlib>

#include "editor/browse/FileSelector.h"
#include "editor/browse/FullScreenView.h"
#include "editor/browse/KeepFileDate.h"
#include "editor/browse/ThumbCache.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

TEST(KeepFileDate, GivesBackModificationAndAccessTimes) {
  const std::string path = testenv::TempDir() + "/dated.bin";
  ASSERT_TRUE(testenv::WriteBytes(path, {1, 2, 3}));
  const timespec set[2] = {{1000000000, 123456789}, {1100000000, 987654321}};  // access, modification
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), set, 0), 0);
  CKeepFileDate keep(path.c_str());
  ASSERT_TRUE(keep.Captured());
  ASSERT_TRUE(testenv::WriteBytes(path, {4, 5, 6, 7}));
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  ASSERT_NE(st.st_mtim.tv_sec, set[1].tv_sec);
  ASSERT_TRUE(keep.Restore());
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_atim.tv_sec, set[0].tv_sec);
  EXPECT_EQ(st.st_atim.tv_nsec, set[0].tv_nsec);
  EXPECT_EQ(st.st_mtim.tv_sec, set[1].tv_sec);
  EXPECT_EQ(st.st_mtim.tv_nsec, set[1].tv_nsec);

  CKeepFileDate missing((testenv::TempDir() + "/none").c_str());
  EXPECT_FALSE(missing.Captured());
  EXPECT_FALSE(missing.Restore());
}

TEST(ThumbCache, ThumbnailIsTheFileFittedToTheBox) {
  KALVERO_REQUIRE_CORPUS();
  struct Case {
    const char* file;
    int w, h;    // the image (from the corpus manifest)
    int tw, th;  // fitted into 160 x 120
  };
  const Case cases[] = {
      {"jpeg/camera/exif-samples/45-gps_ifd.jpg", 1600, 900, 160, 90},
      {"jpeg/camera/exif-samples/DSCN0021.jpg", 640, 480, 160, 120},
      {"bmp/bmpsuite/g/pal8.bmp", 127, 64, 127, 64},  // never enlarged
  };
  CThumbCache cache;
  for (const auto& c : cases) {
    int w = 0, h = 0;
    auto thumb = cache.GetThumb((testenv::CorpusDir() + "/" + c.file).c_str(), &w, &h);
    ASSERT_TRUE(thumb) << c.file;
    EXPECT_EQ(thumb->Bits(), 24);
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
    EXPECT_EQ(thumb->Width(), c.tw) << c.file;
    EXPECT_EQ(thumb->Lines(), c.th) << c.file;
  }
  EXPECT_FALSE(cache.GetThumb((testenv::TempDir() + "/none.jpg").c_str(), nullptr, nullptr));
}

TEST(ThumbCache, ThumbnailLooksLikeImageMagicksReduction) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick);
  const std::string file = testenv::CorpusDir() + "/jpeg/camera/exif-samples/45-gps_ifd.jpg";
  CThumbCache cache;
  auto thumb = cache.GetThumb(file.c_str(), nullptr, nullptr);
  ASSERT_TRUE(thumb);
  std::vector<uint8_t> ppm;
  ASSERT_EQ(testenv::RunTool({"convert-im6.q16", file, "-resize", "160x90!", "-depth", "8", "ppm:-"}, &ppm), 0);
  const std::string head = "P6\n160 90\n255\n";
  ASSERT_EQ(std::string(ppm.begin(), ppm.begin() + head.size()), head);
  const uint8_t* ref = ppm.data() + head.size();
  ASSERT_EQ(ppm.size(), head.size() + 160 * 90 * 3);
  long diff = 0;
  for (int y = 0; y < 90; ++y) {
    const int row = thumb->Height() > 0 ? 89 - y : y;
    const uint8_t* p = thumb->Adr() + row * thumb->BPL();
    for (int x = 0; x < 160; ++x)
      for (int c = 0; c < 3; ++c) diff += std::abs(int(p[x * 3 + 2 - c]) - int(ref[(y * 160 + x) * 3 + c]));
  }
  // The reductions differ (scaled JPEG decoding and a box filter here), so
  // edges differ by some levels (about 11 on average here); a thumbnail
  // upside down differs by about 75.
  EXPECT_LT(double(diff) / (160 * 90 * 3), 14.0);
}

TEST(FileSelector, AsksTheChooserWithItsExtensions) {
  testenv::ScriptedChooser chooser;
  CFileSelector sel(&chooser);
  sel.m_Title = "Mix logo";
  sel.m_StartFolder = "/pictures";
  sel.SetFilter(".bmp|.jpg|.jpg|.png");
  EXPECT_EQ(sel.Extensions(), (std::vector<std::string>{".bmp", ".jpg", ".png"}));
  chooser.files = {{"/pictures/a.jpg", "/pictures/b.jpg"}};
  ASSERT_EQ(sel.DoModal(), plat::IDOK);
  EXPECT_EQ(sel.m_Result.front(), "/pictures/a.jpg");
  ASSERT_EQ(chooser.asked.size(), 1u);
  EXPECT_EQ(chooser.asked[0].title, "Mix logo");
  EXPECT_EQ(chooser.asked[0].folder, "/pictures");
  EXPECT_EQ(chooser.asked[0].filters, (std::vector<std::string>{"Files (*.bmp *.BMP *.jpg *.JPG *.png *.PNG)"}));
  EXPECT_EQ(sel.DoModal(), plat::IDCANCEL);  // nothing scripted: cancelled
  EXPECT_TRUE(sel.m_Result.empty());
  EXPECT_EQ(CFileSelector(nullptr).DoModal(), plat::IDCANCEL);

  CFullScreenView fs;
  EXPECT_EQ(fs.DoModal(), plat::IDOK);
}
