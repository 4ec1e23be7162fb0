#include "editor/view/FileFailure.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "editor/shell/KalveroStrings.h"
#include "editor/shell/WriteFailure.h"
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
};

// byContent: a file the image library doesn't know is named no picture;
// else (a format another decoder read) its data are damaged.
std::string OpenReason(const std::string& path, bool byContent = true) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0)
    return errno == ENOENT || errno == ENOTDIR ? KalveroStrings().Get(IDS_FILE_MISSING) : SystemErrorReason(errno);
  if (!S_ISREG(st.st_mode)) return KalveroStrings().Get(IDS_NOT_A_FILE);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return errno == EACCES || errno == EPERM ? KalveroStrings().Get(IDS_FILE_NOT_READABLE) : SystemErrorReason(errno);
  ::close(fd);
  if (st.st_size == 0) return KalveroStrings().Get(IDS_FILE_EMPTY);
  // The content decides: a text file named ".jpg" is no picture.
  if (byContent && CDib::IdentifyContent(path.c_str()) == FT_NONE) return KalveroStrings().Get(IDS_NOT_A_PICTURE);
  return KalveroStrings().Get(IDS_PICTURE_DAMAGED);
}

}  // namespace

std::string OpenFailureText(const std::string& path, const std::string& shownAs) {
  return KalveroStrings().Format(IDS_OPEN_FAILED, {shownAs.empty() ? path : shownAs, OpenReason(path)});
}

std::string ImportFailureText(const std::string& path) {
  return KalveroStrings().Format(IDS_OPEN_FAILED, {path, OpenReason(path, false)});
}

std::string DamagedPictureText(const std::string& path) {
  return KalveroStrings().Format(IDS_PICTURE_PARTIAL, {path});
}

std::string WriteFailureText(const std::string& path, int error) {
  return KalveroStrings().Get(IDS_WRITE_ERROR) + "\n" +
         KalveroStrings().Format(IDS_SAVE_FAILED, {path, WriteFailureReason(path, error)});
}
