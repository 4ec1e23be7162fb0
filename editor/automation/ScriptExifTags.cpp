// The scripts' EXIF tags by name: one table of the names, where each is
// stored and how it reads and writes as text.
#include <strings.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "editor/automation/ScriptExif.h"
#include "editor/shell/ExifTexts.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/TextIO.h"
#include "editor/view/ImageInfoFields.h"
#include "imagelib/core/Exif.h"

namespace {

enum : int {
  kCopyright = 33432,
  kExposureTime = 33434,
  kFNumber = 33437,
  kShutterSpeed = 37377,
  kApertureValue = 37378,
  kLightSource = 37384,
  kFocalLength = 37386,
  kWhiteBalance = 41987,
};

// How a name reads.
enum class Get { kText, kShort, kRational, kPhotographer, kEditor, kComment, kCoordinate, kAltitude, kTime };
// How a name is written; kNone cannot be set.
enum class Set { kText, kShort, kRational, kSigned, kPhotographer, kEditor, kComment, kNone };

struct TagName {
  const char* name;
  int table;
  int tag;  // for the GPS coordinates the reference tag, the value follows
  Get get;
  Set set;
};

constexpr TagName kTags[] = {
    {"ImageDescription", EXIF_IFD0, 270, Get::kText, Set::kText},
    {"Make", EXIF_IFD0, 271, Get::kText, Set::kText},
    {"Model", EXIF_IFD0, 272, Get::kText, Set::kText},
    {"Orientation", EXIF_IFD0, 274, Get::kShort, Set::kShort},
    {"XResolution", EXIF_IFD0, 282, Get::kRational, Set::kRational},
    {"YResolution", EXIF_IFD0, 283, Get::kRational, Set::kRational},
    {"ResolutionUnit", EXIF_IFD0, 296, Get::kShort, Set::kShort},
    {"Software", EXIF_IFD0, 305, Get::kText, Set::kText},
    {"DateTime", EXIF_IFD0, 306, Get::kText, Set::kText},
    {"DateTimeOriginal", EXIF_EXIF, 36867, Get::kText, Set::kText},
    {"DateTimeDigitized", EXIF_EXIF, 36868, Get::kText, Set::kText},
    {"Artist", EXIF_IFD0, 315, Get::kText, Set::kText},
    {"Copyright1", EXIF_IFD0, kCopyright, Get::kPhotographer, Set::kPhotographer},
    {"Copyright2", EXIF_IFD0, kCopyright, Get::kEditor, Set::kEditor},
    {"UserComment", EXIF_EXIF, 37510, Get::kComment, Set::kComment},
    {"ExposureTime", EXIF_EXIF, kExposureTime, Get::kRational, Set::kRational},
    {"FNumber", EXIF_EXIF, kFNumber, Get::kRational, Set::kRational},
    {"ExposureProgram", EXIF_EXIF, 34850, Get::kShort, Set::kShort},
    {"ISOSpeedRatings", EXIF_EXIF, 34855, Get::kShort, Set::kShort},
    {"ShutterSpeedValue", EXIF_EXIF, kShutterSpeed, Get::kRational, Set::kSigned},
    {"ApertureValue", EXIF_EXIF, kApertureValue, Get::kRational, Set::kRational},
    {"BrightnessValue", EXIF_EXIF, 37379, Get::kRational, Set::kSigned},
    {"ExposureBiasValue", EXIF_EXIF, 37380, Get::kRational, Set::kSigned},
    {"MaxApertureValue", EXIF_EXIF, 37381, Get::kRational, Set::kRational},
    {"SubjectDistance", EXIF_EXIF, 37382, Get::kRational, Set::kRational},
    {"MeteringMode", EXIF_EXIF, 37383, Get::kShort, Set::kShort},
    {"LightSource", EXIF_EXIF, kLightSource, Get::kShort, Set::kShort},
    {"Flash", EXIF_EXIF, 37385, Get::kShort, Set::kShort},
    {"FocalLength", EXIF_EXIF, kFocalLength, Get::kRational, Set::kRational},
    {"ExposureIndex", EXIF_EXIF, 41493, Get::kRational, Set::kRational},
    {"WhiteBalance", EXIF_EXIF, kWhiteBalance, Get::kShort, Set::kShort},
    {"Latitude", EXIF_GPS, 1, Get::kCoordinate, Set::kNone},
    {"Longitude", EXIF_GPS, 3, Get::kCoordinate, Set::kNone},
    {"Altitude", EXIF_GPS, 5, Get::kAltitude, Set::kNone},
    {"TimeStamp", EXIF_GPS, 7, Get::kTime, Set::kNone},
    {"Satellites", EXIF_GPS, 8, Get::kText, Set::kNone},
    {"MapDatum", EXIF_GPS, 18, Get::kText, Set::kNone},
};

// The copyright data is built in a buffer of this size.
constexpr size_t kCopyrightRoom = 1024;

const TagName* Find(const std::string& name) {
  for (const TagName& t : kTags)
    if (strcasecmp(t.name, name.c_str()) == 0) return &t;
  return nullptr;
}

bool Data(CExif& exif, int table, int tag, const char*& p, size_t& n) {
  void* data = nullptr;
  int size = 0;
  if (!exif.GetTagDataAdr(table, tag, &data, &size) || size <= 0) return false;
  p = static_cast<const char*>(data);
  n = size_t(size);
  return true;
}

// A rational that is a number: a zero denominator reads as no value.
bool Rational(CExif& exif, int table, int tag, double& v, int index = 0) {
  return exif.ReadTag(table, tag, v, index) && std::isfinite(v);
}

std::string Text(CExif& exif, int table, int tag) {
  const char* p;
  size_t n;
  return Data(exif, table, tag, p, n) ? ExifText(p, n) : std::string();
}

std::string Photographer(CExif& exif) {
  const char* p;
  size_t n;
  if (!Data(exif, EXIF_IFD0, kCopyright, p, n) || p[0] == 0 || p[0] == ' ') return {};
  return ExifText(p, n);
}

std::string Editor(CExif& exif) {
  const char* p;
  size_t n;
  if (!Data(exif, EXIF_IFD0, kCopyright, p, n) || p[0] == 0) return {};
  const size_t first = strnlen(p, n);
  return first + 1 < n ? ExifText(p + first + 1, n - first - 1) : std::string();
}

// Three rationals of a GPS tag; false when one is missing.
bool Triple(CExif& exif, int tag, double v[3]) {
  for (int i = 0; i < 3; ++i)
    if (!Rational(exif, EXIF_GPS, tag, v[i], i)) return false;
  return true;
}

std::string Coordinate(CExif& exif, int refTag) {
  double v[3];
  const char* p;
  size_t n;
  if (!Data(exif, EXIF_GPS, refTag, p, n) || !Triple(exif, refTag + 1, v)) return {};
  return ExifText(p, n) + textio::FormatC("%6.2f\xC2\xB0 %5.2f' %5.2f\"", v[0], v[1], v[2]);
}

std::string Altitude(CExif& exif) {
  const char* below;
  size_t n;
  double v;
  if (!Data(exif, EXIF_GPS, 5, below, n) || !Rational(exif, EXIF_GPS, 6, v)) return {};
  return textio::FormatC("%f", below[0] != 0 ? -v : v);
}

std::string TimeStamp(CExif& exif) {
  double v[3];
  if (!Triple(exif, 7, v) || std::fabs(v[0]) >= 2147483648.0 || std::fabs(v[1]) >= 2147483648.0) return {};
  return textio::FormatC("%d:%02d:%5.2f", int(v[0]), int(v[1]), v[2]);
}

std::string Read(CExif& exif, const TagName& t) {
  uint16_t s = 0;
  double v = 0;
  switch (t.get) {
    case Get::kText:
      return Text(exif, t.table, t.tag);
    case Get::kShort:
      return exif.ReadTag(t.table, t.tag, s) ? textio::FormatC("%u", unsigned(s)) : std::string();
    case Get::kRational:
      return Rational(exif, t.table, t.tag, v) ? textio::FormatC("%f", v) : std::string();
    case Get::kPhotographer:
      return Photographer(exif);
    case Get::kEditor:
      return Editor(exif);
    case Get::kComment:
      return ExifUserComment(exif);
    case Get::kCoordinate:
      return Coordinate(exif, t.tag);
    case Get::kAltitude:
      return Altitude(exif);
    case Get::kTime:
      return TimeStamp(exif);
  }
  return {};
}

bool WriteCopyright(CExif& exif, const std::string& photographer, const std::string& editor) {
  const std::vector<char> data = CopyrightBytes(photographer, editor);
  if (data.size() > kCopyrightRoom) return false;
  return exif.WriteTag(EXIF_IFD0, kCopyright, data.data(), int(data.size())) != 0;
}

bool Write(CExif& exif, const TagName& t, const std::string& text) {
  // A stored text ends at its first NUL, and so does the copyright's part.
  const std::string value = text.substr(0, text.find('\0'));
  const uint16_t s = uint16_t(textio::TextToInt(value.c_str()));
  const double v = textio::TextToDouble(value.c_str());
  switch (t.set) {
    case Set::kText:
      return exif.WriteTag(t.table, t.tag, value.c_str(), int(value.size()) + 1) != 0;
    case Set::kShort:
      return exif.WriteTag(t.table, t.tag, &s, 1) != 0;
    case Set::kRational:
      return exif.WriteTag(t.table, t.tag, &v, 1) != 0;
    case Set::kSigned:
      return exif.WriteSTag(t.table, t.tag, &v, 1) != 0;
    case Set::kPhotographer:
      return WriteCopyright(exif, value, Editor(exif));
    case Set::kEditor:
      return WriteCopyright(exif, Photographer(exif), value);
    case Set::kComment:
      return WriteExifUserComment(exif, value) != 0;
    case Set::kNone:
      return false;
  }
  return false;
}

}  // namespace

