/*
 * Checks the texts that the editor shows from a picture's EXIF data and file record. The tests
 * make small JPEGs, write tags with exiftool, read them back through the GetImage functions and
 * compare the strings; one fills a CExif in memory instead, and one compares camera files with
 * what exiftool says of them. The last test covers UpdateJpegExifInfo, which writes to the file.
 * Tests that need external tools check for them first.
 */
#include "editor/shell/ExifTexts.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>

#include "editor/shell/ProgramSettings.h"
#include "editor/shell/StatusProgress.h"
#include "imagelib/core/Exif.h"
#include "tests/editor/shell/ShellImageFixtures.h"
#include "tests/support/ExifTextCases.h"
#include "tests/support/TestEnv.h"

using shelltest::MakeImage;
using shelltest::Tag;
using shelltest::FreshPath;

namespace {

// Returns the path of a new 64 x 48 JPEG with the given tags, or an empty string if making or
// tagging it fails. Callers must check for that before they read the file.
std::string TaggedJpeg(const std::string& name, const std::vector<std::string>& tags) {
  const std::string path = FreshPath(name);
  if (!MakeImage({"-size", "64x48", "gradient:red-blue"}, path) || !Tag(path, tags)) return "";
  return path;
}

// The modification time set to a fixed moment and what `date` says of it in
// the given format.
std::string SetFileTime(const std::string& path, const std::string& format) {
  // Seconds since 1970. `date` turns them into local time, so the expected text follows the time
  // zone of the machine instead of being fixed here.
  const std::string when = "@1234567890";
  testenv::RunTool({"touch", "-m", "-d", when, path});
  std::vector<uint8_t> out;
  testenv::RunTool({"date", "-d", when, "+" + format}, &out);
  std::string s(out.begin(), out.end());
  // `date` ends its output with a line break that the program's texts don't have.
  if (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}

ImageInfoText InfoOf(const std::string& path, double cameraFactor = 0) {
  CProgramSettings settings;
  settings.CameraVFac = cameraFactor;
  ImageInfoText info;
  GetImageFileInfo(path.c_str(), info, settings);
  return info;
}

}  // namespace

// The texts the file list, slide show, labelling, copyright and print tools
// take from a file: UTF-8 as stored, an older file's bytes as Windows-1252.
TEST(ExifTexts, StoredTextsReadAsUtf8OrWindows1252) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kExiftool);
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick);
  int n = 0;
  for (const testenv::ExifTextForm& c : testenv::ExifTextForms()) {
    SCOPED_TRACE(c.Label());
    const std::string path = TaggedJpeg("texts" + std::to_string(n++) + ".jpg",
                                        {c.Assignment("ImageDescription"), c.Assignment("Artist"),
                                         c.Assignment("Copyright")});
    ASSERT_FALSE(path.empty());
    std::string description;
    // The description is read twice, by this function and within the full record, since both have
    // to decode the stored bytes alike.
    GetImageDescription(path.c_str(), description);
    EXPECT_EQ(description, c.text);
    const ImageInfoText info = InfoOf(path);
    EXPECT_EQ(info.description, c.text);
    EXPECT_EQ(info.artist, c.text);
    EXPECT_EQ(info.photographer, c.text);
  }
}

TEST(ExifTexts, TaggedPhotoInEveryForm) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick, testenv::tools::kExiftool);
  // In exiftool's arguments "#=" writes the raw number, where "=" expects the readable form of the
  // value.
  const std::string path = TaggedJpeg(
      "tagged.jpg", {"-DateTimeOriginal=2003:07:14 09:05:00", "-ExposureTime=1/250", "-FNumber=5.6",
                     "-FocalLength=50", "-LightSource#=20", "-WhiteBalance#=1", "-ISO=200",
                     "-ExposureCompensation=-0.7", "-ImageDescription=A lake", "-Artist=Anna",
                     "-UserComment=hello there"});
  ASSERT_FALSE(path.empty());
  std::string text;
  GetImageDateText(path.c_str(), text);
  // Day, month and hour have no leading zeros in the shown text. The key below is padded and
  // starts with the year, so sorting keys as text sorts them by time.
  EXPECT_EQ(text, "14.7.2003 9:05");
  GetImageDateKey(path.c_str(), text);
  EXPECT_EQ(text, "2003.07.14 09:05:00");
  GetImageDescription(path.c_str(), text);
  EXPECT_EQ(text, "A lake");

  const ImageInfoText info = InfoOf(path);
  // The record's date has two blanks before the time, unlike GetImageDateText.
  EXPECT_EQ(info.date, "14.7.2003  9:05");
  EXPECT_EQ(info.exposure, "1/250");
  EXPECT_EQ(info.aperture, "5.6");
  EXPECT_EQ(info.focalLength, "50.0");
  EXPECT_EQ(info.exposureBias, "-0.7");
  EXPECT_EQ(info.lightSource, "D55");
  EXPECT_EQ(info.whiteBalance, "manual");
  EXPECT_EQ(info.iso, "ISO:200");
  EXPECT_EQ(info.description, "A lake");
  EXPECT_EQ(info.artist, "Anna");
  EXPECT_EQ(info.userComment, "hello there");
  EXPECT_EQ(info.width, 64);
  EXPECT_EQ(info.height, 48);
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(info.fileSize, uint32_t(st.st_size));
  EXPECT_EQ(InfoOf(path, 1.5).focalLength, "50.0 (KB:75.0)");
}

