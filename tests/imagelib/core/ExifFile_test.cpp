// CExif with files: in-place rewrite, thumbnail, image information, side files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>

#include <cstdlib>

#include "imagelib/core/Jpeg.h"
#include "tests/imagelib/core/ExifTestSupport.h"

using namespace exiftest;

namespace {

std::string Corpus(const std::string& rel) { return testenv::CorpusDir() + "/jpeg/" + rel; }

// A path in the test's folder with no file there yet.
std::string Fresh(const std::string& name) {
  const std::string path = testenv::TempPath("exiffile/" + name);
  std::remove(path.c_str());
  return path;
}

std::string CopyOf(const std::string& src, const std::string& name) {
  const std::string dst = Fresh(name);
  EXPECT_TRUE(testenv::WriteBytes(dst, testenv::ReadBytes(src)));
  ::chmod(dst.c_str(), 0644);
  return dst;
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

// The bytes from the SOS segment on (found by walking the segments, as the
// EXIF thumbnail holds markers too): the compressed picture.
std::vector<uint8_t> ScanOf(const std::vector<uint8_t>& f) {
  const auto segs = testenv::JpegSegments(f);
  if (segs.empty() || segs.back().marker != 0xDA) return {};
  return std::vector<uint8_t>(f.begin() + std::ptrdiff_t(segs.back().payload - 4), f.end());
}

// A plain JPEG of the size (no EXIF), made by ImageMagick.
std::string MakeJpeg(const std::string& name, int w, int h) {
  const std::string path = Fresh(name);
  EXPECT_EQ(testenv::RunTool({testenv::tools::kMagick, "-size", std::to_string(w) + "x" + std::to_string(h),
                              "gradient:red-blue", "-quality", "80", path}),
            0);
  return path;
}

}  // namespace

TEST(ExifFile, ReadOfAnUnreadableFileKeepsTheObject) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick);
  CExif e;
  ASSERT_EQ(e.Read(Corpus("camera/exif-samples/Canon_40D.jpg").c_str()), 1);
  ASSERT_EQ(e.HasExif(), 1);
  const Dump before = DumpTables(e);
  const std::string text = Fresh("text.jpg");
  testenv::WriteBytes(text, {'n', 'o', 't', ' ', 'j', 'p', 'e', 'g'});
  for (const std::string& bad : {text, Fresh("missing.jpg")}) {
    EXPECT_EQ(e.Read(bad.c_str()), 0);
    EXPECT_EQ(e.HasExif(), 1);
    EXPECT_EQ(DumpTables(e), before);
  }
  EXPECT_EQ(e.Read(static_cast<const char*>(nullptr)), 0);
  // A JPEG without EXIF reads as no EXIF.
  const std::string plain = MakeJpeg("plain.jpg", 16, 16);
  EXPECT_EQ(e.Read(plain.c_str()), 1);
  EXPECT_EQ(e.HasExif(), 0);
}

