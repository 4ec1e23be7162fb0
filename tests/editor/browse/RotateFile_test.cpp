/*
 * Checks the two functions that turn an image file in place, RotateJpegLossless and
 * RotateImageFile, which return 1 when the file was turned and 0 when not. The JPEG tests make or
 * copy a picture, turn it and compare its DCT coefficients with those of jpegtran's turn of the
 * untouched source, then look at its EXIF data, mode, times and folder. The failure tests demand
 * the same bytes as before and no stray file. The PNG tests check size, resolution, corner colour
 * and date, since a turn by a free angle has no lossless counterpart to compare with.
 */
#include "editor/browse/RotateFile.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <utility>

#include "editor/shell/ProgramSettings.h"
#include "editor/shell/StatusProgress.h"
#include "imagelib/core/Dib.h"
#include "imagelib/core/Jpeg.h"
#include "platform/SectionStore.h"
#include "tests/editor/shell/ShellImageFixtures.h"
#include "tests/support/JpegCoefficients.h"
#include "tests/support/TestEnv.h"

using shelltest::MakeImage;
using shelltest::ReadTagText;
using shelltest::Tag;
using shelltest::FreshPath;

// Every test here makes its files with ImageMagick and exiftool and checks
// them with jpegtran, exiftool or identify.
#define REQUIRE_ORACLES()                                                                     \
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick, testenv::tools::kExiftool, testenv::tools::kJpegtran, \
                       testenv::tools::kIdentify)

namespace {

// The "." and ".." entries stay in, so expected sets must name them. A folder that can't be opened
// gives an empty set, which then matches none of those.
std::set<std::string> Listing(const std::string& dir) {
  std::set<std::string> names;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d)) names.insert(e->d_name);
    ::closedir(d);
  }
  return names;
}

// A path without a slash comes back whole, because rfind then gives npos.
std::string Folder(const std::string& path) { return path.substr(0, path.rfind('/')); }

// Gives "" when the copy can't be written. Tests compare the whole listing of the copy's folder,
// so the copy must have that folder to itself.
std::string Copy(const std::string& from, const std::string& name) {
  const std::string to = FreshPath(name);
  return testenv::WriteBytes(to, testenv::ReadBytes(from)) ? to : "";
}

// A failed read is recorded as a test failure here, so two unreadable files that compare equal
// still can't pass.
codectest::Coefficients CoefficientsOf(const std::string& path) {
  codectest::Coefficients c;
  EXPECT_TRUE(codectest::ReadCoefficients(path, &c)) << path;
  return c;
}

// jpegtran's turn of the file, for comparison.
codectest::Coefficients JpegtranTurn(const std::string& path, int angle) {
  // No output file is named, so jpegtran writes the turned JPEG to its standard output, which
  // lands in out.
  std::vector<uint8_t> out;
  EXPECT_EQ(testenv::RunTool({testenv::tools::kJpegtran, "-copy", "all", "-rotate", std::to_string(angle), path}, &out), 0);
  const std::string ref = FreshPath("ref.jpg");
  testenv::WriteBytes(ref, out);
  return CoefficientsOf(ref);
}

// A 4:2:0 JPEG with EXIF, orientation 6 and a thumbnail, not block-aligned.
std::string Fixture420(const std::string& name, const char* size = "100x75") {
  // With 2x2 sampling a coded unit covers 16x16 pixels: 100 = 6 * 16 + 4 and 75 = 4 * 16 + 11, so
  // the right and bottom edges hold partial units, the hard case for a lossless turn.
  const std::string path = FreshPath(name);
  if (!MakeImage({"-size", size, "plasma:fractal", "-seed", "7", "-sampling-factor", "2x2", "-quality", "90"},
                 path))
    return "";
  // The "#" makes exiftool take 6 as the stored number rather than as a description.
  if (!Tag(path, {"-Orientation#=6", "-DateTimeOriginal=2003:07:14 09:05:00"})) return "";
  return path;
}

