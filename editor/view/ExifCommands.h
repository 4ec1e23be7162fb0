#pragma once
// The EXIF commands over the file list's selection: export to and import
// from the "_exif.bin" side files, file dates from the recording date, and
// minimal EXIF for JPEGs without any. Only files whose extension is ".jpg"
// (any case) are taken; others, ".jpeg" and ".jpe" included, are skipped.
// Each loop reports its files to the progress reporter (may be null) and
// skips the files that fail.
#include <ctime>
#include <string>
#include <vector>

class IStatusPanes;
class IViewBrowse;
namespace plat {
class Prompter;
}

struct ExifCount {
  int done = 0;   // files that succeeded
  int total = 0;  // ".jpg" files taken
};

// The ".jpg" files of a selection, in its order.
std::vector<std::string> SelectedJpegs(const std::vector<std::string>& files);

ExifCount ExportExifBlocks(const std::vector<std::string>& files, IStatusPanes* status);
ExifCount ImportExifBlocks(const std::vector<std::string>& files, IStatusPanes* status);
// Access and modification times set to the recording date (tag 36867) as
// local time; a file without one keeps its times. Linux has no settable
// creation time.
ExifCount InsertExifDates(const std::vector<std::string>& files, IStatusPanes* status);
// Files without EXIF get a minimal block, their image information and a
// thumbnail of quality 75.
ExifCount CreateEmptyExif(const std::vector<std::string>& files, IStatusPanes* status);

// "%d:%d:%d %d:%d:%d" of a recording date (more than 10 characters) as
// local time; false when it doesn't read.
bool ExifDateToTime(const std::string& text, time_t* out);

// The commands 1092, 1093, 1094 and 33276 over the browse peer's selection:
// the loop, the count message of export and import, the list's reload.
// False for another id.
bool RunExifCommand(int id, IViewBrowse& browse, plat::Prompter* prompter, IStatusPanes* status);
