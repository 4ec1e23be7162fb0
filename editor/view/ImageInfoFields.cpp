/*
 * Turns EXIF tags into display texts, writes edited texts back to the file and fills an HTML
 * template from the display texts. Reading starts from an empty set of fields and formats the tags
 * it finds; some values have a second tag or a second integer type to fall back on. The export
 * takes fields that are already formatted, so they have to be read first, while the thumbnail
 * comes straight from the EXIF data. It writes the thumbnail and the image copy before the page
 * that links to them.
 */
#include "editor/view/ImageInfoFields.h"

#include <locale.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QUrl>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include "editor/shell/ExifTexts.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/shell/StringFile.h"
#include "editor/shell/TextIO.h"
#include "imagelib/core/Dib.h"
#include "imagelib/core/Exif.h"

namespace {

enum : int {
  kMake = 271,
  kModel = 272,
  kImageDescription = 270,
  kArtist = 315,
  kCopyright = 33432,
  kExposureTime = 33434,
  kFNumber = 33437,
  kExposureProgram = 34850,
  kIsoSpeed = 34855,
  kDateTimeOriginal = 36867,
  kDateTimeDigitized = 36868,
  kShutterSpeed = 37377,
  kApertureValue = 37378,
  kExposureBias = 37380,
  kMeteringMode = 37383,
  kLightSource = 37384,
  kFlash = 37385,
  kFocalLength = 37386,
  kPixelXDimension = 40962,
  kPixelYDimension = 40963,
  kWhiteBalance = 41987,
};

// String-table entries of the value lists.
enum : int {
  // Value n of a list is entry first + n - 1: exposure program 3 is string 177 + 3 - 1 = 179.
  kExposureProgramFirst = 177,  // 1..8
  kFlashYes = 189,
  kFlashNo = 191,
  kMeteringFirst = 192,  // 1..6
  kHtmlFirst = 345,      // ISO, flash, focal length, aperture, exposure, program, metering
};

// Takes the original date, or the digitized one when the first tag can't be read. The output is
// touched only after all six numbers were read, so an incomplete date leaves its fields empty.
void ReadDate(CExif& exif, ImageInfoFields& out) {
  std::string text;
  if (!exif.ReadTag(EXIF_EXIF, kDateTimeOriginal, text) && !exif.ReadTag(EXIF_EXIF, kDateTimeDigitized, text)) return;
  // Ten characters hold only a date such as "2004:05:06", without the time.
  if (text.size() <= 10) return;
  int v[6];
  if (std::sscanf(text.c_str(), "%d:%d:%d %d:%d:%d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) != 6) return;
  out.dateParsed = true;
  out.year = v[0];
  out.month = v[1];
  out.day = v[2];
  out.hour = v[3];
  out.minute = v[4];
  out.second = v[5];
  // Day and hour are padded with a blank: "2004:05:06 07:08:09" becomes " 6.5.2004  7:08:09".
  out.date = textio::FormatC("%2d.%d.%d %2d:%02d:%02d", out.day, out.month, out.year, out.hour, out.minute, out.second);
}

std::string HtmlEscape(const std::string& text) {
  return QString::fromStdString(text).toHtmlEscaped().toStdString();
}

// Goes through QString so that letters outside ASCII are lowered too.
std::string Lower(const std::string& text) { return QString::fromStdString(text).toLower().toStdString(); }

// The search goes on behind the inserted text, so a value that contains the placeholder is not
// replaced again. from must not be empty: an empty text is found at every position.
void ReplaceAll(std::string& line, const std::string& from, const std::string& to) {
  for (size_t pos = line.find(from); pos != std::string::npos; pos = line.find(from, pos + to.size()))
    line.replace(pos, from.size(), to);
}

}  // namespace

void ReadImageInfoFields(CExif& exif, ImageInfoFields& out, const CProgramSettings& settings) {
  // Clears what an earlier image left, because a missing tag assigns nothing below.
  out = ImageInfoFields{};
  ReadDate(exif, out);
  uint16_t s = 0;
  uint32_t l = 0;
  double v = 0;
  // EXIF allows the pixel dimensions as 16-bit or 32-bit numbers, so a failed 16-bit read is
  // followed by a 32-bit one.
  if (exif.ReadTag(EXIF_EXIF, kPixelXDimension, s))
    out.width = textio::FormatC("%u", unsigned(s));
  else if (exif.ReadTag(EXIF_EXIF, kPixelXDimension, l))
    out.width = textio::FormatC("%u", l);
  if (exif.ReadTag(EXIF_EXIF, kPixelYDimension, s))
    out.height = textio::FormatC("%u", unsigned(s));
  else if (exif.ReadTag(EXIF_EXIF, kPixelYDimension, l))
    out.height = textio::FormatC("%u", l);
  ReadExifText(exif, EXIF_IFD0, kModel, out.model);
  ReadExifText(exif, EXIF_IFD0, kMake, out.make);
  // Without an f-number it is derived from the aperture value, a power of the square root of 2: 4
  // gives 1.4142^4, shown as "4.0".
  if (exif.ReadTag(EXIF_EXIF, kFNumber, v))
    out.fNumber = textio::FormatC("%.1f", v);
  else if (exif.ReadTag(EXIF_EXIF, kApertureValue, v))
    out.fNumber = textio::FormatC("%.1f", std::pow(1.4142, v));
  // The shutter speed value is a negative power of 2 in seconds: 7 stands for 1/128 s.
  if (exif.ReadTag(EXIF_EXIF, kExposureTime, v))
    out.exposure = ExifExposureText(v);
  else if (exif.ReadTag(EXIF_EXIF, kShutterSpeed, v))
    out.exposure = ExifExposureText(1 / std::pow(2.0, v));
  // The range check keeps other values from picking a neighbouring string of the table; their
  // field stays empty.
  if (exif.ReadTag(EXIF_EXIF, kExposureProgram, s) && s >= 1 && s <= 8)
    out.exposureProgram = KalveroStrings().Get(kExposureProgramFirst + s - 1);
  // Bit 0 alone tells whether the flash fired; the higher bits hold details that are not shown.
  if (exif.ReadTag(EXIF_EXIF, kFlash, s)) out.flash = KalveroStrings().Get((s & 1) ? kFlashYes : kFlashNo);
  // A focal length of 10 with the factor 1.5 reads "10.0 (KB:15.0)"; a factor of 0 leaves the
  // bracket out.
  if (exif.ReadTag(EXIF_EXIF, kFocalLength, v))
    out.focalLength = settings.CameraVFac != 0 ? textio::FormatC("%.1f (KB:%.1f)", v, v * settings.CameraVFac)
                                               : textio::FormatC("%.1f", v);
  if (exif.ReadTag(EXIF_EXIF, kExposureBias, v)) out.exposureBias = textio::FormatC("%.1f", v);
  if (exif.ReadTag(EXIF_EXIF, kIsoSpeed, s)) out.iso = textio::FormatC("%u", unsigned(s));
  if (exif.ReadTag(EXIF_EXIF, kMeteringMode, s) && s >= 1 && s <= 6)
    out.meteringMode = KalveroStrings().Get(kMeteringFirst + s - 1);
  if (exif.ReadTag(EXIF_EXIF, kLightSource, s))
    out.lightSource = ExifListEntry(KalveroStrings().Get(IDS_LIGHT_SOURCES), s);
  if (exif.ReadTag(EXIF_EXIF, kWhiteBalance, s))
    out.whiteBalance = ExifListEntry(KalveroStrings().Get(IDS_WHITE_BALANCES), s);
  ReadExifText(exif, EXIF_IFD0, kImageDescription, out.description);
  ReadExifText(exif, EXIF_IFD0, kArtist, out.artist);
  ExifCopyrightParts(exif, out.photographer, out.editor);
  out.comment = ExifUserComment(exif);
}

// The parts are told apart by their NULs alone: "Ann" and "Bob" give nine bytes, Ann NUL Bob NUL
// NUL.
std::vector<char> CopyrightBytes(const std::string& p, const std::string& e) {
  if (p.empty() && e.empty()) return {'\0', '\0'};
  std::vector<char> out;
  // The blank holds the photographer's place; without it the editor's text would stand first and
  // read as the photographer's.
  if (p.empty())
    out.push_back(' ');
  else
    out.insert(out.end(), p.begin(), p.end());
  out.push_back('\0');
  if (!e.empty()) {
    out.insert(out.end(), e.begin(), e.end());
    out.push_back('\0');
  }
  out.push_back('\0');
  return out;
}

// The tags are set in exif first and the file is reached only by the last call. A failure part way
// can therefore leave exif with some of the new texts.
bool WriteImageInfoTexts(CExif& exif, const char* path, const std::string& description, const std::string& artist,
                         const std::string& photographer, const std::string& editor, const std::string& comment) {
  // The + 1 counts the closing NUL, so an empty text is still written as one byte.
  if (!exif.WriteTag(EXIF_IFD0, kImageDescription, description.c_str(), int(description.size()) + 1)) return false;
  if (!exif.WriteTag(EXIF_IFD0, kArtist, artist.c_str(), int(artist.size()) + 1)) return false;
  const std::vector<char> copyright = CopyrightBytes(photographer, editor);
  if (!exif.WriteTag(EXIF_IFD0, kCopyright, copyright.data(), int(copyright.size()))) return false;
  // An empty comment is not written, so a UserComment already in exif stays.
  if (!comment.empty() && !WriteExifUserComment(exif, comment)) return false;
  return exif.Write(path) != 0;
}

std::string ImageInfoCaption(const std::string& base, const std::string& path) {
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole path as the
  // name.
  std::string name = path.substr(path.rfind('/') + 1);
  std::string ext;
  const size_t dot = name.rfind('.');
  // The last dot counts: "a.b.jpg" gives the name "a.b" and "jpg" in parentheses. A name without a
  // dot gets empty parentheses.
  if (dot != std::string::npos) {
    ext = name.substr(dot + 1);
    name.erase(dot);
  }
  return base + "   " + name + "   (" + ext + ")";
}

bool ExportImageInfoHtml(CExif& exif, const std::string& imagePath, const std::string& templatePath,
                         const ImageInfoFields& fields) {
  // Thumbnail and template are both loaded before anything is written, so a missing one leaves no
  // folder or file behind.
  const std::unique_ptr<CDib> thumb = exif.ReadThumb();
  if (!thumb) return false;
  StringFile page;
  if (!page.Load(templatePath.c_str())) return false;
  const size_t slash = imagePath.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : imagePath.substr(0, slash);
  const std::string name = imagePath.substr(slash == std::string::npos ? 0 : slash + 1);
  const std::string lowerName = Lower(name);
  const std::string fotos = folder + "/fotos";
  // The result is not tested because mkdir also returns false for a folder that exists. If the
  // folder can't be made, saving the thumbnail fails next.
  QDir().mkdir(QString::fromStdString(fotos));
  if (!thumb->SaveFile((fotos + "/p_" + lowerName).c_str(), 0, 75)) return false;
  const QString copy = QString::fromStdString(fotos + "/" + lowerName);
  // QFile::copy does not overwrite, so the copy of an earlier export has to go first.
  QFile::remove(copy);
  if (!QFile::copy(QString::fromStdString(imagePath), copy)) return false;

  // Only the value is escaped; the string-table text around it is used as it stands.
  const auto message = [](int offset, const std::string& value) {
    return KalveroStrings().Format(kHtmlFirst + offset, {HtmlEscape(value)});
  };
  // A link names the file in URL form: "a b.jpg" as "a%20b.jpg".
  const std::string link = QUrl::toPercentEncoding(QString::fromStdString(lowerName)).toStdString();
  std::string date = fields.date;
  // Drops the blank that pads a one-digit day; a date of blanks alone becomes empty.
  date.erase(0, date.find_first_not_of(' ') == std::string::npos ? date.size() : date.find_first_not_of(' '));
  // The closing brackets belong to each placeholder; without them "[[P1" would also match the
  // start of "[[P10]]".
  const std::pair<const char*, std::string> values[] = {
      {"[[ilink]]", "fotos/" + link},
      {"[[image]]", "fotos/p_" + link},
      {"[[P1]]", message(0, fields.iso)},
      {"[[P2]]", message(1, fields.flash)},
      {"[[P3]]", message(2, fields.focalLength)},
      {"[[P4]]", message(3, fields.fNumber)},
      {"[[P5]]", message(4, fields.exposure)},
      {"[[P6]]", HtmlEscape(date)},
      {"[[P7]]", HtmlEscape(name)},
      {"[[P8]]", HtmlEscape(fields.width) + " x " + HtmlEscape(fields.height)},
      {"[[P9]]", message(5, fields.exposureProgram)},
      {"[[P10]]", message(6, fields.meteringMode)},
      {"[[iwidth]]", textio::FormatC("%d", thumb->Width())},
      {"[[iheight]]", textio::FormatC("%d", thumb->Lines())},
  };
  // Replaces every occurrence on the one line that Find returns. A placeholder the template
  // doesn't use gives a negative line and is skipped.
  for (const auto& [placeholder, value] : values) {
    const int line = page.Find(placeholder);
    if (line >= 0) ReplaceAll(page[size_t(line)], placeholder, value);
  }
  const size_t dot = lowerName.rfind('.');
  // "IMG_1.JPG" gives "img_1.htm", in the image's folder and not in "fotos".
  const std::string htm = folder + "/" + (dot == std::string::npos ? lowerName : lowerName.substr(0, dot)) + ".htm";
  return page.Save(htm.c_str());
}

std::string ExifTemplatePath(const std::string& programFolder, int language) {
  std::string folder = programFolder;
  // An empty folder gets no slash, which would turn the relative path into one from the root.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  const std::string german = folder + "de/ExifTempl.htm";
  if (language == 7 && QFileInfo::exists(QString::fromStdString(german))) return german;
  return folder + "ExifTempl.htm";
}