// Runs a command, returning false when it can't be run (no privileges).
bool RunOk(const std::vector<std::string>& argv) { return testenv::RunTool(argv) == 0; }

// A tmpfs of the given size mounted at a fresh folder for the test's life.
struct SmallDisk {
  std::string dir;
  // Stays false when the mount is refused; the test must look at it before using dir, which would
  // otherwise be a plain folder on the normal disk.
  bool mounted = false;
  explicit SmallDisk(const std::string& size) {
    dir = Folder(FreshPath("x"));
    mounted = RunOk({"mount", "-t", "tmpfs", "-o", "size=" + size, "tmpfs", dir});
  }
  // Unmounts only what was mounted. It also runs when an ASSERT leaves the test early, so no mount
  // outlives a failed pass.
  ~SmallDisk() {
    if (mounted) RunOk({"umount", dir});
  }
};

// The original must be the source before the turn, because jpegtran turns it afresh here.
// Coefficients are compared instead of pixels, so a decode and re-encode would show even where the
// picture looks alike. An ASSERT ends only this helper; the calling test goes on.
void ExpectRotatedJpeg(const std::string& path, const std::string& original, int angle) {
  SCOPED_TRACE(path + " by " + std::to_string(angle));
  ASSERT_EQ(CoefficientsOf(path), JpegtranTurn(original, angle));
  int w = 0, h = 0;
  ASSERT_TRUE(CJpeg().GetSize(path.c_str(), w, h));
  EXPECT_EQ(ReadTagText(path, "ExifIFD:ExifImageWidth"), std::to_string(w));
  EXPECT_EQ(ReadTagText(path, "ExifIFD:ExifImageHeight"), std::to_string(h));
  // A source without an orientation tag needn't get one. Where it had one, it must be 1 (upright),
  // or viewers would turn the already turned picture again.
  if (!ReadTagText(original, "IFD0:Orientation").empty()) {
    EXPECT_EQ(ReadTagText(path, "IFD0:Orientation"), "1");
  }
  std::vector<uint8_t> thumb;
  ASSERT_EQ(testenv::RunTool({testenv::tools::kExiftool, "-b", "-ThumbnailImage", path}, &thumb), 0);
  ASSERT_FALSE(thumb.empty());
  const std::string thumbFile = FreshPath("thumb.jpg");
  testenv::WriteBytes(thumbFile, thumb);
  int tw = 0, th = 0;
  ASSERT_TRUE(CJpeg().GetSize(thumbFile.c_str(), tw, th));
  // The thumbnail must lie the same way as the picture: 100x75 turned by 90 is 75x100, so a
  // thumbnail still wider than high means it wasn't turned along.
  EXPECT_EQ(tw > th, w > h) << tw << "x" << th;
}

}  // namespace

