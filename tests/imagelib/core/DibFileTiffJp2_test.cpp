// The TIFF and JPEG 2000 routes of CDib's load/save dispatch.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "imagelib/core/Dib.h"
#include "tests/support/TestEnv.h"

namespace {

CDib Picture(int w, int h) {
  CDib d(w, h, 24);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = d.Adr() + y * d.BPL() + 3 * x;
      p[0] = uint8_t(9 * x), p[1] = uint8_t(7 * y), p[2] = uint8_t(x + y);
    }
  return d;
}

std::string Temp(const std::string& name) { return testenv::TempPath("dispatch_" + name); }

}  // namespace

TEST(DibFileTiffJp2, TiffRoundTripKeepsPixelsAndResolution) {
  CDib src = Picture(9, 5);
  src.m_DpiX = 300;
  src.m_DpiY = 200;
  src.m_App1 = {1, 2, 3};
  ASSERT_EQ(src.SaveFile(Temp("a.TIFF").c_str()), 1);
  EXPECT_EQ(CDib::Identify(Temp("a.TIFF").c_str()), FT_TIFF);
  int w = 0, h = 0;
  ASSERT_EQ(CDib::GetSize(Temp("a.TIFF").c_str(), w, h), 1);
  EXPECT_EQ(w, 9);
  EXPECT_EQ(h, 5);
  CDib back;
  ASSERT_EQ(back.LoadFile(Temp("a.TIFF").c_str()), 1);
  EXPECT_EQ(back.Bits(), 24);
  EXPECT_EQ(back.m_DpiX, 300);
  EXPECT_EQ(back.m_DpiY, 200);
  EXPECT_TRUE(back.m_App1.empty());
  for (int y = 0; y < 5; ++y) EXPECT_EQ(std::memcmp(back.Adr() + y * back.BPL(), src.Adr() + y * src.BPL(), 27), 0);

  CDib grey;
  grey.CreateGray(4, 4);
  EXPECT_EQ(grey.SaveFile(Temp("grey.tif").c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(Temp("grey.tif")));
}

TEST(DibFileTiffJp2, TiffIsFoundByContentJpeg2000ByExtension) {
  KALVERO_REQUIRE_CORPUS();
  const std::string be = Temp("bigendian.dat");
  std::filesystem::copy_file(testenv::CorpusDir() + "/tiff/misc/pillow/16bit.MM.deflate.tif", be,
                             std::filesystem::copy_options::overwrite_existing);
  EXPECT_EQ(CDib::Identify(be.c_str()), FT_TIFF);
  CDib d;
  ASSERT_EQ(d.LoadFile(be.c_str()), 1);
  EXPECT_EQ(d.Width(), 64);

  const std::string jp2 = testenv::CorpusDir() + "/jp2/misc/exiv2/Reagan.jp2";
  int w = 0, h = 0;
  ASSERT_EQ(CDib::GetSize(jp2.c_str(), w, h), 1);
  EXPECT_EQ(w, 200);
  EXPECT_EQ(h, 130);
  ASSERT_EQ(d.LoadFile(jp2.c_str()), 1);
  EXPECT_EQ(d.Width(), 200);
  EXPECT_EQ(d.Lines(), 130);
  const std::string renamed = Temp("reagan.bin");
  std::filesystem::copy_file(jp2, renamed, std::filesystem::copy_options::overwrite_existing);
  EXPECT_EQ(CDib::Identify(renamed.c_str()), FT_NONE);
  EXPECT_EQ(d.LoadFile(renamed.c_str()), 0);
  EXPECT_EQ(d.m_hBitmap, nullptr);
}

TEST(DibFileTiffJp2, Jpeg2000KeepsOnlyThePixels) {
  CDib src = Picture(20, 12);
  src.m_DpiX = src.m_DpiY = 72;
  ASSERT_EQ(src.SaveFile(Temp("p.jp2").c_str(), 0, 100), 1);
  CDib back;
  ASSERT_EQ(back.LoadFile(Temp("p.jp2").c_str()), 1);
  EXPECT_EQ(back.m_DpiX, 0);
  for (int y = 0; y < 12; ++y) EXPECT_EQ(std::memcmp(back.Adr() + y * back.BPL(), src.Adr() + y * src.BPL(), 60), 0);
}