// Write(path) changes only the EXIF segment; read-only files stay read-only.
TEST(ExifFile, WriteRewritesInPlace) {
  KALVERO_REQUIRE_CORPUS();
  for (const char* name : {"camera/exif-samples/Canon_DIGITAL_IXUS_400.jpg", "camera/exif-samples/Nikon_D70.jpg",
                           "exif-makers/exiftool/Olympus2.jpg"}) {
    SCOPED_TRACE(name);
    const std::string path = CopyOf(Corpus(name), "rewrite.jpg");
    const auto original = testenv::ReadBytes(path);
    CExif e;
    ASSERT_EQ(e.Read(path.c_str()), 1);
    ASSERT_EQ(e.HasExif(), 1);
    const char* artist = "Kalvero test";
    ASSERT_EQ(e.WriteTag(EXIF_IFD0, 315, artist, -1), 1);
    std::vector<uint8_t> expected;
    ASSERT_EQ(e.Write(expected), 1);
    ::chmod(path.c_str(), 0444);
    ASSERT_EQ(e.Write(path.c_str()), 1);
    EXPECT_EQ(ModeOf(path), 0444u);
    const auto now = testenv::ReadBytes(path);
    EXPECT_EQ(App1Of(now), expected);
    EXPECT_EQ(ScanOf(now), ScanOf(original));
    CExif back;
    ASSERT_EQ(back.Read(path.c_str()), 1);
    std::string text;
    ASSERT_EQ(back.ReadTag(EXIF_IFD0, 315, text), 1);
    EXPECT_EQ(text, artist);
  }
  // A failing rewrite leaves the file and gives the mode back.
  const std::string text = Fresh("notjpeg.jpg");
  testenv::WriteBytes(text, {'n', 'o', 'p', 'e'});
  ::chmod(text.c_str(), 0400);
  CExif e;
  ASSERT_EQ(e.Create(nullptr), 1);
  EXPECT_EQ(e.Write(text.c_str()), 0);
  EXPECT_EQ(ModeOf(text), 0400u);
  EXPECT_EQ(testenv::ReadBytes(text), (std::vector<uint8_t>{'n', 'o', 'p', 'e'}));
  // A block too big to write leaves the file as it was.
  const std::string path = CopyOf(Corpus("camera/exif-samples/Canon_40D.jpg"), "toobig.jpg");
  const auto before = testenv::ReadBytes(path);
  ASSERT_EQ(e.Read(path.c_str()), 1);
  std::vector<uint8_t> filler(70000, 1);
  ASSERT_EQ(e.WriteUndefinedTag(EXIF_IFD0, 700, filler.data(), int(filler.size())), 1);
  EXPECT_EQ(e.Write(path.c_str()), 0);
  EXPECT_EQ(testenv::ReadBytes(path), before);
}

// ReadThumb decodes the stored thumbnail as djpeg decodes exiftool's copy.
TEST(ExifFile, ReadThumbDecodesLikeDjpeg) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL(testenv::tools::kExiftool, testenv::tools::kDjpeg);
  for (const char* name : {"camera/exif-samples/Canon_40D.jpg", "camera/exif-samples/Nikon_D70.jpg",
                           "camera/exif-samples/Canon_DIGITAL_IXUS_400.jpg"}) {
    SCOPED_TRACE(name);
    CExif e;
    ASSERT_EQ(e.Read(Corpus(name).c_str()), 1);
    std::unique_ptr<CDib> thumb = e.ReadThumb();
    ASSERT_TRUE(thumb);
    std::vector<uint8_t> jpeg, ppm;
    testenv::RunTool({testenv::tools::kExiftool, "-b", "-ThumbnailImage", Corpus(name)}, &jpeg);
    const std::string tj = Fresh("thumb.jpg");
    testenv::WriteBytes(tj, jpeg);
    ASSERT_EQ(testenv::RunTool({testenv::tools::kDjpeg, "-pnm", tj}, &ppm), 0);
    testenv::Picture pic;
    ASSERT_TRUE(testenv::ParsePnm(ppm, &pic));
    ASSERT_EQ(pic.channels, 3);
    const int w = pic.width, h = pic.height;
    ASSERT_EQ(w, thumb->Width());
    ASSERT_EQ(h, thumb->Lines());
    ASSERT_EQ(thumb->Bits(), 24);
    const uint8_t* rgb = pic.pixels.data();
    int worst = 0;
    for (int y = 0; y < h; ++y) {
      const uint8_t* row = thumb->Adr() + size_t(thumb->BPL()) * size_t(h - 1 - y);  // bottom-up
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < 3; ++c)
          worst = std::max(worst, std::abs(int(row[3 * x + 2 - c]) - int(rgb[(size_t(y) * w + x) * 3 + c])));
    }
    EXPECT_LE(worst, 1);
  }
  CExif none;
  ASSERT_EQ(none.Create(nullptr), 1);
  EXPECT_FALSE(none.ReadThumb());
}