namespace ScriptExif {

std::string GetExifTag(CExif& exif, const std::string& name) {
  const TagName* t = Find(name);
  return t ? Read(exif, *t) : std::string();
}

std::string GetExifTagAdvanced(CExif& exif, const std::string& name, double cameraFactor, unsigned& failure) {
  double v = 0;
  uint16_t s = 0;
  if (strcasecmp(name.c_str(), "ExposureTime") == 0) {
    // A stored time of 0 or x/0 has no text, and no shutter speed stands in.
    if (exif.ReadTag(EXIF_EXIF, kExposureTime, v)) return ExifExposureText(v);
    return Rational(exif, EXIF_EXIF, kShutterSpeed, v) ? ExifExposureText(1 / std::pow(2.0, v)) : std::string();
  }
  if (strcasecmp(name.c_str(), "FNumber") == 0) {
    if (Rational(exif, EXIF_EXIF, kFNumber, v)) return textio::FormatC("%.1f", v);
    return Rational(exif, EXIF_EXIF, kApertureValue, v) ? textio::FormatC("%.1f", std::pow(1.4142, v))
                                                         : std::string();
  }
  if (strcasecmp(name.c_str(), "FocalLength") == 0) {
    if (!Rational(exif, EXIF_EXIF, kFocalLength, v)) return {};
    return cameraFactor != 0 ? textio::FormatC("%.1f (KB:%.1f)", v, v * cameraFactor) : textio::FormatC("%.1f", v);
  }
  if (strcasecmp(name.c_str(), "LightSource") == 0)
    return exif.ReadTag(EXIF_EXIF, kLightSource, s) ? ExifListEntry(KalveroStrings().Get(IDS_LIGHT_SOURCES), s)
                                                    : std::string();
  if (strcasecmp(name.c_str(), "WhiteBalance") == 0)
    return exif.ReadTag(EXIF_EXIF, kWhiteBalance, s) ? ExifListEntry(KalveroStrings().Get(IDS_WHITE_BALANCES), s)
                                                     : std::string();
  failure = 531;
  return {};
}

bool SetExifTag(CExif& exif, const std::string& name, const std::string& value) {
  const TagName* t = Find(name);
  return t && Write(exif, *t, value);
}

}  // namespace ScriptExif
