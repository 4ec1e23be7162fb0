/*
 * Turns EXIF tags into the texts that the program shows and sorts by, with the file itself as the
 * second source. The functions that take a path load the EXIF afresh on each call, while those
 * that take a CExif work on one already loaded. Dates pass through a Stamp, filled from the tag or
 * from the file's modification time, and are then formatted for display or as a sort key.
 * GetImageFileInfo joins all of this: EXIF texts first, then file date and size, then pixel size.
 */
#include "editor/shell/ExifTexts.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <locale.h>
#include <vector>

#include "editor/shell/VideoGrabber.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/shell/StatusProgress.h"
#include "editor/shell/TextIO.h"
#include "editor/shell/Tokenizer.h"
#include "imagelib/core/Dib.h"
#include "imagelib/core/Exif.h"
#include "platform/CodePage.h"

namespace {

enum : int {
  kImageDescription = 270,
  kArtist = 315,
  kCopyright = 33432,
  kExposureTime = 33434,
  kFNumber = 33437,
  kIsoSpeed = 34855,
  kDateTimeOriginal = 36867,
  kShutterSpeed = 37377,
  kApertureValue = 37378,
  kExposureBias = 37380,
  kLightSource = 37384,
  kFocalLength = 37386,
  kUserComment = 37510,
  kWhiteBalance = 41987,
};

// All fields zero stands for "no date". HasDate ignores the time, so a stamp with only a time
// counts as undated.
struct Stamp {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  bool HasDate() const { return day != 0 || month != 0 || year != 0; }
};

// DateTimeOriginal; false when the tag is missing or too short.
bool ExifDate(CExif& exif, Stamp& out) {
  std::string text;
  // "2021:05:03" alone has 10 characters and is refused; a time part must follow.
  if (!exif.ReadTag(EXIF_EXIF, kDateTimeOriginal, text) || text.size() <= 10) return false;
  // Cleared first, since sscanf leaves the fields it doesn't reach untouched. A tag filled with
  // blanks thus gives a zero stamp and still returns true, so callers check HasDate as well.
  out = Stamp{};
  std::sscanf(text.c_str(), "%d:%d:%d %d:%d:%d", &out.year, &out.month, &out.day, &out.hour, &out.minute,
              &out.second);
  return true;
}

// The file's EXIF, or false.
bool ReadExif(const char* path, CExif& exif) { return path && exif.Read(path) && exif.HasExif(); }

// The last-write time of a file that can be opened for reading, in local
// time; size gets the file's size.
bool FileStamp(const char* path, Stamp& out, uint64_t* size = nullptr) {
  // The failing returns leave out and size as they were; GetImageDateKey relies on its text
  // staying in place then.
  if (!path) return false;
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  const bool ok = ::fstat(fd, &st) == 0;
  ::close(fd);
  if (!ok) return false;
  std::tm tm{};
  if (!localtime_r(&st.st_mtime, &tm)) return false;
  // struct tm counts years from 1900 and months from 0.
  out.year = tm.tm_year + 1900;
  out.month = tm.tm_mon + 1;
  out.day = tm.tm_mday;
  out.hour = tm.tm_hour;
  out.minute = tm.tm_min;
  out.second = tm.tm_sec;
  if (size) *size = uint64_t(st.st_size);
  return true;
}

// For example "3.5.2021 9:07": only the minutes are padded. The callers choose the gap between
// date and time.
std::string DateText(const Stamp& s, const char* gap) {
  return textio::FormatC("%d.%d.%d%s%d:%02d", s.day, s.month, s.year, gap, s.hour, s.minute);
}

// Zero padding and the order from year to second make plain string comparison sort by time, for
// years of up to four digits.
std::string DateKey(const Stamp& s) {
  return textio::FormatC("%04d.%02d.%02d %02d:%02d:%02d", s.year, s.month, s.day, s.hour, s.minute, s.second);
}

}  // namespace

std::string ExifText(const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  // strnlen keeps the read inside size when the data has no closing zero byte.
  return plat::TextFromBytes(std::string_view(p, strnlen(p, size)));
}

bool ReadExifText(CExif& exif, int table, int tag, std::string& out) {
  void* data = nullptr;
  int size = 0;
  if (!exif.GetTagDataAdr(table, tag, &data, &size) || size <= 0) return false;
  out = ExifText(data, size_t(size));
  return true;
}