TEST(ExifFile, DecodeScaleAndBox) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick);
  struct Case { int w, h, scale; } cases[] = {
      {3000, 2000, 8}, {1280, 960, 8}, {1279, 960, 4}, {640, 480, 4}, {639, 480, 2}, {320, 240, 2},
      {319, 240, 1},   {2000, 3000, 8}, {960, 1280, 8}, {960, 1279, 4}, {480, 640, 4}, {240, 320, 2},
      {239, 320, 1},   {1000, 1000, 4}, {100, 100, 1}};
  for (const Case& c : cases) EXPECT_EQ(ExifTestAccess::DecodeScale(c.w, c.h), c.scale) << c.w << "x" << c.h;
  // Real files: the thumbnail fits the box, the dimensions are the file's.
  struct File { int w, h, tw, th; } files[] = {{1600, 1200, 160, 120}, {1200, 1600, 120, 160}, {200, 100, 160, 80}};
  for (const File& f : files) {
    SCOPED_TRACE(std::to_string(f.w) + "x" + std::to_string(f.h));
    const std::string path = MakeJpeg("update.jpg", f.w, f.h);
    ::chmod(path.c_str(), 0444);
    CExif e;
    ASSERT_EQ(e.Create(nullptr), 1);
    ASSERT_EQ(e.UpdateImageInfo(path.c_str(), nullptr, 75), 1);
    EXPECT_EQ(ModeOf(path), 0444u);
    CExif back;
    ASSERT_EQ(back.Read(path.c_str()), 1);
    ASSERT_EQ(back.HasExif(), 1);
    uint16_t w = 0, h = 0, compression = 0;
    EXPECT_EQ(back.ReadTag(EXIF_EXIF, 40962, w), 1);  // Create made them SHORT
    EXPECT_EQ(back.ReadTag(EXIF_EXIF, 40963, h), 1);
    EXPECT_EQ(back.ReadTag(EXIF_IFD1, 259, compression), 1);
    EXPECT_EQ(w, f.w);
    EXPECT_EQ(h, f.h);
    EXPECT_EQ(compression, 6);
    std::unique_ptr<CDib> thumb = back.ReadThumb();
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->Width(), f.tw);
    EXPECT_EQ(thumb->Lines(), f.th);
  }
}

TEST(ExifFile, UpdateImageInfoInMemory) {
  CDib image(400, 300, 24);
  image.Clear(0x00336699);
  image.m_DpiX = 300;
  image.m_DpiY = 150;
  CExif e;  // no dimension tags yet: they are made LONG
  const uint32_t zero = 0;
  ASSERT_EQ(e.WriteTag(EXIF_IFD0, 34665, &zero, 1), 1);
  const uint16_t shortHeight = 1;
  ASSERT_EQ(e.WriteTag(EXIF_EXIF, 40963, &shortHeight, 1), 1);  // a SHORT stays SHORT
  ASSERT_EQ(e.UpdateImageInfo(&image, nullptr, 90), 1);
  CExif back;
  back.Read(image.m_App1);
  ASSERT_EQ(back.HasExif(), 1);
  uint32_t w = 0;
  uint16_t h = 0;
  double dx = 0, dy = 0;
  EXPECT_EQ(back.ReadTag(EXIF_EXIF, 40962, w), 1);
  EXPECT_EQ(back.ReadTag(EXIF_EXIF, 40963, h), 1);
  EXPECT_EQ(w, 400u);
  EXPECT_EQ(h, 300);
  EXPECT_EQ(back.ReadTag(EXIF_IFD0, 282, dx), 1);
  EXPECT_EQ(back.ReadTag(EXIF_IFD0, 283, dy), 1);
  EXPECT_EQ(dx, 300);
  EXPECT_EQ(dy, 150);
  std::unique_ptr<CDib> thumb = back.ReadThumb();
  ASSERT_TRUE(thumb);
  EXPECT_EQ(thumb->Width(), 160);
  EXPECT_EQ(thumb->Lines(), 120);
  // A given thumbnail is used as it is; a failure keeps m_App1.
  CDib given(32, 24, 24);
  ASSERT_EQ(e.UpdateImageInfo(&image, &given, 90), 1);
  back.Read(image.m_App1);
  ASSERT_TRUE(back.ReadThumb());
  EXPECT_EQ(back.ReadThumb()->Width(), 32);
  const std::vector<uint8_t> kept = image.m_App1;
  CExif empty;  // no Exif pointer: Write fails
  EXPECT_EQ(empty.UpdateImageInfo(&image, &given, 90), 0);
  EXPECT_EQ(image.m_App1, kept);
}

