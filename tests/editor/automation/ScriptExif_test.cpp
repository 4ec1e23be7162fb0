#include "editor/automation/ScriptExif.h"

#include <gtest/gtest.h>

#include <QFile>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "imagelib/core/Dib.h"
#include "imagelib/core/Exif.h"
#include "tests/support/ExifTextCases.h"
#include "tests/support/TestEnv.h"

namespace {

using testenv::tools::kExiftool;

// A small JPEG without EXIF, written by the image library.
std::string PlainJpeg(const std::string& name) {
  const std::string path = testenv::TempPath("script-exif/" + name);
  CDib image;
  EXPECT_TRUE(image.Create(32, 24, 24));
  image.Clear(0x336699);
  EXPECT_TRUE(image.SaveFile(path.c_str(), 0, 90));
  return path;
}

// A JPEG whose EXIF exiftool wrote (texts as UTF-8).
std::string Fixture(const std::string& name, const std::vector<std::string>& args) {
  const std::string path = PlainJpeg(name);
  std::vector<std::string> argv = {kExiftool, "-q", "-overwrite_original"};
  argv.insert(argv.end(), args.begin(), args.end());
  argv.push_back(path);
  EXPECT_EQ(testenv::RunTool(argv), 0);
  return path;
}

// exiftool's reading of one tag: -b, with -n for the plain number.
std::string Exiftool(const std::string& path, const std::string& tag, bool number = false) {
  std::vector<std::string> argv = {kExiftool, "-b"};
  if (number) argv.push_back("-n");
  argv.push_back("-" + tag);
  argv.push_back(path);
  std::vector<uint8_t> out;
  EXPECT_EQ(testenv::RunTool(argv, &out), 0);
  return std::string(out.begin(), out.end());
}

// A tag as stored, from exiftool's hex dump: its type and its bytes.
struct Stored {
  std::string type;
  std::string bytes;
};
Stored StoredTag(const std::string& path, const char* id) {
  std::vector<uint8_t> out;
  EXPECT_EQ(testenv::RunTool({kExiftool, "-v3", path}, &out), 0);
  const std::string dump(out.begin(), out.end());
  Stored s;
  size_t at = dump.find(std::string("Tag ") + id + " (");
  if (at == std::string::npos) return s;
  unsigned count = 0;
  char type[32] = "";
  std::sscanf(dump.c_str() + at + 11, "(%u bytes, %31[a-z0-9]", &count, type);
  s.type = type;
  at = dump.find('\n', at);
  while (s.bytes.size() < count && at != std::string::npos) {
    const size_t end = dump.find('\n', at + 1);
    const std::string line = dump.substr(at + 1, end - at - 1);
    const size_t colon = line.find(": "), bracket = line.rfind('[');
    if (colon == std::string::npos || bracket == std::string::npos) break;
    unsigned byte;
    for (size_t p = colon + 2; p + 2 <= bracket && s.bytes.size() < count; p += 3)
      if (std::sscanf(line.c_str() + p, "%2x", &byte) == 1) s.bytes.push_back(char(byte));
    at = end;
  }
  return s;
}

// The file's EXIF read as the scripts read it.
void Load(CExif& exif, const std::string& path) {
  unsigned failure = 0;
  ASSERT_TRUE(ScriptExif::LoadExif(exif, path, failure));
  ASSERT_TRUE(exif.HasExif());
  ASSERT_EQ(failure, 0u);
}

// Saves image and EXIF as the scripts' image save does.
void SaveAsScript(CExif& exif, CDib& image, const std::string& path) {
  if (exif.HasExif()) {
    ASSERT_TRUE(exif.UpdateImageInfo(&image, nullptr, 75));
  }
  ASSERT_TRUE(image.SaveFile(path.c_str(), 0, 97));
}

// Loads the fixture, sets the tags, saves a copy; its path.
std::string SetAndSave(const std::string& fixture, const std::vector<std::pair<std::string, std::string>>& sets) {
  CExif exif;
  Load(exif, fixture);
  for (const auto& [name, value] : sets) EXPECT_TRUE(ScriptExif::SetExifTag(exif, name, value)) << name;
  CDib image(fixture.c_str());
  // The save would write the image's resolution over the tags set.
  image.m_DpiX = image.m_DpiY = 0;
  const std::string out = fixture.substr(0, fixture.size() - 4) + "-saved.jpg";
  SaveAsScript(exif, image, out);
  return out;
}

struct NameCase {
  const char* name;
  std::vector<std::string> args;  // exiftool's writing of the tag
  std::string text;
};

const std::vector<NameCase>& NameCases() {
  static const std::vector<NameCase> cases = {
      {"ImageDescription", {"-ImageDescription=Bergsee am Morgen"}, "Bergsee am Morgen"},
      {"Make", {"-Make=M\xC3\xBCller Optik"}, "M\xC3\xBCller Optik"},
      {"Model", {"-Model=KX-1"}, "KX-1"},
      {"Orientation", {"-Orientation#=6"}, "6"},
      {"XResolution", {"-XResolution=300"}, "300.000000"},
      {"YResolution", {"-YResolution=72.5"}, "72.500000"},
      {"ResolutionUnit", {"-ResolutionUnit#=3"}, "3"},
      {"Software", {"-Software=Rastel 2"}, "Rastel 2"},
      {"DateTime", {"-ModifyDate=2024:05:06 07:08:09"}, "2024:05:06 07:08:09"},
      {"DateTimeOriginal", {"-DateTimeOriginal=2024:05:06 07:08:00"}, "2024:05:06 07:08:00"},
      {"DateTimeDigitized", {"-CreateDate=2024:05:06 07:08:01"}, "2024:05:06 07:08:01"},
      {"Artist", {"-Artist=Zo\xC3\xAB"}, "Zo\xC3\xAB"},
      {"Copyright1", {"-Copyright=Anna\nStudio Nord"}, "Anna"},
      {"Copyright2", {}, "Studio Nord"},
      {"UserComment", {"-UserComment=Hallo Welt"}, "Hallo Welt"},
      {"ExposureTime", {"-ExposureTime=1/250"}, "0.004000"},
      {"FNumber", {"-FNumber=2.8"}, "2.800000"},
      {"ExposureProgram", {"-ExposureProgram#=2"}, "2"},
      {"ISOSpeedRatings", {"-ISO=200"}, "200"},
      // exiftool takes these as seconds and f-numbers and stores APEX values.
      {"ShutterSpeedValue", {"-ShutterSpeedValue#=0.00390625"}, "8.000000"},
      {"ApertureValue", {"-ApertureValue#=4"}, "4.000000"},
      {"BrightnessValue", {"-BrightnessValue=-1.5"}, "-1.500000"},
      {"ExposureBiasValue", {"-ExposureCompensation=-0.7"}, "-0.700000"},
      {"MaxApertureValue", {"-MaxApertureValue#=2"}, "2.000000"},
      {"SubjectDistance", {"-SubjectDistance=3.25"}, "3.250000"},
      {"MeteringMode", {"-MeteringMode#=5"}, "5"},
      {"LightSource", {"-LightSource#=9"}, "9"},
      {"Flash", {"-EXIF:Flash#=16"}, "16"},
      {"FocalLength", {"-FocalLength=50"}, "50.000000"},
      {"ExposureIndex", {"-ExposureIndex=400"}, "400.000000"},
      {"WhiteBalance", {"-WhiteBalance#=1"}, "1"},
      {"Latitude", {"-GPSLatitude=48 30 29.88", "-GPSLatitudeRef=N"}, "N 48.00\xC2\xB0 30.00' 29.88\""},
      {"Longitude", {"-GPSLongitude=11 5 7.5", "-GPSLongitudeRef=W"}, "W 11.00\xC2\xB0  5.00'  7.50\""},
      {"Altitude", {"-GPSAltitude=120.5", "-GPSAltitudeRef#=1"}, "-120.500000"},
      {"TimeStamp", {"-GPSTimeStamp=13:07:45.5"}, "13:07:45.50"},
      {"Satellites", {"-GPSSatellites=07"}, "07"},
      {"MapDatum", {"-GPSMapDatum=WGS-84"}, "WGS-84"},
  };
  return cases;
}

std::string FullFixture(const std::string& name) {
  std::vector<std::string> args;
  for (const NameCase& c : NameCases()) args.insert(args.end(), c.args.begin(), c.args.end());
  return Fixture(name, args);
}

}  // namespace