TEST(RotateJpegLossless, MatchesJpegtranAndRefreshesExif) {
  REQUIRE_ORACLES();
  std::vector<std::string> sources{Fixture420("made.jpg")};
  if (!testenv::CorpusDir().empty()) {
    const std::string cam = testenv::CorpusDir() + "/jpeg/camera/exif-samples/";
    for (const char* f : {"Canon_40D.jpg", "Nikon_D70.jpg", "Olympus_C8080WZ.jpg"}) sources.push_back(cam + f);
  }
  for (const std::string& src : sources) {
    ASSERT_FALSE(src.empty());
    // Each angle comes with a different octal mode, so a replacement file that merely took default
    // permissions would fail on at least one of them.
    for (const auto& [angle, mode] : {std::pair{90, 0600}, {180, 0664}, {270, 0640}}) {
      const std::string path = Copy(src, "turn.jpg");
      ASSERT_EQ(::chmod(path.c_str(), mode_t(mode)), 0);
      StatusProgress progress(nullptr);
      // One turn has to fill both steps of this total, so the display ends at 100.
      progress.SetTotal(2);
      ASSERT_EQ(RotateJpegLossless(path.c_str(), angle, &progress, CProgramSettings(), nullptr), 1) << src;
      EXPECT_EQ(progress.Shown(), 100);
      // The exact listing proves that no temporary file is left beside the picture.
      EXPECT_EQ(Listing(Folder(path)), (std::set<std::string>{".", "..", "turn.jpg"}));
      // The turned file keeps who may read and write it.
      struct stat st {};
      ASSERT_EQ(::stat(path.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, mode_t(mode)) << angle;
      ExpectRotatedJpeg(path, src, angle);
    }
  }
}

TEST(RotateJpegLossless, FourQuarterTurnsGiveTheOriginal) {
  REQUIRE_ORACLES();
  // 128x96 is 8 by 6 whole units of 16 pixels, and 96x128 after a quarter turn is whole too.
  // Without partial edge units, four turns can restore each coefficient exactly.
  const std::string src = Fixture420("aligned.jpg", "128x96");
  ASSERT_FALSE(src.empty());
  const std::string path = Copy(src, "aligned.jpg");
  for (int i = 0; i < 4; ++i) ASSERT_EQ(RotateJpegLossless(path.c_str(), 90, nullptr, CProgramSettings(), nullptr), 1);
  EXPECT_EQ(CoefficientsOf(path), CoefficientsOf(src));
}

TEST(RotateJpegLossless, KeepsTheFileTimesOnlyWhenAsked) {
  REQUIRE_ORACLES();
  const std::string src = Fixture420("dated.jpg", "64x48");
  ASSERT_FALSE(src.empty());
  for (const int keep : {1, 0}) {
    const std::string path = Copy(src, "dated.jpg");
    // "@" gives seconds since the epoch, a time far enough back that a fresh write can't match it
    // by chance.
    ASSERT_TRUE(RunOk({"touch", "-m", "-d", "@1234567890", path}));
    CProgramSettings settings;
    settings.KeepFileDate = keep;
    ASSERT_EQ(RotateJpegLossless(path.c_str(), 90, nullptr, settings, nullptr), 1);
    int w = 0, h = 0;
    ASSERT_TRUE(CJpeg().GetSize(path.c_str(), w, h));
    // 64x48 has become 48 wide, so the file was really rewritten and a kept date isn't just the
    // sign of an untouched file.
    EXPECT_EQ(w, 48);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime == 1234567890, keep == 1) << keep;
  }
}

TEST(RotateJpegLossless, WithoutExifNoneIsAdded) {
  REQUIRE_ORACLES();
  const std::string path = FreshPath("plain.jpg");
  ASSERT_TRUE(MakeImage({"-size", "40x24", "gradient:", "-strip"}, path));
  ASSERT_EQ(RotateJpegLossless(path.c_str(), 270, nullptr, CProgramSettings(), nullptr), 1);
  // An empty m_App1 after a successful GetMarkers means that the turn made no EXIF segment of its
  // own.
  CJpeg markers;
  ASSERT_TRUE(markers.GetMarkers(path.c_str()));
  EXPECT_TRUE(markers.m_App1.empty());
  int w = 0, h = 0;
  ASSERT_TRUE(CJpeg().GetSize(path.c_str(), w, h));
  EXPECT_EQ(w, 24);
  EXPECT_EQ(h, 40);
}