TEST(ExifFile, SideFiles) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL(testenv::tools::kExiftool);
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick);
  struct Name { const char* path; const char* side; } names[] = {
      {"a/b.jpg", "a/b_exif.bin"}, {"a.b/c", "a.b/c_exif.bin"}, {"x.tar.jpg", "x.tar_exif.bin"}, {"noext", "noext_exif.bin"}};
  for (const Name& n : names) EXPECT_EQ(ExifTestAccess::SideFileName(n.path), n.side);
  EXPECT_EQ(ExifTestAccess::SideFileName(std::string(251, 'a').c_str()), "");
  EXPECT_EQ(ExifTestAccess::SideFileName(std::string(250, 'a').c_str()), std::string(250, 'a') + "_exif.bin");

  // Export: exactly the payload, which for a file we wrote is its APP1.
  const std::string src = CopyOf(Corpus("camera/exif-samples/Nikon_D70.jpg"), "export.jpg");
  CExif e;
  ASSERT_EQ(e.Read(src.c_str()), 1);
  ASSERT_EQ(e.Write(src.c_str()), 1);
  ASSERT_EQ(e.Export(src.c_str()), 1);
  const std::string side = src.substr(0, src.size() - 4) + "_exif.bin";
  const auto payload = testenv::ReadBytes(side);
  EXPECT_EQ(payload, App1Of(testenv::ReadBytes(src)));
  std::vector<uint8_t> tiff;  // exiftool gives the TIFF part, without "Exif\0\0"
  testenv::RunTool({testenv::tools::kExiftool, "-b", "-EXIF", src}, &tiff);
  ASSERT_GT(payload.size(), 6u);
  EXPECT_EQ(std::vector<uint8_t>(payload.begin() + 6, payload.end()), tiff);
  // Import into a JPEG of another size: its own dimensions and a new thumbnail.
  const std::string target = MakeJpeg("import.jpg", 300, 200);
  const std::string targetSide = target.substr(0, target.size() - 4) + "_exif.bin";
  ASSERT_TRUE(testenv::WriteBytes(targetSide, payload));
  CExif imp;
  ASSERT_EQ(imp.Import(target.c_str()), 1);
  CExif back;
  ASSERT_EQ(back.Read(target.c_str()), 1);
  ASSERT_EQ(back.HasExif(), 1);
  std::string model;
  EXPECT_EQ(back.ReadTag(EXIF_IFD0, 272, model), 1);
  EXPECT_EQ(model, "NIKON D70");
  uint32_t w = 0, h = 0;
  uint16_t w16 = 0, h16 = 0;
  EXPECT_TRUE(back.ReadTag(EXIF_EXIF, 40962, w) || (back.ReadTag(EXIF_EXIF, 40962, w16) && (w = w16)));
  EXPECT_TRUE(back.ReadTag(EXIF_EXIF, 40963, h) || (back.ReadTag(EXIF_EXIF, 40963, h16) && (h = h16)));
  EXPECT_EQ(w, 300u);
  EXPECT_EQ(h, 200u);
  ASSERT_TRUE(back.ReadThumb());
  EXPECT_EQ(back.ReadThumb()->Width(), 160);
  // No side file, no EXIF: failures without a side file made.
  const std::string plain = MakeJpeg("plain2.jpg", 16, 16);
  EXPECT_EQ(imp.Import(plain.c_str()), 0);
  EXPECT_EQ(imp.Export(plain.c_str()), 0);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(plain.substr(0, plain.size() - 4) + "_exif.bin")));
}

