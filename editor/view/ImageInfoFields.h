#pragma once
// The image information dialog's data: the texts of a JPEG file's EXIF
// fields as the dialog shows them, writing the edited texts back into the
// file, and the HTML page export. Texts are UTF-8, in the file too (older
// files' texts that are not valid UTF-8 read as Windows-1252, ExifTexts.h);
// numbers are formatted in the C locale.
#include <string>
#include <vector>

class CExif;
struct CProgramSettings;

struct ImageInfoFields {
  // The picture's date: parsed is set when all six numbers were read.
  bool dateParsed = false;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  std::string date;  // "%2d.%d.%d %2d:%02d:%02d"
  std::string width, height, model, make, fNumber, exposure, exposureProgram, flash, focalLength, exposureBias,
      iso, meteringMode, lightSource, whiteBalance;
  // The editable texts.
  std::string description, artist, photographer, editor, comment;
};

// Fills every field from the EXIF tables; a missing tag leaves its field
// empty. settings.CameraVFac adds the 35-mm equivalent to the focal length.
void ReadImageInfoFields(CExif& exif, ImageInfoFields& out, const CProgramSettings& settings);

// The Copyright tag's bytes for the two parts:
// NUL NUL; photographer NUL NUL; blank NUL editor NUL NUL; or photographer
// NUL editor NUL NUL.
std::vector<char> CopyrightBytes(const std::string& photographer, const std::string& editor);

// Sets ImageDescription, Artist, Copyright and (when comment is not empty)
// UserComment in exif and rewrites the file's EXIF in place. False at the
// first failing step; the file is then as it was.
bool WriteImageInfoTexts(CExif& exif, const char* path, const std::string& description, const std::string& artist,
                         const std::string& photographer, const std::string& editor, const std::string& comment);

// The dialog's caption: base, three blanks, the file name without its
// extension, three blanks and the extension without its dot in parentheses.
std::string ImageInfoCaption(const std::string& base, const std::string& path);

// Writes the HTML page of the image from the template: the EXIF thumbnail
// as "fotos/p_<name>" (quality 75) and a copy of the image as
// "fotos/<name>" below the image's folder, the page beside the image as
// "<name>.htm" (the names made lower case, the folder's case kept; links
// with '/' and the file names percent-encoded; values HTML-escaped). False
// (nothing or part written) when the image has no thumbnail, the template
// can't be read or a write fails.
bool ExportImageInfoHtml(CExif& exif, const std::string& imagePath, const std::string& templatePath,
                         const ImageInfoFields& fields);
// The export's template in the program folder: "de/ExifTempl.htm" for German
// (language 7) when it is there, else "ExifTempl.htm".
std::string ExifTemplatePath(const std::string& programFolder, int language);
