#pragma once
// Texts the program shows and sorts by, made from an image file's EXIF data
// (table 1 IFD0, table 3 Exif) and, where that has none, from the file
// itself. Numbers are formatted in the C locale; file times in local time.
#include <string>

#include "editor/shell/ImageInfoText.h"

class CExif;
class StatusProgress;
struct CProgramSettings;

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