TEST(ScriptExif, ReadsEveryNameOfAFileExiftoolWrote) {
  KALVERO_REQUIRE_TOOL(kExiftool);
  ASSERT_EQ(NameCases().size(), 37u);  // 36 names and Copyright's second part
  CExif exif;
  Load(exif, FullFixture("all-names.jpg"));
  for (const NameCase& c : NameCases()) EXPECT_EQ(ScriptExif::GetExifTag(exif, c.name), c.text) << c.name;
  EXPECT_EQ(ScriptExif::GetExifTag(exif, "mODEL"), "KX-1");
  EXPECT_EQ(ScriptExif::GetExifTag(exif, "GPSLatitude"), "");

  // Absent tags and a coordinate without its value read as empty texts.
  CExif sparse;
  Load(sparse, Fixture("sparse.jpg", {"-Make=X", "-GPSLatitudeRef=N", "-GPSAltitude=3"}));
  for (const NameCase& c : NameCases()) {
    const std::string name = c.name;
    if (name == "XResolution" || name == "YResolution" || name == "ResolutionUnit") continue;  // exiftool's own
    EXPECT_EQ(ScriptExif::GetExifTag(sparse, name), name == "Make" ? "X" : "") << name;
  }

  // A rational over a zero denominator is no number.
  CExif undefined;
  Load(undefined, Fixture("undefined.jpg", {"-ExposureTime#=inf", "-FNumber#=undef", "-GPSAltitude#=inf",
                                            "-GPSAltitudeRef#=0"}));
  for (const char* name : {"ExposureTime", "FNumber", "Altitude"})
    EXPECT_EQ(ScriptExif::GetExifTag(undefined, name), "") << name;
}

