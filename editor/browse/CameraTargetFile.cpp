#include "editor/browse/CameraTargetFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "editor/browse/CameraReport.h"

bool CCameraTargetFile::Create(const std::string& target) {
  reason_.clear();
  target_ = target;
  if (file_.CreateReplacing(target)) return true;
  reason_ = WriteReason(plat::LastReplaceError());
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

std::string CCameraTargetFile::WriteReason(int error) const { return camerareason::NotWritten(target_, error); }

bool CCameraTargetFile::NoRoomFor(uint64_t size) const {
  struct statvfs vfs {};
  if (Fd() < 0 || ::fstatvfs(Fd(), &vfs) != 0) return false;
  // Blocks the file holds already (kept for it ahead) are room too.
  struct stat st {};
  const uint64_t held = ::fstat(Fd(), &st) == 0 ? std::max(uint64_t(st.st_size), uint64_t(st.st_blocks) * 512) : 0;
  const uint64_t missing = size == kUnknown ? 1 : size > held ? size - held : 0;
  // The superuser may also fill the blocks kept back for it.
  const uint64_t blocks = ::geteuid() == 0 ? vfs.f_bfree : vfs.f_bavail;
  return missing > 0 && uint64_t(blocks) * vfs.f_frsize < missing;
}

std::string CCameraTargetFile::Abandon(uint64_t size, const std::string& otherwise) {
  const std::string reason = NoRoomFor(size) ? WriteReason(ENOSPC) : otherwise;
  file_.Close();
  return reason;
}

bool CCameraTargetFile::Commit(uint64_t size) {
  if (!file_.IsOpen()) return false;
  struct stat st {};
  if (std::fflush(file_.Stream()) != 0 || ::fstat(Fd(), &st) != 0) {
    reason_ = WriteReason(errno);
  } else if (size == kUnknown && st.st_size == 0) {
    reason_ = NoRoomFor(size) ? WriteReason(ENOSPC) : camerareason::Empty();
  } else if (size != kUnknown && uint64_t(st.st_size) != size) {
    reason_ = NoRoomFor(size) ? WriteReason(ENOSPC) : camerareason::Short(uint64_t(st.st_size), size);
  } else if (!file_.Commit()) {
    reason_ = WriteReason(plat::LastReplaceError());
    return false;
  } else {
    return true;
  }
  file_.Close();
  return false;
}