std::string ExifUserComment(CExif& exif) {
  void* data = nullptr;
  int size = 0;
  // The character code takes the first 8 bytes, so shorter data can't hold one; exactly 8 bytes
  // give an empty text.
  if (!exif.GetTagDataAdr(EXIF_EXIF, kUserComment, &data, &size) || size < 8) return {};
  const char* p = static_cast<const char*>(data);
  // Only "ASCII" and its first zero byte are compared; the last two bytes of the code are not
  // looked at.
  return std::memcmp(p, "ASCII\0", 6) == 0 ? ExifText(p + 8, size_t(size) - 8) : std::string();
}

int WriteExifUserComment(CExif& exif, const std::string& text) {
  std::vector<uint8_t> bytes = {'A', 'S', 'C', 'I', 'I', 0, 0, 0};
  bytes.insert(bytes.end(), text.begin(), text.end());
  // The zero byte counts in the size: "abc" is written as 8 + 3 + 1 = 12 bytes.
  bytes.push_back(0);
  return exif.WriteUndefinedTag(EXIF_EXIF, kUserComment, bytes.data(), int(bytes.size()));
}

void ExifCopyrightParts(CExif& exif, std::string& photographer, std::string& editor) {
  photographer.clear();
  editor.clear();
  void* data = nullptr;
  int size = 0;
  if (!exif.GetTagDataAdr(EXIF_IFD0, kCopyright, &data, &size) || size <= 0) return;
  const char* p = static_cast<const char*>(data);
  const size_t n = size_t(size);
  if (p[0] == 0) return;
  const size_t first = strnlen(p, n);
  // The editor follows the photographer's zero byte. "ab\0cd\0" has n = 6 and first = 2, so the
  // editor is read from offset 3 with at most 3 bytes. With "ab\0", first + 1 equals n and the
  // editor stays empty.
  if (first + 1 < n) editor = ExifText(p + first + 1, n - first - 1);
  if (first != 1 || p[0] != ' ') photographer = ExifText(p, first);
}

std::string ExifListEntry(const std::string& list, unsigned n) {
  std::vector<char> text(list.begin(), list.end());
  text.push_back('\0');
  Tokenizer tok;
  tok.separator = ',';
  tok.Init(text.data());
  std::string entry, token;
  // With "a,b,c", n = 1 stops after "b"; n = 9 runs out of tokens after "c" and keeps it.
  for (unsigned i = 0; i <= n && tok.Next(token) > 0; ++i) entry = token;
  return entry;
}

std::string ExifExposureText(double t) {
  // A zero or damaged time has no sensible text (and no integer 1/t).
  if (!std::isfinite(t) || t <= 0) return std::string();
  if (t < 1) {
    // Rounds 1/t to thousandths before cutting it to a whole number, so that a time stored
    // slightly too long keeps its usual name. 0.0166667 gives 59999.88, then 60000, then "1/60";
    // cutting 1/t directly would give 59.
    const double d = std::trunc(std::trunc(1000 / t + 0.5) / 1000);
    // Converting a double beyond the int range is undefined, so tiny times end here.
    if (d > 2147483647.0) return std::string();
    return textio::FormatC("1/%d", int(d));
  }
  return textio::FormatC("%.2f", t);
}


void GetImageDateText(const char* path, std::string& out) {
  out.clear();
  CExif exif;
  Stamp s;
  if (ReadExif(path, exif) && ExifDate(exif, s) && s.HasDate()) out = DateText(s, " ");
  if (out.empty() && FileStamp(path, s)) out = DateText(s, " ");
}

void GetImageDateKey(const char* path, std::string& out) {
  out.clear();
  CExif exif;
  Stamp s;
  if (ReadExif(path, exif) && ExifDate(exif, s)) {
    // Set even for a zero date, so that "0000.00.00 00:00:00" remains if FileStamp fails below.
    out = DateKey(s);
    if (s.HasDate()) return;
  }
  if (FileStamp(path, s)) out = DateKey(s);
}

void GetImageDescription(const char* path, std::string& out) {
  out.clear();
  CExif exif;
  if (ReadExif(path, exif)) ReadExifText(exif, EXIF_IFD0, kImageDescription, out);
}