TEST(ScriptExif, CopyrightPartsAsTheyAreStored) {
  KALVERO_REQUIRE_TOOL(kExiftool);
  struct Case {
    std::string stored;
    std::string photographer, editor;
  };
  const Case cases[] = {
      {std::string("Anna\0Studio\0", 12), "Anna", "Studio"},
      {std::string(" \0Studio\0\0", 10), "", "Studio"},
      {std::string("\0Studio\0", 8), "", ""},
      {std::string("Anna", 4), "Anna", ""},
  };
  for (const Case& c : cases) {
    CExif exif;
    Load(exif, Fixture("copyright-read.jpg", {"-Make=X"}));
    ASSERT_TRUE(exif.WriteTag(EXIF_IFD0, 33432, c.stored.data(), int(c.stored.size())));
    EXPECT_EQ(ScriptExif::GetExifTag(exif, "Copyright1"), c.photographer) << c.stored;
    EXPECT_EQ(ScriptExif::GetExifTag(exif, "Copyright2"), c.editor) << c.stored;
  }
}

TEST(ScriptExif, AdvancedTexts) {
  KALVERO_REQUIRE_TOOL(kExiftool);
  struct Case {
    std::vector<std::string> args;
    const char* name;
    double cameraFactor;
    std::string text;
    unsigned failure;
  };
  const Case cases[] = {
      {{"-ExposureTime=1/250"}, "ExposureTime", 0, "1/250", 0},
      {{"-ExposureTime=2.5"}, "ExposureTime", 0, "2.50", 0},
      {{"-ShutterSpeedValue#=0.00390625"}, "exposuretime", 0, "1/256", 0},
      // A stored time of zero or over a zero denominator has no text.
      {{"-ExposureTime#=0", "-ShutterSpeedValue#=0.00390625"}, "ExposureTime", 0, "", 0},
      {{"-ExposureTime#=inf"}, "ExposureTime", 0, "", 0},
      {{"-FNumber=2.8"}, "FNumber", 0, "2.8", 0},
      {{"-ApertureValue#=4"}, "FNumber", 0, "4.0", 0},
      {{"-FocalLength=50"}, "FocalLength", 0, "50.0", 0},
      {{"-FocalLength=50"}, "FocalLength", 1.6, "50.0 (KB:80.0)", 0},
      {{"-LightSource#=9"}, "LightSource", 0, "Fine weather", 0},
      {{"-LightSource#=0"}, "LightSource", 0, "unknown", 0},
      {{"-LightSource#=255"}, "LightSource", 0, "other", 0},
      {{"-WhiteBalance#=0"}, "WhiteBalance", 0, "automatic", 0},
      {{"-WhiteBalance#=1"}, "WhiteBalance", 0, "manual", 0},
      {{"-Make=X"}, "FNumber", 0, "", 0},
      {{"-Model=KX-1"}, "Model", 0, "", 531},
  };
  for (const Case& c : cases) {
    CExif exif;
    Load(exif, Fixture("advanced.jpg", c.args));
    unsigned failure = 0;
    EXPECT_EQ(ScriptExif::GetExifTagAdvanced(exif, c.name, c.cameraFactor, failure), c.text) << c.args[0];
    EXPECT_EQ(failure, c.failure) << c.args[0];
  }
}

