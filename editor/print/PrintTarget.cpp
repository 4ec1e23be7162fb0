/*
 * Tests whether a file can be opened for writing and whether a PDF document lies complete on the
 * disk. Both answers come from real file calls and are turned into a reason text or an errno. The
 * two functions share no state and can be called independently.
 */
#include "editor/print/PrintTarget.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "editor/shell/WriteFailure.h"

namespace printtarget {

bool CanWrite(const std::string& path, std::string* reason) {
  std::string why;
  struct stat st {};
  const bool existed = ::stat(path.c_str(), &st) == 0;
  if (path.empty()) {
    why = "no file name was given";
  } else if (existed && S_ISDIR(st.st_mode)) {
    why = WriteFailureReason(path, EISDIR);
  } else {
    // There is no O_TRUNC, so an existing file keeps its contents.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd >= 0) {
      ::close(fd);
      // Only a file this test created is removed again.
      if (!existed) ::unlink(path.c_str());
      return true;
    }
    why = WriteFailureReason(path, errno);
  }
  if (reason) *reason = why;
  return false;
}

int PdfWriteError(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st {};
  // Syncing first brings delayed write errors to light here.
  int error = ::fsync(fd) == 0 && ::fstat(fd, &st) == 0 ? 0 : errno;
  // "xref ... trailer ... startxref\n<offset of xref>\n%%EOF" at the end.
  std::string tail(size_t(std::min<off_t>(st.st_size, 1024)), '\0');
  if (!error && ::pread(fd, tail.data(), tail.size(), st.st_size - off_t(tail.size())) != ssize_t(tail.size()))
    error = errno ? errno : EIO;
  bool whole = false;
  if (!error) {
    const size_t at = tail.rfind("startxref");
    // The number follows the nine letters of the keyword; a missing keyword gives -1 and fails the
    // test below.
    const long long offset = at == std::string::npos ? -1 : std::atoll(tail.c_str() + at + 9);
    char head[4] = {};
    whole = tail.find("%%EOF", at == std::string::npos ? 0 : at) != std::string::npos && offset > 0 &&
            offset + 4 <= st.st_size && ::pread(fd, head, 4, off_t(offset)) == 4 && std::memcmp(head, "xref", 4) == 0;
  }
  ::close(fd);
  if (error || whole) return error;
  struct statvfs vfs {};
  // The document is incomplete at this point; a full disk is the likelier cause when no blocks are
  // free.
  return ::statvfs(path.c_str(), &vfs) == 0 && vfs.f_bavail == 0 ? ENOSPC : EIO;
}

}  // namespace printtarget
