/*
 * File and folder helpers: searching, name and path handling, deleting, size texts and the
 * overwrite question. Both searches go through RunSearch, which makes the folder absolute, lets
 * Search walk it and sorts the result. Failures come back as false, 0 or an empty or partial
 * result, so callers must check what they get. Letter case is folded for ASCII only, which keeps
 * name matching and sort order independent of the locale.
 */
#include "editor/shell/FileHelpers.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <QFile>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <set>
#include <utility>

#include "editor/shell/KalveroStrings.h"
#include "editor/shell/ProgramSettings.h"
#include "platform/FileChooser.h"
#include "platform/Prompter.h"

namespace {

char Upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

bool EqualNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Upper(x) == Upper(y); });
}

// Order of `sort -f` in the C locale: letters folded to upper case, equal
// keys ordered by their bytes.
bool LessNoCase(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // Compared as unsigned, so bytes above 127, as in UTF-8 names, sort after all ASCII
    // characters.
    const unsigned char x = static_cast<unsigned char>(Upper(a[i]));
    const unsigned char y = static_cast<unsigned char>(Upper(b[i]));
    if (x != y) return x < y;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  // Names that differ only in case still get a fixed order: "A.jpg" comes before "a.jpg".
  return a < b;
}

// Up to and including the last '/'; empty without one.
std::string FolderPart(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}


bool IsFolder(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string CurrentDirectory() {
  std::string buf(256, '\0');
  for (;;) {
    if (::getcwd(buf.data(), buf.size())) return std::string(buf.c_str());
    // ERANGE means only that the buffer is too small, so it is doubled and tried again; other
    // errors give an empty string.
    if (errno != ERANGE) return std::string();
    buf.resize(buf.size() * 2);
  }
}

// folder made absolute (the current directory when empty), without a
// trailing '/' unless it is the root.
std::string AbsoluteFolder(const std::string& folder) {
  std::string abs = folder.empty() ? CurrentDirectory() : folder;
  if (!abs.empty() && abs[0] != '/') abs = CurrentDirectory() + "/" + abs;
  while (abs.size() > 1 && abs.back() == '/') abs.pop_back();
  return abs;
}

std::string Join(const std::string& folder, const char* name) {
  return folder == "/" ? folder + name : folder + "/" + name;
}

// State of one search. patterns and out are references and must outlive it. entered holds device
// and inode of each folder visited, which ends loops made by links and lists a folder reachable by
// two ways just once.
struct Search {
  const std::vector<std::string>& patterns;
  std::vector<std::string>& out;
  bool recursive;
  std::set<std::pair<dev_t, ino_t>> entered;

  bool Matches(const char* name) const {
    // "*.*" is taken as every name, also one without a dot, which fnmatch would refuse. Without
    // FNM_PERIOD, "*" matches names with a leading dot too.
    for (const std::string& p : patterns)
      if (p == "*.*" || ::fnmatch(p.c_str(), name, FNM_CASEFOLD) == 0) return true;
    return false;
  }

  // Lists the folder open at fd (taken over) and, when recursive, its
  // sub-folders.
  void Walk(int fd, const std::string& folder) {
    struct stat st;
    // Checked on the open descriptor, so the folder recorded is the one that gets listed. A failed
    // insert means it was visited before.
    if (::fstat(fd, &st) != 0 || !entered.insert({st.st_dev, st.st_ino}).second) {
      ::close(fd);
      return;
    }
    // On success the stream owns fd and closedir closes it; on failure fd is still ours to close.
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
      ::close(fd);
      return;
    }
    std::vector<std::string> subFolders;
    while (const dirent* e = ::readdir(dir)) {
      const char* name = e->d_name;
      if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
      unsigned char type = e->d_type;
      // Some file systems don't report a type, and a link reports only itself. fstatat with flags
      // 0 follows the link, so linked files and folders are treated like real ones.
      if (type == DT_LNK || type == DT_UNKNOWN) {
        struct stat target;
        if (::fstatat(::dirfd(dir), name, &target, 0) != 0) continue;  // dangling link
        type = S_ISDIR(target.st_mode) ? DT_DIR : S_ISREG(target.st_mode) ? DT_REG : DT_UNKNOWN;
      }
      if (type == DT_DIR) {
        if (recursive) subFolders.emplace_back(name);
      } else if (type == DT_REG && Matches(name)) {
        out.push_back(Join(folder, name));
      }
    }
    ::closedir(dir);  // before descending, so deep trees don't run out of descriptors
    for (const std::string& sub : subFolders) {
      const std::string path = Join(folder, sub.c_str());
      // A sub-folder that can't be opened is left out and the search goes on.
      const int subFd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (subFd >= 0) Walk(subFd, path);
    }
  }
};

