#include <gtest/gtest.h>

#include <cstring>

#include "imagelib/core/Dib.h"
#include "tests/imagelib/core/CodecTestSupport.h"

using codectest::Corpus;

namespace {

uint32_t Le32(const std::vector<uint8_t>& b, size_t o) {
  return uint32_t(b[o]) | (uint32_t(b[o + 1]) << 8) | (uint32_t(b[o + 2]) << 16) | (uint32_t(b[o + 3]) << 24);
}

}  // namespace

TEST(DibFile, ContentBeatsExtension) {
  const std::string dir = testenv::TempDir();
  CDib dib;
  codectest::FillPattern(dib, 24, 16);
  dib.m_DpiX = dib.m_DpiY = 150;
  ASSERT_EQ(dib.SaveFile((dir + "/a.png").c_str()), 1);
  // A PNG named .jpg: identified and loaded as PNG.
  testenv::WriteBytes(dir + "/png.jpg", testenv::ReadBytes(dir + "/a.png"));
  EXPECT_EQ(CDib::Identify((dir + "/png.jpg").c_str()), FT_PNG);
  CDib loaded;
  ASSERT_EQ(loaded.LoadFile((dir + "/png.jpg").c_str()), 1);
  EXPECT_TRUE(codectest::FromDib(loaded).pixels == codectest::FromDib(dib).pixels);
  EXPECT_EQ(loaded.m_DpiX, 150);
  // Saving to that name writes JPEG, whatever the image came from.
  ASSERT_EQ(loaded.SaveFile((dir + "/png.jpg").c_str(), 0, 90), 1);
  EXPECT_EQ(CDib::IdentifyContent((dir + "/png.jpg").c_str()), FT_JPEG);
  int w = 0, h = 0;
  ASSERT_EQ(CDib::GetSize((dir + "/png.jpg").c_str(), w, h), 1);
  EXPECT_EQ(w, 24);
  EXPECT_EQ(h, 16);
  ASSERT_EQ(CDib::GetSize((dir + "/a.png").c_str(), w, h), 1);
  EXPECT_EQ(w, 24);
  EXPECT_EQ(h, 16);

  // A JPEG named .bmp loads as JPEG.
  testenv::WriteBytes(dir + "/jpeg.bmp", testenv::ReadBytes(dir + "/png.jpg"));
  ASSERT_EQ(loaded.LoadFile((dir + "/jpeg.bmp").c_str()), 1);
  EXPECT_EQ(loaded.Width(), 24);

  // A file of 7 bytes that begins "BM" goes by its extension.
  testenv::WriteBytes(dir + "/short.png", {'B', 'M', 0, 0, 0, 0, 0});
  EXPECT_EQ(CDib::Identify((dir + "/short.png").c_str()), FT_PNG);
  EXPECT_EQ(loaded.LoadFile((dir + "/short.png").c_str()), 0);
  EXPECT_EQ(loaded.m_hBitmap, nullptr);
}

TEST(DibFile, SaveRoutesByExtension) {
  const std::string dir = testenv::TempDir();
  CDib dib;
  codectest::FillPattern(dib, 10, 6);
  // Unknown extension: plain BMP.
  ASSERT_EQ(dib.SaveFile((dir + "/pic.xyz").c_str(), 0, 90), 1);
  const std::vector<uint8_t> b = testenv::ReadBytes(dir + "/pic.xyz");
  ASSERT_GE(b.size(), 54u);
  EXPECT_EQ(b[0], 'B');
  EXPECT_EQ(b[1], 'M');
  EXPECT_EQ(Le32(b, 30), 0u);  // compression

  // 8-bit images: refused as PNG, accepted as JPEG.
  CDib grey;
  ASSERT_EQ(grey.CreateGray(12, 12), 1);
  EXPECT_EQ(grey.SaveFile((dir + "/grey.png").c_str()), 0);
  EXPECT_TRUE(testenv::ReadBytes(dir + "/grey.png").empty());
  ASSERT_EQ(grey.SaveFile((dir + "/grey.jpg").c_str(), 0, 80), 1);
  CDib back;
  ASSERT_EQ(back.LoadFile((dir + "/grey.jpg").c_str()), 1);
  EXPECT_EQ(back.Width(), 12);

  // TIFF and JPEG 2000 by extension; an empty image saves nothing.
  EXPECT_EQ(dib.SaveFile((dir + "/pic.tif").c_str()), 1);
  EXPECT_EQ(dib.SaveFile((dir + "/pic.jp2").c_str()), 1);
  CDib empty;
  EXPECT_EQ(empty.SaveFile((dir + "/empty.jpg").c_str()), 0);

  // GetSize of a missing path leaves its outputs alone.
  int w = -5, h = -5;
  EXPECT_EQ(CDib::GetSize((dir + "/missing.jpg").c_str(), w, h), 0);
  EXPECT_EQ(w, -5);
  EXPECT_EQ(h, -5);
}