namespace {

// exiv2's listing of the file, its warnings and errors included.
std::string Exiv2Listing(const std::string& path) {
  std::vector<uint8_t> out;
  testenv::RunTool({"sh", "-c", "exiv2 -pt \"$0\" 2>&1", path}, &out);
  return std::string(out.begin(), out.end());
}

// The thumbnail exiv2 extracts ("<name>-thumb.tif" or ".jpg" beside the
// file) as RGB pixels by ImageMagick; empty when there is none.
std::vector<uint8_t> Exiv2Thumbnail(const std::string& path) {
  const std::string stem = path.substr(0, path.rfind('.')) + "-thumb";
  for (const char* ext : {".tif", ".jpg"}) std::remove((stem + ext).c_str());
  testenv::RunTool({"exiv2", "-f", "-et", path});
  for (const char* ext : {".tif", ".jpg"}) {
    if (!QFile::exists(QString::fromStdString(stem + ext))) continue;
    std::vector<uint8_t> rgb;
    testenv::RunTool({testenv::tools::kMagick, stem + ext, "-depth", "8", "rgb:-"}, &rgb);
    return rgb;
  }
  return {};
}

}  // namespace

// The uncompressed thumbnail of a Kodak DC210: a rewrite carries its strips
// (StripOffsets pointing at them), and a new JPEG thumbnail replaces it with
// one consistent IFD1. exiv2 warns of neither and reads both thumbnails.
TEST(ExifFile, UncompressedThumbnailCarriedOrReplaced) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL("exiv2");
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick);
  const std::string source = Corpus("camera/exiv2/exiv2-kodak-dc210.jpg");
  const std::vector<uint8_t> strips = Exiv2Thumbnail(CopyOf(source, "dc210-source.jpg"));
  ASSERT_EQ(strips.size(), 96u * 72 * 3);

  const std::string rewritten = CopyOf(source, "dc210-rewritten.jpg");
  CExif e;
  ASSERT_EQ(e.Read(rewritten.c_str()), 1);
  ASSERT_EQ(e.WriteTag(EXIF_IFD0, 315, "Kalvero test", -1), 1);
  ASSERT_EQ(e.Write(rewritten.c_str()), 1);
  std::string listing = Exiv2Listing(rewritten);
  EXPECT_EQ(listing.find("Warning"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("Error"), std::string::npos) << listing;
  EXPECT_EQ(Exiv2Thumbnail(rewritten), strips);

  const std::string replaced = CopyOf(source, "dc210-replaced.jpg");
  CDib image(replaced.c_str());
  ASSERT_TRUE(image.Adr());
  CExif fresh;
  ASSERT_EQ(fresh.Read(image.m_App1), 1);
  ASSERT_EQ(fresh.UpdateImageInfo(&image, nullptr, 75), 1);
  ASSERT_TRUE(image.SaveFile(replaced.c_str(), 0, 90));
  listing = Exiv2Listing(replaced);
  EXPECT_EQ(listing.find("Warning"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("Error"), std::string::npos) << listing;
  for (const char* gone : {"StripOffsets", "StripByteCounts", "RowsPerStrip", "Thumbnail.ImageWidth"})
    EXPECT_EQ(listing.find(gone), std::string::npos) << gone << "\n" << listing;
  EXPECT_NE(listing.find("Exif.Thumbnail.JPEGInterchangeFormat "), std::string::npos) << listing;
  CExif back;
  ASSERT_EQ(back.Read(replaced.c_str()), 1);
  const std::unique_ptr<CDib> thumb = back.ReadThumb();
  ASSERT_TRUE(thumb);
  EXPECT_EQ(thumb->Width(), 160);
  EXPECT_EQ(Exiv2Thumbnail(replaced).size(), size_t(thumb->Width()) * size_t(thumb->Lines()) * 3);
}
