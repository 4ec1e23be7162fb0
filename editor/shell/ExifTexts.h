#pragma once
// Texts the program shows and sorts by, made from an image file's EXIF data
// (table 1 IFD0, table 3 Exif) and, where that has none, from the file
// itself. Numbers are formatted in the C locale; file times in local time.
#include <cstddef>
#include <string>

#include "editor/shell/ImageInfoText.h"

class CExif;
class StatusProgress;
struct CProgramSettings;

// EXIF texts are written as UTF-8; a stored text that is not valid UTF-8
// (older files) reads as Windows-1252. The text of data up to its first
// zero byte or its end.
std::string ExifText(const void* data, size_t size);
// The text of an ASCII tag; false when the tag is missing or empty.
bool ReadExifText(CExif& exif, int table, int tag, std::string& out);
// UserComment (Exif IFD) when its character code is "ASCII", else empty.
std::string ExifUserComment(CExif& exif);
// Sets UserComment (Exif IFD) as UNDEFINED data: the character code
// "ASCII" and three zero bytes, the text and a zero byte. 0 on failure.
int WriteExifUserComment(CExif& exif, const std::string& text);
// Copyright's photographer and editor parts (both empty when the data
// begins with a zero byte; a lone blank stands for no photographer).
void ExifCopyrightParts(CExif& exif, std::string& photographer, std::string& editor);

// Entry n of a comma-separated list; past its end the last entry.
std::string ExifListEntry(const std::string& list, unsigned n);
// An exposure time in seconds: "1/%d" below one second, else "%.2f"; empty
// for a zero or damaged time.
std::string ExifExposureText(double t);

// Capture date as "d.m.yyyy h:mm"; the file's modification time when the
// EXIF date is missing or zero; empty when the file can't be opened.
void GetImageDateText(const char* path, std::string& out);
// Capture date as "yyyy.mm.dd hh:mm:ss", falling back to the modification
// time like GetImageDateText (out keeps the zero date when the file can't
// be opened).
void GetImageDateKey(const char* path, std::string& out);
// ImageDescription (tag 270) of the file, or empty.
void GetImageDescription(const char* path, std::string& out);
// The EXIF text fields of info (date to iso); the sizes are not touched.
// The focal length shows the 35-mm equivalent when settings.CameraVFac is
// not 0.
void FillImageInfoFromExif(CExif& exif, ImageInfoText& info, const CProgramSettings& settings);
// EXIF texts, the file's size and date (when the EXIF has none), and the
// pixel size from the file's header, else from a video's first frame.
void GetImageFileInfo(const char* path, ImageInfoText& info, const CProgramSettings& settings);
// Refreshes a ".jpg" file's EXIF thumbnail and pixel dimensions in place
// (thumbnail quality settings.ThumbQual); FALSE (0) for other extensions,
// files without readable EXIF or a failed rewrite, which leaves the file as
// it was. Adds 1 to progress before and after the rewrite.
int UpdateJpegExifInfo(const char* path, StatusProgress* progress, const CProgramSettings& settings);