int RunSearch(std::vector<std::string>& out, const std::vector<std::string>& patterns, const std::string& folder,
              bool recursive) {
  const std::string root = AbsoluteFolder(folder);
  Search search{patterns, out, recursive, {}};
  if (!patterns.empty()) {
    const int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) search.Walk(fd, root);
  }
  // The search appends to out. Entries the caller had in it are sorted along with the new ones and
  // counted in the result.
  std::sort(out.begin(), out.end(), LessNoCase);
  return int(out.size());
}

}  // namespace

std::string GetLongFileName(const std::string& path) {
  std::string clean;
  clean.reserve(path.size());
  for (char c : path)
    if (c != '"') clean += c;
  const std::string folder = FolderPart(clean);
  const std::string name = clean.substr(folder.size());
  // The path was a folder ending in '/', or empty; there is no name to look up.
  if (name.empty()) return folder;
  struct stat st;
  // An exact match wins. Otherwise the first folder entry equal but for case is taken:
  // "/p/IMG.JPG" becomes "/p/img.jpg" if that is on disk. Only the last part is matched this way,
  // and without a match the folder alone is returned.
  if (::stat(clean.c_str(), &st) == 0) return clean;
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return folder;
  std::string found;
  while (const dirent* e = ::readdir(dir)) {
    if (EqualNoCase(e->d_name, name)) {
      found = e->d_name;
      break;
    }
  }
  ::closedir(dir);
  return folder + found;
}

bool IsImageFile(const std::string& path) {
  static const char* const kExts[] = {".jpg", ".jps", ".jpe", ".jpeg", ".jp2", ".tif", ".bmp", ".png"};
  const std::string ext = PathExtension(path);
  return std::any_of(std::begin(kExts), std::end(kExts), [&](const char* e) { return EqualNoCase(ext, e); });
}

bool IsVideoFile(const std::string& path) { return EqualNoCase(PathExtension(path), ".mpg"); }