TEST(ScriptExif, SetTagsReadBackByExiftool) {
  KALVERO_REQUIRE_TOOL(kExiftool);
  struct Case {
    const char* name;
    std::string value;
    std::string tag;  // exiftool's name
    bool number;
    std::string read;
  };
  const Case cases[] = {
      {"ImageDescription", "Gr\xC3\xB6\xC3\x9F" "e", "ImageDescription", false, "Gr\xC3\xB6\xC3\x9F" "e"},
      {"make", "Nord", "Make", false, "Nord"},
      {"Model", "KX-2", "Model", false, "KX-2"},
      {"Orientation", "8", "Orientation", true, "8"},
      {"XResolution", "300", "XResolution", true, "300"},
      {"YResolution", "72.5", "YResolution", true, "72.5"},
      {"ResolutionUnit", "3", "ResolutionUnit", true, "3"},
      {"Software", "Kalvero", "Software", false, "Kalvero"},
      {"DateTime", "2025:01:02 03:04:05", "ModifyDate", false, "2025:01:02 03:04:05"},
      {"DateTimeOriginal", "2025:01:02 03:04:06", "DateTimeOriginal", false, "2025:01:02 03:04:06"},
      {"DateTimeDigitized", "2025:01:02 03:04:07", "CreateDate", false, "2025:01:02 03:04:07"},
      {"Artist", "Zo\xC3\xAB", "Artist", false, "Zo\xC3\xAB"},
      {"ExposureTime", "0.004", "ExposureTime", true, "0.004"},
      {"FNumber", "2.8", "FNumber", true, "2.8"},
      {"ExposureProgram", "3", "ExposureProgram", true, "3"},
      {"ISOSpeedRatings", "400", "ISO", true, "400"},
      {"ShutterSpeedValue", "8", "ShutterSpeedValue", true, "0.00390625"},
      {"ApertureValue", "4", "ApertureValue", true, "4"},
      {"BrightnessValue", "-1.25", "BrightnessValue", true, "-1.25"},
      {"ExposureBiasValue", "-1", "ExposureCompensation", true, "-1"},
      {"MaxApertureValue", "2", "MaxApertureValue", true, "2"},
      {"SubjectDistance", "3.5", "SubjectDistance", true, "3.5"},
      {"MeteringMode", "5", "MeteringMode", true, "5"},
      {"LightSource", "9", "LightSource", true, "9"},
      {"Flash", "16", "Flash", true, "16"},
      {"FocalLength", "50", "FocalLength", true, "50"},
      {"ExposureIndex", "100", "ExposureIndex", true, "100"},
      {"WhiteBalance", "1", "WhiteBalance", true, "1"},
      {"UserComment", "Hallo", "UserComment", false, "Hallo"},
  };
  std::vector<std::pair<std::string, std::string>> sets;
  for (const Case& c : cases) sets.emplace_back(c.name, c.value);
  const std::string saved = SetAndSave(Fixture("set.jpg", {"-Make=X", "-ExposureTime=1/60"}), sets);
  for (const Case& c : cases) EXPECT_EQ(Exiftool(saved, c.tag, c.number), c.read) << c.name;

  const Stored comment = StoredTag(saved, "0x9286");
  EXPECT_EQ(comment.type, "undef");
  EXPECT_EQ(comment.bytes, std::string("ASCII\0\0\0Hallo\0", 14));
  const Stored bias = StoredTag(saved, "0x9204");
  EXPECT_EQ(bias.type, "rational64s");
  EXPECT_EQ(bias.bytes, std::string("\xFF\xFF\xFC\x18\x00\x00\x03\xE8", 8));  // -1000/1000

  CExif exif;
  Load(exif, saved);
  for (const char* name : {"Latitude", "Longitude", "Altitude", "TimeStamp", "Satellites", "MapDatum", "Lens"})
    EXPECT_FALSE(ScriptExif::SetExifTag(exif, name, "1")) << name;
}

