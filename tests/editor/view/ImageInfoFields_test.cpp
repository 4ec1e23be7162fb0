/*
 * Changes the tags of one camera JPEG with exiftool and checks the texts shown for them, the bytes
 * written back and the exported HTML page. Fixture makes a private copy with the wanted tags,
 * Fields reads such a copy into the record of texts, and Exiftool gives a second, independent
 * reading of what was stored. The copies share one temporary directory, so within a test they need
 * different names.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <string>
#include <vector>

#include "editor/shell/ProgramSettings.h"
#include "editor/view/ImageInfoFields.h"
#include "imagelib/core/Exif.h"
#include "tests/support/ExifTextCases.h"
#include "tests/support/TestEnv.h"

namespace {

const char kCamera[] = "jpeg/camera/exif-samples/DSCN0021.jpg";  // NIKON, with a thumbnail

// A writable copy of the camera file with exiftool's arguments applied.
std::string Fixture(const std::string& name, const std::vector<std::string>& args) {
  const std::string path = testenv::TempPath(name);
  // QFile::copy doesn't overwrite, so a copy left by an earlier run would make the next line fail.
  QFile::remove(QString::fromStdString(path));
  EXPECT_TRUE(QFile::copy(QString::fromStdString(testenv::CorpusDir() + "/" + kCamera), QString::fromStdString(path)));
  // The copy takes over the permissions of its source; a read-only corpus file would otherwise
  // give a copy that can't be rewritten.
  QFile::setPermissions(QString::fromStdString(path), QFile::ReadOwner | QFile::WriteOwner);
  if (!args.empty()) {
    // Without -overwrite_original exiftool would leave a second file ending in "_original" beside
    // the copy.
    std::vector<std::string> argv = {testenv::tools::kExiftool, "-q", "-overwrite_original"};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back(path);
    EXPECT_EQ(testenv::RunTool(argv), 0);
  }
  return path;
}

// The checks are EXPECT_ because ASSERT_ needs a function returning void. A file that can't be
// read is therefore reported here, and the caller goes on to compare whatever the record holds.
ImageInfoFields Fields(const std::string& path, double cameraVFac = 0) {
  CExif exif;
  EXPECT_TRUE(exif.Read(path.c_str()));
  EXPECT_TRUE(exif.HasExif());
  CProgramSettings settings;
  settings.CameraVFac = cameraVFac;
  ImageInfoFields f;
  ReadImageInfoFields(exif, f, settings);
  return f;
}

// Returns standard output unchanged, so expected texts must include the newline exiftool puts
// after a value.
std::string Exiftool(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {testenv::tools::kExiftool};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<uint8_t> out;
  EXPECT_EQ(testenv::RunTool(argv, &out), 0);
  return std::string(out.begin(), out.end());
}

}  // namespace

TEST(ImageInfoFields, ShowsTheValuesAsTheDialogFormatsThem) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL(testenv::tools::kExiftool);
  struct Case {
    std::vector<std::string> args;
    // A pointer to member lets one table test different texts of the record; the loop reads it
    // with f.*c.field.
    std::string ImageInfoFields::*field;
    std::string shown;
    // Multiplies the focal length for the bracketed part: 7.1 * 4.8 = 34.08, shown as 34.1. With 0
    // the brackets are left out.
    double cameraVFac;
  };
  // In exiftool's arguments "-Tag=" deletes a tag and "#" sets the plain number. Deleting
  // ExposureTime or FNumber forces the fallback to the APEX value: an aperture value of 4 means
  // 2^(4/2) = 4.0. An exposure of 0.4 s has the reciprocal 2.5 and is expected as 1/2. Bit 0 of
  // Flash says whether it fired: 25 has it set, 16 doesn't. In dates the day and the hour are
  // padded to two places with a blank, the month isn't.
  const Case cases[] = {
      {{"-ExposureTime=1/250"}, &ImageInfoFields::exposure, "1/250", 0},
      {{"-ExposureTime=0.4"}, &ImageInfoFields::exposure, "1/2", 0},
      {{"-ExposureTime=2"}, &ImageInfoFields::exposure, "2.00", 0},
      // Stored as the APEX value 8.
      {{"-ExposureTime=", "-ShutterSpeedValue=1/256"}, &ImageInfoFields::exposure, "1/256", 0},
      {{"-FNumber=", "-ApertureValue#=4"}, &ImageInfoFields::fNumber, "4.0", 0},
      {{"-FNumber=2.8"}, &ImageInfoFields::fNumber, "2.8", 0},
      {{"-LightSource#=255"}, &ImageInfoFields::lightSource, "other", 0},
      {{"-LightSource#=21"}, &ImageInfoFields::lightSource, "D65", 0},
      {{"-WhiteBalance#=1"}, &ImageInfoFields::whiteBalance, "manual", 0},
      {{"-FocalLength=7.1"}, &ImageInfoFields::focalLength, "7.1 (KB:34.1)", 4.8},
      {{"-FocalLength=7.1"}, &ImageInfoFields::focalLength, "7.1", 0},
      {{"-ExposureProgram#=3"}, &ImageInfoFields::exposureProgram, "Aperture priority", 0},
      {{"-ExposureProgram#=9"}, &ImageInfoFields::exposureProgram, "", 0},
      {{"-MeteringMode#=5"}, &ImageInfoFields::meteringMode, "Pattern", 0},
      {{"-Flash#=25"}, &ImageInfoFields::flash, "Yes", 0},
      {{"-Flash#=16"}, &ImageInfoFields::flash, "No", 0},
      {{"-ISO=200"}, &ImageInfoFields::iso, "200", 0},
      {{"-ExposureCompensation=-0.7"}, &ImageInfoFields::exposureBias, "-0.7", 0},
      {{"-DateTimeOriginal=2024:03:05 14:07:09"}, &ImageInfoFields::date, " 5.3.2024 14:07:09", 0},
      {{"-DateTimeOriginal#=0000:00:00 00:00:00"}, &ImageInfoFields::date, " 0.0.0  0:00:00", 0},
      {{"-DateTimeOriginal=", "-CreateDate=2020:12:31 23:59:58"}, &ImageInfoFields::date, "31.12.2020 23:59:58", 0},
      {{"-Model=E950"}, &ImageInfoFields::model, "E950", 0},
      {{"-Artist=Jürgen ©"}, &ImageInfoFields::artist, "Jürgen ©", 0},
      {{"-Copyright=Photo"}, &ImageInfoFields::photographer, "Photo", 0},
      {{"-UserComment=Am See"}, &ImageInfoFields::comment, "Am See", 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    // The last argument is the one that supplies the value; an earlier one just deletes the tag
    // that would take precedence.
    SCOPED_TRACE(c.args.back());
    const ImageInfoFields f = Fields(Fixture("info" + std::to_string(n++) + ".jpg", c.args), c.cameraVFac);
    EXPECT_EQ(f.*c.field, c.shown);
  }
  const ImageInfoFields plain = Fields(Fixture("plain.jpg", {}));
  EXPECT_EQ(plain.width, "640");
  EXPECT_EQ(plain.height, "480");
  EXPECT_EQ(plain.make, "NIKON");
  EXPECT_TRUE(plain.dateParsed);
}

TEST(ImageInfoFields, CopyrightPartsAndTextsRoundTrip) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL(testenv::tools::kExiftool);
  // The forms of the two parts as bytes.
  struct Form {
    const char* photographer;
    const char* editor;
    // A std::string with an explicit length, because the bytes contain NULs at which a plain C
    // string would end. "Photo" with two NULs is 5 + 2 = 7 bytes; both names together are 5 + 1 +
    // 8 + 2 = 16.
    std::string bytes;
  };
  const Form forms[] = {
      {"", "", std::string("\0\0", 2)},
      {"Photo", "", std::string("Photo\0\0", 7)},
      {"", "Studio X", std::string(" \0Studio X\0\0", 12)},
      {"Photo", "Studio X", std::string("Photo\0Studio X\0\0", 16)},
      {"Jürgen ©", "", std::string("J\xC3\xBCrgen \xC2\xA9\0\0", 12)},
  };
  for (const Form& f : forms) {
    const std::vector<char> bytes = CopyrightBytes(f.photographer, f.editor);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), f.bytes) << f.photographer << "|" << f.editor;
  }

  // A blank, NUL, Studio X, NUL made by exiftool reads as the editor part.
  const std::string bin = testenv::WriteTemp("editor.bin", {' ', 0, 'S', 't', 'u', 'd', 'i', 'o', ' ', 'X', 0});
  // "<=" makes exiftool take the value from a file, as a command-line argument can't carry a NUL.
  const std::string editorOnly = Fixture("editor.jpg", {"-Copyright#<=" + bin});
  ImageInfoFields f = Fields(editorOnly);
  EXPECT_EQ(f.photographer, "");
  EXPECT_EQ(f.editor, "Studio X");

  // Every edited text written and read back by exiftool.
  const std::string path = Fixture("edited.jpg", {});
  // Loaded once and used for both writes below, so the second write works with an object read
  // before the first one changed the file.
  CExif exif;
  ASSERT_TRUE(exif.Read(path.c_str()));
  ASSERT_TRUE(WriteImageInfoTexts(exif, path.c_str(), "Über den Wolken", "Anna", "Anna ©", "Bildbüro", "Nachts"));
  // -s3 prints bare values, one a line, in the order asked for. Make isn't among the texts
  // written, so NIKON shows that other tags survive the rewrite.
  EXPECT_EQ(Exiftool({"-s3", "-ImageDescription", "-Artist", "-UserComment", "-Make", path}),
            "Über den Wolken\nAnna\nNachts\nNIKON\n");
  std::vector<uint8_t> raw;
  ASSERT_EQ(testenv::RunTool({testenv::tools::kExiftool, "-b", "-Copyright#", path}, &raw), 0);
  // exiftool prints a newline where the stored value has the NUL between photographer and editor.
  EXPECT_EQ(std::string(raw.begin(), raw.end()), "Anna \xC2\xA9\nBildb\xC3\xBCro");
  f = Fields(path);
  EXPECT_EQ(f.photographer, "Anna ©");
  EXPECT_EQ(f.editor, "Bildbüro");
  EXPECT_EQ(f.description, "Über den Wolken");

  // An empty comment leaves the file's one.
  ASSERT_TRUE(WriteImageInfoTexts(exif, path.c_str(), "", "", "", "Studio X", ""));
  f = Fields(path);
  EXPECT_EQ(f.comment, "Nachts");
  // Unlike the comment, an empty photographer or description does replace the text the file had.
  EXPECT_EQ(f.photographer, "");
  EXPECT_EQ(f.editor, "Studio X");
  EXPECT_EQ(f.description, "");

  // A file that can't be rewritten reports it.
  EXPECT_FALSE(WriteImageInfoTexts(exif, (testenv::TempDir() + "/missing.jpg").c_str(), "a", "b", "", "", ""));
}

// The dialog's texts as exiftool writes and reads them: a file's UTF-8 text
// reads as it is and is written back byte for byte; an older file's bytes
// read as Windows-1252 and are written back as UTF-8.
TEST(ImageInfoFields, TextsAsExiftoolWritesAndReadsThem) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL(testenv::tools::kExiftool);
  int n = 0;
  for (const testenv::ExifTextForm& c : testenv::ExifTextForms()) {
    SCOPED_TRACE(c.Label());
    const bool older = !c.older.empty();
    const std::string path = Fixture("texts" + std::to_string(n++) + ".jpg",
                                     {c.Assignment("ImageDescription"), c.Assignment("Artist"), c.Assignment("Model"),
                                      older ? c.Assignment("Copyright") : "-Copyright=" + c.text + "\n" + c.text});
    const ImageInfoFields f = Fields(path);
    for (const std::string* shown : {&f.description, &f.artist, &f.model, &f.photographer}) EXPECT_EQ(*shown, c.text);
    EXPECT_EQ(f.editor, older ? "" : c.text);
    CExif exif;
    ASSERT_TRUE(exif.Read(path.c_str()));
    // Writes back what was just read, with the case's text as a new comment. For an older file
    // this turns its description and artist into UTF-8, while the model keeps its bytes.
    ASSERT_TRUE(WriteImageInfoTexts(exif, path.c_str(), f.description, f.artist, f.photographer, f.editor, c.text));
    for (const char* tag : {"ImageDescription", "Artist"}) EXPECT_EQ(testenv::StoredExifBytes(path, tag), c.text) << tag;
    EXPECT_EQ(testenv::StoredExifBytes(path, "Model"), older ? c.older : c.text);  // not written
    EXPECT_EQ(Fields(path).comment, c.text);
  }
}

// The folder is dropped and the extension moves into brackets with its case kept.
TEST(ImageInfoFields, CaptionNamesTheFile) {
  EXPECT_EQ(ImageInfoCaption("Bildinformationen", "/pics/IMG_01.JPG"), "Bildinformationen   IMG_01   (JPG)");
}

TEST(ImageInfoFields, HtmlExportWritesLowerCaseNamesInTheFoldersCase) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL(testenv::tools::kExiftool);
  const std::string folder = testenv::TempFolder("Mixed Case");
  const std::string image = folder + "/IMG_01.JPG";
  // QFile::rename refuses an existing target, so the picture of an earlier run has to go first.
  QFile::remove(QString::fromStdString(image));
  ASSERT_TRUE(QFile::rename(QString::fromStdString(Fixture("export.jpg", {"-ISO=100", "-Model=A<B"})),
                            QString::fromStdString(image)));
  // Both [[P1]] on one line are filled in, but the expected page still has the [[P1]] of the line
  // after.
  const std::string text =
      "<a href=\"[[ilink]]\"><img src=\"[[image]]\" width=[[iwidth]] height=[[iheight]]></a>\n"
      "[[P1]] [[P1]]\n[[P1]]\n[[P7]] [[P8]]\n";
  const std::string templ = testenv::WriteTemp("ExifTempl.htm", std::vector<uint8_t>(text.begin(), text.end()));
  CExif exif;
  ASSERT_TRUE(exif.Read(image.c_str()));
  CProgramSettings settings;
  ImageInfoFields fields;
  ReadImageInfoFields(exif, fields, settings);
  fields.width = "6<4";  // escaped in the page
  // The width and height in the page's img tag are the thumbnail's 160 x 120. The changed field
  // appears only in the text of [[P8]], as 6&lt;4 x 480.
  ASSERT_TRUE(ExportImageInfoHtml(exif, image, templ, fields));
  EXPECT_TRUE(QFile::exists(QString::fromStdString(folder + "/fotos/p_img_01.jpg")));
  // The full picture is copied byte for byte under its lower-case name; the links in the page are
  // relative to the page's folder.
  EXPECT_EQ(testenv::ReadBytes(folder + "/fotos/img_01.jpg"), testenv::ReadBytes(image));
  const std::vector<uint8_t> page = testenv::ReadBytes(folder + "/img_01.htm");
  EXPECT_EQ(std::string(page.begin(), page.end()),
            "<a href=\"fotos/img_01.jpg\"><img src=\"fotos/p_img_01.jpg\" width=160 height=120></a>\n"
            "ISO: 100 ISO: 100\n[[P1]]\nIMG_01.JPG 6&lt;4 x 480\n");
  // The thumbnail written is a JPEG of the thumbnail's size.
  EXPECT_EQ(Exiftool({"-s3", "-ImageSize", folder + "/fotos/p_img_01.jpg"}), "160x120\n");

  // Without a template nothing is written.
  QFile::remove(QString::fromStdString(folder + "/img_01.htm"));
  EXPECT_FALSE(ExportImageInfoHtml(exif, image, testenv::TempDir() + "/none.htm", fields));
  // This proves something only because the page of the first export was removed just before.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(folder + "/img_01.htm")));
}