TEST(DibFile, JpegRoundTripKeepsMetadata) {
  KALVERO_REQUIRE_CORPUS();
  const std::string dir = testenv::TempDir();
  CDib dib;
  ASSERT_EQ(dib.LoadFile(Corpus("jpeg/iptc/exif-samples/BlueSquare.jpg").c_str()), 1);
  ASSERT_FALSE(dib.m_App1.empty());
  ASSERT_FALSE(dib.m_App13.empty());
  dib.m_JpegSubsample = 0;
  ASSERT_EQ(dib.SaveFile((dir + "/blue.jpg").c_str(), 0, 97), 1);
  CDib back;
  ASSERT_EQ(back.LoadFile((dir + "/blue.jpg").c_str()), 1);
  EXPECT_EQ(back.m_App1, dib.m_App1);
  EXPECT_EQ(back.m_App13, dib.m_App13);
  EXPECT_EQ(back.m_DpiX, dib.m_DpiX);
  EXPECT_EQ(back.m_DpiY, dib.m_DpiY);
  EXPECT_EQ(back.m_JpegSubsample, 1);  // loading never changes it
  EXPECT_LE(codectest::MaxDiff(codectest::FromDib(back), codectest::FromDib(dib)), 24);
}

TEST(DibFile, BmpWithJpegAndPngPayloads) {
  const std::string dir = testenv::TempDir();
  CDib dib;
  codectest::FillPattern(dib, 40, 20);
  dib.m_DpiX = dib.m_DpiY = 72;
  for (uint32_t comp : {4u, 5u}) {
    SCOPED_TRACE(comp);
    const std::string f = dir + "/payload" + std::to_string(comp) + ".bmp";
    ASSERT_EQ(dib.SaveFile(f.c_str(), comp, 90), 1);
    const std::vector<uint8_t> b = testenv::ReadBytes(f);
    ASSERT_GT(b.size(), 60u);
    EXPECT_EQ(Le32(b, 30), comp);
    EXPECT_EQ(Le32(b, 34), b.size() - 54);  // image size = payload bytes
    EXPECT_EQ(Le32(b, 10), 54u);
    if (comp == 4) {
      EXPECT_EQ(b[54], 0xFF);
      EXPECT_EQ(b[55], 0xD8);
    } else {
      EXPECT_EQ(b[55], 'P');
    }
    CDib back;
    ASSERT_EQ(back.LoadFile(f.c_str()), 1);
    EXPECT_EQ(back.Width(), 40);
    EXPECT_EQ(back.Lines(), 20);
    EXPECT_EQ(back.m_DpiX, 72);  // from the BMP header
    EXPECT_LE(codectest::MaxDiff(codectest::FromDib(back), codectest::FromDib(dib)), comp == 5 ? 0 : 64);
  }
  CDib grey;
  grey.CreateGray(8, 8);
  EXPECT_EQ(grey.SaveFile((dir + "/grey.bmp").c_str(), 4, 90), 0);
}