bool DeleteFileOrRecycle(const std::string& path, const CProgramSettings& settings) {
  struct stat st;
  // lstat looks at the link, not its target, so a link to a folder passes and only the link is
  // removed. Real folders are refused.
  if (::lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  // A failed move to the trash is reported and doesn't fall back to deleting for good.
  if (settings.UseTrash) return QFile::moveToTrash(QString::fromStdString(path));
  return ::unlink(path.c_str()) == 0;
}

uint64_t GetFileSize64(const std::string& path) {
  // Non-blocking, so that a FIFO without a writer can't hang the caller.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat st;
  const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  ::close(fd);
  // 0 stands for an empty file as well as for one that can't be opened or isn't a regular file.
  return ok ? uint64_t(st.st_size) : 0;
}

bool CreateDirectoryPath(const std::string& path) {
  if (path.empty()) return false;
  if (IsFolder(path)) return true;
  // Every prefix ending before a '/', then the whole path; the root and
  // empty pieces are passed over, as are prefixes that exist or fail.
  for (size_t pos = path.find('/', 1); ; pos = path.find('/', pos + 1)) {
    // "a/b/c" makes "a", "a/b" and "a/b/c" in turn; at npos, substr yields the whole path.
    const std::string prefix = path.substr(0, pos);
    if (!prefix.empty() && prefix.back() != '/') ::mkdir(prefix.c_str(), 0777);
    if (pos == std::string::npos) break;
  }
  // The mkdir results are ignored, as most failures just mean that the folder exists; this test
  // decides. Parents already made stay when a later one fails.
  return IsFolder(path);
}

int ConfirmOverwrite(const std::string& path, plat::Prompter* prompter, const std::string& help) {
  // A link whose file is gone is still a name that would be replaced.
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return plat::IDYES;
  // Refills st with the target's data. For a link without a target it fails, and linked keeps st
  // from being used below.
  const bool linked = ::stat(path.c_str(), &st) == 0;
  // The read-only text needs a file that nobody may write, whereas the chmod below asks for the
  // owner's bit alone.
  const bool readOnly = linked && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
  const std::string folder = FolderPart(path);
  const std::string name = path.substr(folder.size());
  // The closing '/' is dropped for display, except when the folder is the root itself.
  const std::string shownFolder = folder.size() > 1 ? folder.substr(0, folder.size() - 1) : folder;
  const std::string text =
      KalveroStrings().Format(readOnly ? IDS_CONFIRM_OVERWRITE_READONLY : IDS_CONFIRM_OVERWRITE, {name, shownFolder});
  plat::MessageRequest request;
  request.text = text;
  request.type = plat::MB_YESNOCANCEL;
  request.help = help;
  const int answer = plat::MessageBox(prompter, request);
  if (answer == plat::IDCANCEL) return plat::IDCANCEL;
  if (answer == plat::IDNO) return plat::IDNO;
  // Mode 0444 becomes 0644, so that the owner can write the file; the mask strips the file type
  // bits from st_mode.
  if (linked && !(st.st_mode & S_IWUSR)) ::chmod(path.c_str(), (st.st_mode & 07777) | S_IWUSR);
  return plat::IDYES;
}

void FormatByteSize(std::string& out, int64_t bytes) {
  static const char* const kUnits[] = {"B", "KB", "MB", "GB"};
  double x = double(bytes);
  int unit = 0;
  // Stops at GB, so 2 TB reads "2048 GB". Negative numbers never enter the loop and stay in bytes.
  while (unit < 3 && x >= 1024) {
    x /= 1024;
    ++unit;
  }
  char buf[64];
  std::to_chars_result r;
  // Two decimals only where the division leaves a fraction: 1536 gives "1.50 KB", 2048 gives "2
  // KB". to_chars writes a point as decimal sign in every locale.
  if (x != std::floor(x))
    r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 2);
  else if (unit == 0)
    r = std::to_chars(buf, buf + sizeof buf, bytes);
  else
    r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 0);
  out.assign(buf, r.ptr);
  out += ' ';
  out += kUnits[unit];
}

int SplitPathComponents(const std::string& path, std::vector<std::string>& out) {
  out.clear();
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    // Empty pieces are skipped: "/a//b/" gives "a" and "b", and "/" gives none.
    if (end > start) out.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return int(out.size());
}

std::string BrowseForFolder(plat::FileChooser* chooser, const std::string& title, const std::string& start) {
  std::string folder;
  // An empty result means that there is no chooser or that no folder was chosen.
  if (!chooser || !chooser->ChooseFolder(title, start.empty() ? CurrentDirectory() : start, &folder)) return {};
  return folder;
}

int FindFiles(std::vector<std::string>& out, const std::vector<std::string>& patterns, const std::string& folder) {
  return RunSearch(out, patterns, folder, false);
}

int FindFilesRecursive(std::vector<std::string>& out, const std::vector<std::string>& patterns,
                       const std::string& folder) {
  return RunSearch(out, patterns, folder, true);
}

std::string PathExtension(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  // In "/a.b/c" the last dot belongs to the folder, so there is no extension. The result includes
  // its dot, and ".profile" counts as extension as a whole.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
  return path.substr(dot);
}

bool PathExists(const std::string& path) {
  std::error_code error;
  // The overload with an error code returns false instead of throwing. Links are followed, so a
  // link without a target doesn't exist here, though ConfirmOverwrite still asks about it.
  return !path.empty() && std::filesystem::exists(path, error);
}

bool IsRegularFile(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(path, error);
}
