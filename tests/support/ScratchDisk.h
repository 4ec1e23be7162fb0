#pragma once
// A small disk of a test's own: a tmpfs mounted on a fresh folder of the
// test's temporary folder, which the test can fill to the last byte or
// remount read-only. Mounting needs the right to (root); without it
// Mounted() is false and Why() holds the system's answer. The disk is
// unmounted and its folder removed when the object goes.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TestEnv.h"

namespace testenv {

class ScratchDisk {
 public:
  // size as tmpfs takes it ("64k", "1m").
  explicit ScratchDisk(const std::string& name, const std::string& size = "1m") : path_(TempFolder(name)) {
    const std::string options = "size=" + size + ",mode=0777";
    mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    if (!mounted_) why_ = "mount -t tmpfs on " + path_ + ": " + std::strerror(errno);
  }
  ~ScratchDisk() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDisk(const ScratchDisk&) = delete;
  ScratchDisk& operator=(const ScratchDisk&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& Why() const { return why_; }
  const std::string& Path() const { return path_; }

  // Writes the file "filler" until the disk takes no further byte.
  bool Fill() {
    const int fd = ::open((path_ + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const std::vector<char> block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    const bool full = errno == ENOSPC;
    ::close(fd);
    struct statvfs vfs {};
    return full && ::statvfs(path_.c_str(), &vfs) == 0 && vfs.f_bfree == 0;
  }
  // Only the disk's own mount: without it the remount would take the file
  // system that holds the folder.
  bool MakeReadOnly() {
    return mounted_ && ::mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }

 private:
  std::string path_;
  std::string why_;
  bool mounted_ = false;
};

}  // namespace testenv