TEST(ExifTexts, NumbersInTheCLocaleWhateverTheProcessLocale) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick, testenv::tools::kExiftool);
  const std::string path = TaggedJpeg("locale.jpg", {"-FNumber=5.6", "-ExposureTime=2.5"});
  ASSERT_FALSE(path.empty());
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // A copy is needed because a later setlocale call may overwrite the string that old points to.
  const std::string saved = old ? old : "C";
  if (!testenv::UseDecimalComma()) KALVERO_SKIP_MISSING("a decimal-comma locale");
  const ImageInfoText info = InfoOf(path);
  // The locale applies to the whole process, so it is put back as soon as the texts are made.
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(info.aperture, "5.6");
  EXPECT_EQ(info.exposure, "2.50");
}

TEST(ExifTexts, ExposureLightSourceAndCommentVariants) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick, testenv::tools::kExiftool);
  struct Case {
    std::vector<std::string> tags;
    std::string exposure, lightSource, userComment;
  } cases[] = {
      {{"-ExposureTime=2.5"}, "2.50", "", ""},
      // ShutterSpeedValue 8 (APEX) is 1/256 s.
      {{"-ShutterSpeedValue#=0.00390625", "-LightSource#=255"}, "1/256", "other", ""},
      {{"-ExposureTime=1/8000", "-LightSource#=0"}, "1/8000", "unknown", ""},
      // A zero time has no reciprocal to show.
      {{"-ExposureTime#=0"}, "", "", ""},
      // A comment in Unicode is not shown.
      {{"-UserComment=Grüße", "-LightSource#=17"}, "", "Standard light A", ""},
  };
  for (const Case& c : cases) {
    const std::string path = TaggedJpeg("variant.jpg", c.tags);
    ASSERT_FALSE(path.empty());
    // Times below a second show as a fraction such as "1/8000", longer ones with two decimals as
    // "2.50". A missing light source tag gives an empty text, while a stored 0 gives "unknown".
    const ImageInfoText info = InfoOf(path);
    EXPECT_EQ(info.exposure, c.exposure) << c.tags[0];
    EXPECT_EQ(info.lightSource, c.lightSource) << c.tags[0];
    EXPECT_EQ(info.userComment, c.userComment) << c.tags[0];
  }
}

TEST(ExifTexts, ZeroOrMissingDateFallsBackToTheFileTime) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick, testenv::tools::kExiftool);
  // The first tag is a date of zeros, the second leaves the file without a date. Both must end at
  // the file's modification time.
  for (const char* tag : {"-DateTimeOriginal#=0000:00:00 00:00:00", "-Artist=nobody"}) {
    const std::string path = TaggedJpeg("zero.jpg", {tag});
    ASSERT_FALSE(path.empty());
    // Each call sets the same file time again and differs only in the format: the shown text, the
    // padded key and the record's form with two blanks.
    const std::string shown = SetFileTime(path, "%-d.%-m.%Y %-H:%M");
    const std::string key = SetFileTime(path, "%Y.%m.%d %H:%M:%S");
    const std::string record = SetFileTime(path, "%-d.%-m.%Y  %-H:%M");
    std::string text;
    GetImageDateText(path.c_str(), text);
    EXPECT_EQ(text, shown) << tag;
    GetImageDateKey(path.c_str(), text);
    EXPECT_EQ(text, key) << tag;
    EXPECT_EQ(InfoOf(path).date, record) << tag;
  }
  // The text starts filled to show that a file that can't be read clears it instead of leaving the
  // old content.
  std::string text = "stale";
  GetImageDateText("/nonexistent/x.jpg", text);
  EXPECT_EQ(text, "");
}

