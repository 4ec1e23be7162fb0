#include "editor/view/FileFailure.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "editor/shell/KalveroStrings.h"
#include "imagelib/core/Dib.h"

namespace {

enum : int {
  IDS_OPEN_FAILED = 66200,
  IDS_FILE_MISSING = 66201,
  IDS_FILE_EMPTY = 66202,
  IDS_FILE_NOT_READABLE = 66203,
  IDS_NOT_A_PICTURE = 66204,
  IDS_PICTURE_DAMAGED = 66205,
  IDS_PICTURE_PARTIAL = 66206,
  IDS_NOT_A_FILE = 66207,
  IDS_SAVE_FAILED = 66210,
  IDS_FOLDER_MISSING = 66211,
  IDS_FILE_READ_ONLY = 66212,
  IDS_FOLDER_NOT_WRITABLE = 66213,
  IDS_DISK_FULL = 66214,
  IDS_READ_ONLY_FILE_SYSTEM = 66215,
  IDS_SYSTEM_ERROR = 66216,
};

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string SystemError(int error) {
  return KalveroStrings().Format(IDS_SYSTEM_ERROR, {std::strerror(error ? error : EIO)});
}

std::string OpenReason(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0)
    return errno == ENOENT || errno == ENOTDIR ? KalveroStrings().Get(IDS_FILE_MISSING) : SystemError(errno);
  if (!S_ISREG(st.st_mode)) return KalveroStrings().Get(IDS_NOT_A_FILE);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return errno == EACCES || errno == EPERM ? KalveroStrings().Get(IDS_FILE_NOT_READABLE) : SystemError(errno);
  ::close(fd);
  if (st.st_size == 0) return KalveroStrings().Get(IDS_FILE_EMPTY);
  // The content decides: a text file named ".jpg" is no picture.
  if (CDib::IdentifyContent(path.c_str()) == FT_NONE) return KalveroStrings().Get(IDS_NOT_A_PICTURE);
  return KalveroStrings().Get(IDS_PICTURE_DAMAGED);
}

std::string WriteReason(const std::string& path, int error) {
  struct stat st;
  const std::string folder = FolderOf(path);
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return KalveroStrings().Format(IDS_FOLDER_MISSING, {folder});
  if (::stat(path.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return KalveroStrings().Get(IDS_NOT_A_FILE);
    // The mode bits count for the superuser too, as for the write itself.
    if ((st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0) return KalveroStrings().Get(IDS_FILE_READ_ONLY);
  }
  switch (error) {
    case ENOSPC:
    case EDQUOT: return KalveroStrings().Get(IDS_DISK_FULL);
    case EACCES:
    case EPERM: return KalveroStrings().Format(IDS_FOLDER_NOT_WRITABLE, {folder});
    case EROFS: return KalveroStrings().Get(IDS_READ_ONLY_FILE_SYSTEM);
    default: return SystemError(error);
  }
}

}  // namespace

std::string OpenFailureText(const std::string& path, const std::string& shownAs) {
  return KalveroStrings().Format(IDS_OPEN_FAILED, {shownAs.empty() ? path : shownAs, OpenReason(path)});
}

std::string DamagedPictureText(const std::string& path) {
  return KalveroStrings().Format(IDS_PICTURE_PARTIAL, {path});
}

std::string WriteFailureReason(const std::string& path, int error) { return WriteReason(path, error); }

std::string WriteFailureText(const std::string& path, int error) {
  return KalveroStrings().Get(IDS_WRITE_ERROR) + "\n" +
         KalveroStrings().Format(IDS_SAVE_FAILED, {path, WriteReason(path, error)});
}