TEST(RotateJpegLossless, FailuresLeaveFileAndFolderAsTheyWere) {
  REQUIRE_ORACLES();
  const std::string src = Fixture420("keep.jpg");
  ASSERT_FALSE(src.empty());
  // Another angle, a damaged file, a missing one.
  const std::string path = Copy(src, "keep.jpg");
  const auto before = testenv::ReadBytes(path);
  StatusProgress progress(nullptr);
  progress.SetTotal(2);
  // Only quarter turns can be done on the coefficients, so 45 is refused.
  EXPECT_EQ(RotateJpegLossless(path.c_str(), 45, &progress, CProgramSettings(), nullptr), 0);
  const std::string broken = Folder(path) + "/broken.jpg";
  // Keeps the first 300 bytes, which needs a source at least that long; the file starts like a
  // JPEG but breaks off.
  std::vector<uint8_t> cut(before.begin(), before.begin() + 300);
  ASSERT_TRUE(testenv::WriteBytes(broken, cut));
  EXPECT_EQ(RotateJpegLossless(broken.c_str(), 90, &progress, CProgramSettings(), nullptr), 0);
  EXPECT_EQ(RotateJpegLossless((Folder(path) + "/missing.jpg").c_str(), 90, &progress, CProgramSettings(), nullptr), 0);
  // The three failures share one progress, and none may have moved it.
  EXPECT_EQ(progress.Shown(), 0);
  EXPECT_EQ(testenv::ReadBytes(path), before);
  EXPECT_EQ(testenv::ReadBytes(broken), cut);
  EXPECT_EQ(Listing(Folder(path)), (std::set<std::string>{".", "..", "keep.jpg", "broken.jpg"}));
  // A file already named like the old fixed temporary is left alone.
  const std::string jpr = Folder(path) + "/keep.jpr";
  ASSERT_TRUE(testenv::WriteBytes(jpr, {'k', 'e', 'e', 'p'}));
  EXPECT_EQ(RotateJpegLossless(path.c_str(), 90, nullptr, CProgramSettings(), nullptr), 1);
  EXPECT_EQ(testenv::ReadBytes(jpr), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
}

TEST(RotateJpegLossless, ReadOnlyOrFullDiskKeepsTheOriginal) {
  REQUIRE_ORACLES();
  const std::string src = Fixture420("disk.jpg", "640x480");
  ASSERT_FALSE(src.empty());
  std::vector<uint8_t> sum;
  ASSERT_EQ(testenv::RunTool({"sha256sum", src}, &sum), 0);
  // sha256sum prints 64 hex digits and then the path. Only the digits are kept, since the two
  // paths differ.
  const std::string hash(sum.begin(), sum.begin() + 64);
  // Sets the size of the disk below. For 10000 bytes, 10000 / 4096 + 2 gives 4 pages; the file
  // takes 3, and the one left can't hold a turned copy beside it.
  const size_t bytes = testenv::ReadBytes(src).size();

  // The disk is declared inside the loop, so each pass gets a new one and the read-only mount is
  // gone before the full-disk pass.
  for (bool readOnly : {true, false}) {
    SCOPED_TRACE(readOnly ? "read-only folder" : "full disk");
    // Room for the file and a few kilobytes (tmpfs counts whole pages).
    SmallDisk disk(std::to_string((bytes / 4096 + 2) * 4096));
    if (!disk.mounted) KALVERO_SKIP(testenv::SkipKind::kSystem) << "can't mount a tmpfs";
    const std::string path = disk.dir + "/disk.jpg";
    ASSERT_TRUE(testenv::WriteBytes(path, testenv::ReadBytes(src)));
    if (readOnly) {
      // Remounted only now, because the picture had to be written first.
      ASSERT_TRUE(RunOk({"mount", "-o", "remount,ro", disk.dir}));
    }
    EXPECT_EQ(RotateJpegLossless(path.c_str(), 90, nullptr, CProgramSettings(), nullptr), 0);
    std::vector<uint8_t> after;
    ASSERT_EQ(testenv::RunTool({"sha256sum", path}, &after), 0);
    EXPECT_EQ(std::string(after.begin(), after.begin() + 64), hash);
    EXPECT_EQ(Listing(disk.dir), (std::set<std::string>{".", "..", "disk.jpg"}));
  }
}

TEST(RotateImageFile, SmoothTurnOfAPngKeepsResolutionAndDate) {
  REQUIRE_ORACLES();
  const std::string path = FreshPath("turn.png");
  // Unequal resolutions make swapped axes visible, and the single dark colour makes filled-in
  // corners stand out from the picture.
  ASSERT_TRUE(MakeImage({"-size", "80x60", "xc:#204080", "-units", "PixelsPerInch", "-density", "300x150"}, path));
  ASSERT_TRUE(RunOk({"touch", "-m", "-d", "@1234567890", path}));
  CProgramSettings settings;
  settings.KeepFileDate = 1;
  StatusProgress progress(nullptr);
  progress.SetTotal(2);
  ASSERT_EQ(RotateImageFile(path.c_str(), 30, &progress, settings, nullptr), 1);
  EXPECT_EQ(progress.Shown(), 100);

  std::vector<uint8_t> out;
  ASSERT_EQ(testenv::RunTool({testenv::tools::kIdentify, "-units", "PixelsPerInch", "-format", "%w %h %x %y", path}, &out), 0);
  const std::string id(out.begin(), out.end());
  int w = 0, h = 0;
  double dx = 0, dy = 0;
  ASSERT_EQ(std::sscanf(id.c_str(), "%d %d %lf %lf", &w, &h, &dx, &dy), 4) << id;
  // The canvas grows to hold the slanted picture: at 30 degrees about 80 * 0.87 + 60 * 0.5 = 99
  // wide and 80 * 0.5 + 60 * 0.87 = 92 high.
  EXPECT_GT(w, 80);
  EXPECT_GT(h, 60);
  // PNG stores whole pixels per metre, so 300 per inch becomes 11811 and reads back as slightly
  // less; hence the tolerance.
  EXPECT_NEAR(dx, 300, 0.5);
  EXPECT_NEAR(dy, 150, 0.5);
  CDib turned(path.c_str());
  ASSERT_EQ(turned.Width(), w);
  // The four corners lie outside the slanted picture and must be white.
  for (int x : {0, w - 1})
    for (int y : {0, h - 1}) EXPECT_EQ(plat::SectionPixel(turned, x, y), plat::Rgb(255, 255, 255)) << x << "," << y;
  std::vector<uint8_t> stamp;
  ASSERT_EQ(testenv::RunTool({"stat", "-c", "%Y", path}, &stamp), 0);
  EXPECT_EQ(std::string(stamp.begin(), stamp.end()), "1234567890\n");
}

TEST(RotateImageFile, QuarterTurnSwapsTheResolution) {
  REQUIRE_ORACLES();
  const std::string path = FreshPath("quarter.png");
  ASSERT_TRUE(MakeImage({"-size", "40x20", "gradient:", "-type", "TrueColor", "-units", "PixelsPerInch", "-density", "300x150"}, path));
  CDib before(path.c_str());
  ASSERT_EQ(RotateImageFile(path.c_str(), 90, nullptr, CProgramSettings(), nullptr), 1);
  CDib after(path.c_str());
  EXPECT_EQ(after.Width(), 20);
  EXPECT_EQ(after.Lines(), 40);
  // After a quarter turn the old vertical resolution runs horizontally, so 300x150 must become
  // 150x300.
  EXPECT_EQ(after.m_DpiX, before.m_DpiY);
  EXPECT_EQ(after.m_DpiY, before.m_DpiX);
  // Guards the two checks above, which would also hold if both resolutions were equal, for
  // instance never read from the file.
  EXPECT_NE(after.m_DpiX, after.m_DpiY);
  // A file that isn't an image fails and stays.
  const std::string text = FreshPath("note.png");
  ASSERT_TRUE(testenv::WriteBytes(text, {'n', 'o'}));
  EXPECT_EQ(RotateImageFile(text.c_str(), 90, nullptr, CProgramSettings(), nullptr), 0);
  EXPECT_EQ(testenv::ReadBytes(text), (std::vector<uint8_t>{'n', 'o'}));
}