void FillImageInfoFromExif(CExif& exif, ImageInfoText& info, const CProgramSettings& settings) {
  // Each field is emptied first because the reads below set one only when its tag is there; a
  // reused info would otherwise show the previous image's values.
  for (std::string* field : {&info.date, &info.exposure, &info.aperture, &info.focalLength, &info.exposureBias,
                             &info.lightSource, &info.whiteBalance, &info.description, &info.artist,
                             &info.photographer, &info.editor, &info.userComment, &info.iso})
    field->clear();

  Stamp s;
  if (ExifDate(exif, s) && s.HasDate()) info.date = DateText(s, "  ");
  ReadExifText(exif, EXIF_IFD0, kImageDescription, info.description);
  ReadExifText(exif, EXIF_IFD0, kArtist, info.artist);
  ExifCopyrightParts(exif, info.photographer, info.editor);
  info.userComment = ExifUserComment(exif);

  double v = 0;
  // ExposureTime wins. ShutterSpeed is a base-2 logarithm, turned back into seconds: 7 gives 1/128
  // s and the text "1/128".
  if (exif.ReadTag(EXIF_EXIF, kExposureTime, v))
    info.exposure = ExifExposureText(v);
  else if (exif.ReadTag(EXIF_EXIF, kShutterSpeed, v))
    info.exposure = ExifExposureText(1 / std::pow(2.0, v));
  // FNumber wins. ApertureValue counts in powers of the square root of 2: 4 gives 1.4142^4, shown
  // as "4.0".
  if (exif.ReadTag(EXIF_EXIF, kFNumber, v))
    info.aperture = textio::FormatC("%.1f", v);
  else if (exif.ReadTag(EXIF_EXIF, kApertureValue, v))
    info.aperture = textio::FormatC("%.1f", std::pow(1.4142, v));
  // With a factor of 2, a focal length of 35 reads "35.0 (KB:70.0)".
  if (exif.ReadTag(EXIF_EXIF, kFocalLength, v))
    info.focalLength = settings.CameraVFac != 0 ? textio::FormatC("%.1f (KB:%.1f)", v, v * settings.CameraVFac)
                                                : textio::FormatC("%.1f", v);
  if (exif.ReadTag(EXIF_EXIF, kExposureBias, v)) info.exposureBias = textio::FormatC("%.1f", v);

  uint16_t n = 0;
  // The tag's value is the index into the string resource's list, so the entries there must stay
  // in the order of the tag values, starting at 0.
  if (exif.ReadTag(EXIF_EXIF, kLightSource, n))
    info.lightSource = ExifListEntry(KalveroStrings().Get(IDS_LIGHT_SOURCES), n);
  if (exif.ReadTag(EXIF_EXIF, kWhiteBalance, n))
    info.whiteBalance = ExifListEntry(KalveroStrings().Get(IDS_WHITE_BALANCES), n);
  if (exif.ReadTag(EXIF_EXIF, kIsoSpeed, n)) info.iso = textio::FormatC("ISO:%u", unsigned(n));
}

void GetImageFileInfo(const char* path, ImageInfoText& info, const CProgramSettings& settings) {
  CExif exif;
  // Without EXIF the text fields are not cleared, so info should come in empty; a date already in
  // it would also keep the file's date out.
  if (ReadExif(path, exif)) FillImageInfoFromExif(exif, info, settings);

  Stamp s;
  uint64_t size = 0;
  if (FileStamp(path, s, &size)) {
    if (info.date.empty()) info.date = DateText(s, "  ");
    info.fileSize = uint32_t(size);
  }

  int w = 0, h = 0;
  // The header is tried first; only a file it can't size is opened as a video.
  if (path && CDib::GetSize(path, w, h)) {
    info.width = w;
    info.height = h;
    return;
  }
  CVideoGrabber grabber;
  if (!path || !grabber.Open(path)) return;
  CDib frame(grabber.GrabFrame());
  // No frame could be grabbed: width and height keep the values they came with.
  if (!frame.m_hBitmap) return;
  info.width = frame.Width();
  info.height = frame.Lines();
}

int UpdateJpegExifInfo(const char* path, StatusProgress* progress, const CProgramSettings& settings) {
  if (!path) return 0;
  const char* dot = std::strrchr(path, '.');
  const char* slash = std::strrchr(path, '/');
  // A dot before the last slash belongs to a folder name, as in "/a.jpg/file". The extension is
  // compared without regard to case, and ".jpeg" is not accepted.
  if (!dot || (slash && dot < slash) || strcasecmp(dot, ".jpg") != 0) return 0;
  CExif exif;
  if (!ReadExif(path, exif)) return 0;
  if (progress) progress->AddPos(1);
  const int ok = exif.UpdateImageInfo(path, nullptr, settings.ThumbQual);
  if (progress) progress->AddPos(1);
  return ok;
}
