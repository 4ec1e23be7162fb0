// The pane's rotation and EXIF repair against jpegtran, ImageMagick and
// exiftool.
#include <gtest/gtest.h>

#include "editor/browse/FileListOps.h"
#include "editor/shell/ProgramSettings.h"
#include "tests/support/TestEnv.h"

namespace {

// Returns an empty string when the write fails, so a caller that passes the result on would work
// on an empty path.
std::string CopyTo(const std::string& from, const std::string& dir, const std::string& name) {
  const std::string to = dir + "/" + name;
  return testenv::WriteBytes(to, testenv::ReadBytes(from)) ? to : "";
}

// The decoded pixels as a PPM made by the oracle program.
std::vector<uint8_t> Pixels(const std::vector<std::string>& argv) {
  std::vector<uint8_t> out;
  EXPECT_EQ(testenv::RunTool(argv, &out), 0) << argv.back();
  return out;
}

// Puts a file list on one folder with every listed item selected, ready for an operation. The
// settings and the folder callback have to be in place before Refresh, and SelectAllItems needs
// the refreshed list. The list is declared ahead of ops because ops is built from it. The callback
// captures this, so an Ops must stay where it was constructed and not be copied.
struct Ops {
  CSelectionModel list;
  CProgramSettings settings;
  std::string folder;
  CFileListOps ops{list, {}};
  explicit Ops(std::string dir) : folder(std::move(dir)) {
    ops.Context().settings = &settings;
    ops.Context().currentFolder = [this] { return folder; };
    ops.Refresh();
    ops.SelectAllItems(true);
  }
};

// With -s3 exiftool prints the bare value, and the line end is stripped here. A tag that is absent
// prints nothing and so gives "". The exit code is not looked at, so a failed run can give "" as
// well.
std::string Tag(const std::string& path, const char* tag) {
  std::vector<uint8_t> out;
  testenv::RunTool({testenv::tools::kExiftool, "-s3", std::string("-") + tag, path}, &out);
  std::string s(out.begin(), out.end());
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

}  // namespace

TEST(RotateSelected, JpegLikeJpegtranAndPngDecodedAndTurned) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL(testenv::tools::kJpegtran, testenv::tools::kDjpeg, testenv::tools::kMagick);
  const std::string camera = testenv::CorpusDir() + "/jpeg/camera/exif-samples/Canon_40D.jpg";
  const std::string dir = testenv::TempFolder("rotate");
  const std::string jpg = CopyTo(camera, dir, "photo.jpg");
  const std::string png = dir + "/plain.png";
  ASSERT_EQ(testenv::RunTool({testenv::tools::kMagick, "-size", "37x21", "plasma:fractal", "-seed", "3", "-depth", "8", png}), 0);
  // The expected pixels have to be taken now, because RotateSelected changes the PNG in place.
  const std::vector<uint8_t> pngBefore = Pixels({testenv::tools::kMagick, png, "-rotate", "90", "-depth", "8", "ppm:-"});
  std::vector<uint8_t> reference;
  ASSERT_EQ(testenv::RunTool({testenv::tools::kJpegtran, "-rotate", "90", "-copy", "all", camera}, &reference), 0);
  // The reference sits in a folder of its own; in dir it would be listed, selected and rotated
  // too, and the count of 2 below would not hold.
  const std::string ref = CopyTo(camera, testenv::TempFolder("rotref"), "ref.jpg");
  testenv::WriteBytes(ref, reference);

  Ops o(dir);
  o.ops.RotateSelected(90);
  // Decoded pixels are compared, not file bytes, so differences in metadata or coding do not
  // matter.
  EXPECT_EQ(Pixels({testenv::tools::kDjpeg, "-pnm", jpg}), Pixels({testenv::tools::kDjpeg, "-pnm", ref}));
  EXPECT_EQ(Pixels({testenv::tools::kMagick, png, "-depth", "8", "ppm:-"}), pngBefore);
  EXPECT_EQ(o.list.Count(), 2) << "listed again";
}

TEST(RestoreExifThumbnails, OnlyJpgFilesGetANewThumbnail) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL(testenv::tools::kExiftool, testenv::tools::kIdentify);
  const std::string camera = testenv::CorpusDir() + "/jpeg/camera/exif-samples/Canon_40D.jpg";
  const std::string dir = testenv::TempFolder("exifrepair");
  const std::string jpg = CopyTo(camera, dir, "a.JPG");
  const std::string jpeg = CopyTo(camera, dir, "b.jpeg");
  for (const std::string& p : {jpg, jpeg})
    ASSERT_EQ(testenv::RunTool({testenv::tools::kExiftool, "-q", "-overwrite_original", "-ThumbnailImage=", p}), 0);
  // Shows that the old thumbnail is really gone, or the one found later could simply be the
  // camera's own.
  ASSERT_EQ(Tag(jpg, "ThumbnailLength"), "");
  Ops o(dir);
  o.ops.RestoreExifThumbnails();
  std::vector<uint8_t> thumb;
  ASSERT_EQ(testenv::RunTool({testenv::tools::kExiftool, "-b", "-ThumbnailImage", jpg}, &thumb), 0);
  ASSERT_FALSE(thumb.empty());
  const std::string thumbFile = testenv::TempFolder("exifthumb") + "/t.jpg";
  testenv::WriteBytes(thumbFile, thumb);
  std::vector<uint8_t> size;
  ASSERT_EQ(testenv::RunTool({testenv::tools::kIdentify, "-format", "%w %h", thumbFile}, &size), 0);
  int w = 0, h = 0;
  ASSERT_EQ(std::sscanf(std::string(size.begin(), size.end()).c_str(), "%d %d", &w, &h), 2);
  EXPECT_GT(w, h) << "a landscape photo's thumbnail";
  EXPECT_LE(w, 160);
  EXPECT_EQ(Tag(jpeg, "ThumbnailLength"), "") << "\".jpeg\" is not repaired";
}