// The scripts' texts as exiftool writes and reads them: UTF-8 both ways; an
// older file's bytes that are no UTF-8 read as Windows-1252.
TEST(ScriptExif, TextsAsExiftoolWritesAndReadsThem) {
  KALVERO_REQUIRE_TOOL(kExiftool);
  int n = 0;
  for (const testenv::ExifTextForm& c : testenv::ExifTextForms()) {
    SCOPED_TRACE(c.Label());
    const std::string name = "texts" + std::to_string(n++);
    CExif exif;
    Load(exif, Fixture(name + ".jpg", {c.Assignment("Artist"), c.Assignment("Make")}));
    EXPECT_EQ(ScriptExif::GetExifTag(exif, "Artist"), c.text);
    EXPECT_EQ(ScriptExif::GetExifTag(exif, "Make"), c.text);
    if (!c.older.empty()) continue;
    const std::string saved =
        SetAndSave(Fixture(name + "-set.jpg", {"-Make=X"}),
                   {{"Artist", c.text}, {"ImageDescription", c.text}, {"Copyright1", c.text}, {"Copyright2", c.text}});
    EXPECT_EQ(Exiftool(saved, "Artist"), c.text);
    EXPECT_EQ(Exiftool(saved, "ImageDescription"), c.text);
    EXPECT_EQ(Exiftool(saved, "Copyright"), c.text + "\n" + c.text);
    Load(exif, saved);
    EXPECT_EQ(ScriptExif::GetExifTag(exif, "Copyright1"), c.text);
    EXPECT_EQ(ScriptExif::GetExifTag(exif, "Copyright2"), c.text);
  }
  // The comment keeps its character code "ASCII" and holds the UTF-8 bytes.
  const std::string text = testenv::ExifTextForms()[0].text;
  const std::string saved = SetAndSave(Fixture("comment.jpg", {"-Make=X"}), {{"UserComment", text}});
  EXPECT_EQ(StoredTag(saved, "0x9286").bytes, std::string("ASCII\0\0\0", 8) + text + std::string(1, '\0'));
  CExif exif;
  Load(exif, saved);
  EXPECT_EQ(ScriptExif::GetExifTag(exif, "UserComment"), text);
}

TEST(ScriptExif, CopyrightPartsSetApart) {
  KALVERO_REQUIRE_TOOL(kExiftool);
  struct Case {
    const char* stored;  // exiftool's Copyright, photographer and editor a line apart
    const char* name;
    std::string value;
    std::string bytes;
  };
  const Case cases[] = {
      {"Anna", "Copyright2", "Studio", std::string("Anna\0Studio\0\0", 13)},
      {"Anna\nStudio", "Copyright1", "Bernd", std::string("Bernd\0Studio\0\0", 14)},
      {"Anna\nStudio", "copyright1", "", std::string(" \0Studio\0\0", 10)},
      {"Anna\nStudio", "Copyright2", "", std::string("Anna\0\0", 6)},
      {"Anna", "Copyright1", "", std::string("\0\0", 2)},
      {"", "Copyright2", "J\xC3\xBCrgen", std::string(" \0J\xC3\xBCrgen\0\0", 11)},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"-Make=X"};
    if (*c.stored) args.push_back(std::string("-Copyright=") + c.stored);
    const std::string saved = SetAndSave(Fixture("copyright.jpg", args), {{c.name, c.value}});
    const Stored s = StoredTag(saved, "0x8298");
    EXPECT_EQ(s.bytes, c.bytes) << c.stored << " " << c.name;
  }

  // The data must fit 1024 bytes.
  CExif exif;
  Load(exif, Fixture("copyright-long.jpg", {"-Make=X", "-Copyright=Anna\nStudio"}));
  EXPECT_FALSE(ScriptExif::SetExifTag(exif, "Copyright1", std::string(1016, 'p')));
  EXPECT_EQ(ScriptExif::GetExifTag(exif, "Copyright1"), "Anna");
  EXPECT_TRUE(ScriptExif::SetExifTag(exif, "Copyright1", std::string(1015, 'p')));
  EXPECT_TRUE(ScriptExif::SetExifTag(exif, "Copyright2", ""));
  EXPECT_TRUE(ScriptExif::SetExifTag(exif, "Copyright1", std::string(1022, 'p')));
  EXPECT_FALSE(ScriptExif::SetExifTag(exif, "Copyright1", std::string(1023, 'p')));
}

TEST(ScriptExif, SaveExifRewritesTheFileInPlace) {
  KALVERO_REQUIRE_TOOL(kExiftool);
  const std::string path = Fixture("in-place.jpg", {"-Make=X", "-ExposureTime=1/60"});
  CExif exif;
  Load(exif, path);
  ASSERT_TRUE(ScriptExif::SetExifTag(exif, "Model", "KX-3"));
  EXPECT_TRUE(ScriptExif::SaveExif(exif, path));
  EXPECT_EQ(Exiftool(path, "Model"), "KX-3");
  EXPECT_EQ(Exiftool(path, "Make"), "X");
}