// The tag holds the photographer, a zero byte, the editor and a closing zero byte. The lengths are
// given because a string built from a literal alone would stop at the first zero: "Anna", 0,
// "Bert", 0 is 4 + 1 + 4 + 1 = 10. A single blank stands for no photographer and keeps the editor,
// data that starts with a zero byte gives neither, and the closing zero may be absent.
TEST(ExifTexts, CopyrightPartsFromTheTagData) {
  struct Case {
    std::string data;
    std::string photographer, editor;
  } cases[] = {
      {std::string("Anna\0Bert", 10), "Anna", "Bert"},
      {std::string(" \0Bert", 7), "", "Bert"},
      {std::string("\0Bert", 6), "", ""},
      {std::string("Anna"), "Anna", ""},
  };
  for (const Case& c : cases) {
    CExif exif;
    ASSERT_TRUE(exif.Create(nullptr));
    ASSERT_TRUE(exif.WriteTag(EXIF_IFD0, 33432, c.data.data(), int(c.data.size())));
    ImageInfoText info;
    // Filled beforehand so that the empty results prove the fields are overwritten.
    info.photographer = info.editor = "old";
    FillImageInfoFromExif(exif, info, CProgramSettings());
    EXPECT_EQ(info.photographer, c.photographer) << c.data;
    EXPECT_EQ(info.editor, c.editor) << c.data;
  }
}

TEST(ExifTexts, CameraFilesAgreeWithExiftool) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick, testenv::tools::kExiftool);
  KALVERO_REQUIRE_CORPUS();
  const auto files = testenv::ListFiles(testenv::CorpusDir() + "/jpeg/camera", {".jpg"});
  ASSERT_FALSE(files.empty());
  int dated = 0;
  for (const std::string& f : files) {
    std::vector<uint8_t> out;
    // -s3 prints bare values and -f prints a dash for a missing tag, so width, height and date
    // keep their lines and the warnings follow.
    testenv::RunTool({testenv::tools::kExiftool, "-n", "-s3", "-f", "-File:ImageWidth", "-File:ImageHeight", "-ExifIFD:DateTimeOriginal", "-a", "-Warning", f}, &out);
    std::istringstream lines(std::string(out.begin(), out.end()));
    int w = 0, h = 0;
    std::string date;
    // std::ws skips the line break after the height; without it getline would return an empty line
    // instead of the date.
    lines >> w >> h >> std::ws;
    std::getline(lines, date);
    // A damaged EXIF block is refused as a whole.
    const std::string warnings((std::istreambuf_iterator<char>(lines)), std::istreambuf_iterator<char>());
    const bool damaged = warnings.find("Bad ") != std::string::npos;
    const ImageInfoText info = InfoOf(f);
    EXPECT_EQ(info.width, w) << f;
    EXPECT_EQ(info.height, h) << f;
    int y, mo, d, hh, mi, s;
    // The six numbers are set only when sscanf returns 6, so that test must come first. A dash for
    // a missing date fails it, and a date of zeros fails y > 0.
    if (std::sscanf(date.c_str(), "%d:%d:%d %d:%d:%d", &y, &mo, &d, &hh, &mi, &s) == 6 && y > 0 && date.size() > 10 &&
        !damaged) {
      char key[64];
      std::snprintf(key, sizeof key, "%04d.%02d.%02d %02d:%02d:%02d", y, mo, d, hh, mi, s);
      std::string text;
      GetImageDateKey(f.c_str(), text);
      EXPECT_EQ(text, key) << f;
      ++dated;
    }
  }
  // Guards against a loop that passes because no file had a date to compare.
  EXPECT_GT(dated, 10);
}

TEST(ExifTexts, UpdateJpegExifInfoOnlyForJpgNames) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick, testenv::tools::kExiftool);
  const std::string jpeg = TaggedJpeg("photo.jpeg", {"-Artist=Anna"});
  ASSERT_FALSE(jpeg.empty());
  const auto before = testenv::ReadBytes(jpeg);
  StatusProgress progress(nullptr);
  progress.SetTotal(2);
  // The ending ".jpeg" isn't accepted: the call returns 0, leaves the bytes alone and doesn't
  // advance the progress.
  EXPECT_EQ(UpdateJpegExifInfo(jpeg.c_str(), &progress, CProgramSettings()), 0);
  EXPECT_EQ(testenv::ReadBytes(jpeg), before);
  EXPECT_EQ(progress.Shown(), 0);

  // The same file as ".JPG" gets its dimensions and a thumbnail.
  const std::string jpg = jpeg.substr(0, jpeg.size() - 5) + ".JPG";
  ASSERT_TRUE(testenv::WriteBytes(jpg, before));
  EXPECT_EQ(UpdateJpegExifInfo(jpg.c_str(), &progress, CProgramSettings()), 1);
  // The refused file added nothing, so this one update alone has brought the progress from 0 to
  // 100 with a total of 2.
  EXPECT_EQ(progress.Shown(), 100);
  EXPECT_EQ(shelltest::ReadTagText(jpg, "ExifImageWidth"), "64");
  EXPECT_EQ(shelltest::ReadTagText(jpg, "ExifImageHeight"), "48");
  EXPECT_FALSE(shelltest::ReadTagText(jpg, "ThumbnailLength").empty());
}
