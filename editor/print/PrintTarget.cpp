#include "editor/print/PrintTarget.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace

namespace printtarget {

bool CanWrite(const std::string& path, std::string* reason) {
  std::string why;
  struct stat st {};
  const bool existed = ::stat(path.c_str(), &st) == 0;
  if (path.empty()) {
    why = "no file name was given";
  } else if (existed && S_ISDIR(st.st_mode)) {
    why = "it is a folder";
  } else {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd >= 0) {
      ::close(fd);
      if (!existed) ::unlink(path.c_str());
      return true;
    }
    const int err = errno;
    const std::string folder = FolderOf(path);
    if (err == ENOENT && !folder.empty())
      why = "the folder \"" + folder + "\" does not exist";
    else if (err == ENOTDIR)
      why = "a part of \"" + folder + "\" is not a folder";
    else
      why = std::strerror(err);
  }
  if (reason) *reason = why;
  return false;
}

}  // namespace printtarget
