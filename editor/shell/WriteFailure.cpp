#include "editor/shell/WriteFailure.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "editor/shell/KalveroStrings.h"

namespace {

enum : int {
  IDS_NOT_A_FILE = 66207,
  IDS_FOLDER_MISSING = 66211,
  IDS_FILE_READ_ONLY = 66212,
  IDS_FOLDER_NOT_WRITABLE = 66213,
  IDS_DISK_FULL = 66214,
  IDS_READ_ONLY_FILE_SYSTEM = 66215,
  IDS_SYSTEM_ERROR = 66216,
  IDS_IS_A_FOLDER = 66217,
};

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool MountedReadOnly(const std::string& folder) {
  struct statvfs vfs;
  return ::statvfs(folder.c_str(), &vfs) == 0 && (vfs.f_flag & ST_RDONLY) != 0;
}

// A volume with no room left, in a folder this process may write into: some
// (fusefat) refuse a write there with EPERM.
bool FullAndWritable(const std::string& folder) {
  struct statvfs vfs;
  return ::statvfs(folder.c_str(), &vfs) == 0 && vfs.f_bavail == 0 && ::access(folder.c_str(), W_OK) == 0;
}

}  // namespace

std::string SystemErrorReason(int error) {
  return KalveroStrings().Format(IDS_SYSTEM_ERROR, {std::strerror(error ? error : EIO)});
}

std::string WriteFailureReason(const std::string& path, int error) {
  struct stat st;
  const std::string folder = FolderOf(path);
  if (::stat(folder.c_str(), &st) != 0) {
    // A folder on the way that may not be searched hides one that is there.
    const bool hidden = errno == EACCES || errno == EPERM;
    return KalveroStrings().Format(hidden ? IDS_FOLDER_NOT_WRITABLE : IDS_FOLDER_MISSING, {folder});
  }
  if (!S_ISDIR(st.st_mode)) return KalveroStrings().Format(IDS_FOLDER_MISSING, {folder});
  // Before the file's own bits: on such a mount every file refuses writes.
  if (error == EROFS || MountedReadOnly(folder)) return KalveroStrings().Get(IDS_READ_ONLY_FILE_SYSTEM);
  if (::stat(path.c_str(), &st) == 0) {
    // Named: the message may be about another file (a copy's source).
    if (S_ISDIR(st.st_mode)) return KalveroStrings().Format(IDS_IS_A_FOLDER, {path});
    if (!S_ISREG(st.st_mode)) return KalveroStrings().Get(IDS_NOT_A_FILE);
    // The mode bits count for the superuser too, as for the write itself.
    if ((st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0) return KalveroStrings().Get(IDS_FILE_READ_ONLY);
  }
  switch (error) {
    case ENOSPC:
    case EDQUOT: return KalveroStrings().Get(IDS_DISK_FULL);
    case EACCES:
    case EPERM:
      if (FullAndWritable(folder)) return KalveroStrings().Get(IDS_DISK_FULL);
      return KalveroStrings().Format(IDS_FOLDER_NOT_WRITABLE, {folder});
    default: return SystemErrorReason(error);
  }
}
