#include "editor/browse/CameraTargetFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "editor/browse/CameraReport.h"

bool CCameraTargetFile::Create(const std::string& target) {
  reason_.clear();
  if (file_.CreateReplacing(target)) return true;
  reason_ = camerareason::NotWritten(plat::LastReplaceError());
  return false;
}

int CCameraTargetFile::Fd() const { return file_.IsOpen() ? ::fileno(file_.Stream()) : -1; }

bool SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::syncfs(fd) == 0;
  ::close(fd);
  return ok;
}

bool CCameraTargetFile::Commit(uint64_t size) {
  if (!file_.IsOpen()) return false;
  struct stat st {};
  if (std::fflush(file_.Stream()) != 0 || ::fstat(Fd(), &st) != 0) {
    reason_ = camerareason::NotWritten(errno);
  } else if (size == kUnknown && st.st_size == 0) {
    reason_ = camerareason::Empty();
  } else if (size != kUnknown && uint64_t(st.st_size) != size) {
    reason_ = camerareason::Short(uint64_t(st.st_size), size);
  } else if (!file_.Commit()) {
    reason_ = camerareason::NotWritten(plat::LastReplaceError());
    return false;
  } else {
    return true;
  }
  file_.Close();
  return false;
}