TEST(ScriptExif, ExportAndImportKeepEveryTag) {
  KALVERO_REQUIRE_TOOL(kExiftool);
  CExif exif;
  Load(exif, FullFixture("export.jpg"));
  const std::string side = testenv::TempPath("script-exif/export_exif.bin");
  unsigned failure = 0;
  ASSERT_TRUE(ScriptExif::ExportExif(exif, side, failure));
  EXPECT_EQ(failure, 0u);
  std::vector<uint8_t> block;
  ASSERT_TRUE(exif.Write(block));
  EXPECT_EQ(testenv::ReadBytes(side), block);

  CExif back;
  ASSERT_TRUE(ScriptExif::ImportExif(back, side, failure));
  EXPECT_EQ(failure, 0u);
  EXPECT_TRUE(ScriptExif::HasExif(back));
  for (const NameCase& c : NameCases()) EXPECT_EQ(ScriptExif::GetExifTag(back, c.name), c.text) << c.name;
}

TEST(ScriptExif, FileMembersReportWhatFailed) {
  KALVERO_REQUIRE_TOOL(kExiftool);
  const std::string dir = testenv::TempFolder("script-exif");
  const std::string notExif = testenv::WriteTemp("script-exif/not-exif.bin", {'h', 'e', 'l', 'l', 'o'});
  const std::string plain = PlainJpeg("plain.jpg");
  std::vector<uint8_t> huge(70000, 0);
  std::memcpy(huge.data(), "Exif\0\0", 6);
  const std::string big = testenv::WriteTemp("script-exif/big.bin", huge);
  CExif full;
  Load(full, Fixture("members.jpg", {"-Make=X"}));
  CExif empty;

  enum Member { kLoad, kImport, kExport };
  struct Case {
    Member member;
    CExif* exif;
    std::string path;
    bool result;
    unsigned failure;
  };
  const Case cases[] = {
      {kLoad, &empty, "", false, 531},
      {kLoad, &empty, dir + "/missing.jpg", false, 531},
      {kLoad, &empty, notExif, false, 0},  // read, not a JPEG: not reported
      {kImport, &empty, "", false, 531},
      {kImport, &empty, dir + "/missing_exif.bin", false, 530},
      {kImport, &empty, notExif, false, 530},
      {kImport, &empty, big, false, 530},
      {kImport, &empty, "/dev/zero", false, 530},
      {kExport, &full, "", false, 531},
      {kExport, &empty, dir + "/none_exif.bin", false, 530},
      {kExport, &full, dir + "/no-folder/x_exif.bin", false, 532},
  };
  for (const Case& c : cases) {
    unsigned failure = 0;
    bool result = false;
    switch (c.member) {
      case kLoad: result = ScriptExif::LoadExif(*c.exif, c.path, failure); break;
      case kImport: result = ScriptExif::ImportExif(*c.exif, c.path, failure); break;
      case kExport: result = ScriptExif::ExportExif(*c.exif, c.path, failure); break;
    }
    EXPECT_EQ(result, c.result) << c.member << " " << c.path;
    EXPECT_EQ(failure, c.failure) << c.member << " " << c.path;
  }
  // A JPEG without EXIF reads, and leaves the script EXIF empty.
  unsigned failure = 0;
  EXPECT_TRUE(ScriptExif::LoadExif(full, plain, failure));
  EXPECT_FALSE(ScriptExif::HasExif(full));
  EXPECT_EQ(failure, 0u);
}

TEST(ScriptExif, KillExifThenSaveWritesNoExif) {
  KALVERO_REQUIRE_TOOL(kExiftool);
  const std::string path = Fixture("kill.jpg", {"-Make=X", "-ExposureTime=1/60"});
  CExif exif;
  Load(exif, path);
  CDib image(path.c_str());
  ASSERT_FALSE(image.m_App1.empty());
  EXPECT_TRUE(ScriptExif::KillExif(exif, image));
  EXPECT_FALSE(ScriptExif::HasExif(exif));
  const std::string saved = testenv::TempPath("script-exif/killed.jpg");
  SaveAsScript(exif, image, saved);
  std::vector<uint8_t> out;
  EXPECT_EQ(testenv::RunTool({kExiftool, "-EXIF:all", saved}, &out), 0);
  EXPECT_EQ(std::string(out.begin(), out.end()), "");
  // With nothing to write the file keeps its EXIF.
  EXPECT_FALSE(ScriptExif::SaveExif(exif, path));
  EXPECT_EQ(Exiftool(path, "Make"), "X");
}
