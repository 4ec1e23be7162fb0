#pragma once
// File and folder helpers of the whole program. Paths are UTF-8 with '/'
// separators; extension tests ignore case. Nothing here changes the
// process's current directory, and nothing but ConfirmOverwrite asks the
// user anything.
#include <cstdint>
#include <string>
#include <vector>

namespace plat {
class FileChooser;
class Prompter;
}  // namespace plat
struct CProgramSettings;

// The folder part of path (double quotes removed, up to and including the
// last '/') joined with the on-disk name of the file: the exact name when it
// exists, else the first entry of the folder equal to it ignoring case. Only
// the folder part when nothing matches.
std::string GetLongFileName(const std::string& path);

// ".jpg", ".jps", ".jpe", ".jpeg", ".jp2", ".tif", ".bmp" or ".png" (the
// extension from the last dot of the file name, ignoring case).
bool IsImageFile(const std::string& path);
// ".mpg", ignoring case.
bool IsVideoFile(const std::string& path);

// Deletes the file, or with "UseTrash" on moves it to the freedesktop trash.
// True on success.
bool DeleteFileOrRecycle(const std::string& path, const CProgramSettings& settings);

// Size of a regular file in bytes; 0 when it can't be opened or is no file.
uint64_t GetFileSize64(const std::string& path);

// Creates path and every missing folder above it. True when path names an
// existing folder at the end.
bool CreateDirectoryPath(const std::string& path);

// 6 when the file doesn't exist. Otherwise asks (string 120) with Yes, No
// and Cancel: 2 cancel, 7 no, 6 yes, having made a read-only file writable
// for its owner. help: the topic F1 opens in the question ("page#anchor"),
// for a question asked after the window it belongs to has closed.
int ConfirmOverwrite(const std::string& path, plat::Prompter* prompter, const std::string& help = {});

// "1.50 KB", "1 MB", "1000 B": B, KB, MB or GB (never beyond), two decimals
// when the value has a fractional part; "." as the point in every locale.
void FormatByteSize(std::string& out, int64_t bytes);

// Empties out and appends the components of path below its root, in order,
// the last one included; returns their number.
int SplitPathComponents(const std::string& path, std::vector<std::string>& out);

// The folder the user chose, starting at start (the current directory when
// empty); empty when cancelled or there is no chooser.
std::string BrowseForFolder(plat::FileChooser* chooser, const std::string& title, const std::string& start);

// Appends every file (not folder) of folder (the current directory when
// empty) whose name matches one of the patterns ('*' and '?', ignoring case;
// "*.*" matches every name) as an absolute path, once, then sorts all of out
// ignoring case (ASCII letters folded to upper case, ties by bytes). Returns
// the size of out; out is not emptied first.
int FindFiles(std::vector<std::string>& out, const std::vector<std::string>& patterns,
              const std::string& folder = std::string());
// The same through every sub-folder. Links to folders are followed, but no
// folder (device and inode) is entered twice, so a link loop ends; a folder
// that can't be read is passed over.
int FindFilesRecursive(std::vector<std::string>& out, const std::vector<std::string>& patterns,
                       const std::string& folder = std::string());

// The file name's extension from its last dot, the dot included; empty
// without one.
std::string PathExtension(const std::string& path);

// Whether something (following links) or a plain file stands at path; false
// for an empty path.
bool PathExists(const std::string& path);
bool IsRegularFile(const std::string& path);
