#pragma once
// Turning an image file on disk without opening it in the view. Both report
// failure only through 0 (FALSE) and add 1 to progress (when given) twice
// on success, so a caller sets the total to twice the number of files.
class CThumbCache;
class StatusProgress;
struct CProgramSettings;

// Turns a JPEG file by 90, 180 or 270 degrees clockwise in the coefficient
// domain. The result is made in a temporary file of the same folder, its
// EXIF pixel dimensions, thumbnail (quality settings.ThumbQual) and
// orientation refreshed there, and renamed over the file in one step: any
// failure (another angle included) leaves the file and its folder as they
// were. With settings.KeepFileDate the file keeps its times, and its entry
// in cache (when given) is dropped so that its thumbnail is made anew.
int RotateJpegLossless(const char* path, int angle, StatusProgress* progress, const CProgramSettings& settings,
                       CThumbCache* cache);

// Decodes, turns (90, 180, 270 exactly; any other angle smoothly with a
// white background) and saves the file under its own name in the format of
// its extension (settings.JPEGQual, settings.JPEGColorSubSample), keeping
// its resolution (swapped for quarter turns) and metadata, and with
// settings.KeepFileDate its times (dropping its entry in cache, as above).
// Only 24-bit images are turned.
int RotateImageFile(const char* path, double angle, StatusProgress* progress, const CProgramSettings& settings,
                    CThumbCache* cache);
