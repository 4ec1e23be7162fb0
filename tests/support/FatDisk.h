#pragma once
// A FAT volume of a test's own, mounted through FUSE (fusefat) on a fresh
// folder: a file system that keeps no modes or owners, has no O_TMPFILE and
// no hard links. The image is made with mkfs.fat. Without the tools Missing()
// names the one missing; where /dev/fuse can't be used or the mount fails,
// Mounted() is false and Why() says why. Unmounted and removed when the
// object goes.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "tests/support/TestEnv.h"

namespace testenv {

class FatDisk {
 public:
  static constexpr long kFuseMagic = 0x65735546;

  explicit FatDisk(const std::string& name, long long bytes = 16 << 20)
      : image_(TempPath(name + ".img")), path_(TempFolder(name)) {
    missing_ = MissingTool({"fusefat", "fusermount"});
    // mkfs.fat lives in sbin, which a user's PATH may leave out.
    for (const char* at : {"/usr/sbin/mkfs.fat", "/sbin/mkfs.fat"})
      if (mkfs_.empty() && ::access(at, X_OK) == 0) mkfs_ = at;
    if (mkfs_.empty() && HaveTool("mkfs.fat")) mkfs_ = "mkfs.fat";
    if (missing_.empty() && mkfs_.empty()) missing_ = "mkfs.fat";
    if (!missing_.empty()) return;
    const int fuse = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (fuse < 0) {
      why_ = std::string("/dev/fuse: ") + std::strerror(errno);
      return;
    }
    ::close(fuse);
    const int fd = ::open(image_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const bool sized = fd >= 0 && ::ftruncate(fd, off_t(bytes)) == 0;
    if (fd >= 0) ::close(fd);
    if (!sized || RunTool({mkfs_, "-F", "16", image_}) != 0) {
      why_ = "mkfs.fat " + image_ + " failed";
      return;
    }
    if (RunTool({"fusefat", "-o", "rw+", image_, path_}) != 0) {
      why_ = "fusefat " + image_ + " " + path_ + " failed";
      return;
    }
    // fusefat answers once its server runs: wait for the mount to show.
    QElapsedTimer waited;
    waited.start();
    while (!(mounted_ = IsFuse()) && waited.elapsed() < kHangMs) QThread::msleep(10);
    if (!mounted_) why_ = "fusefat did not mount " + path_;
  }
  ~FatDisk() {
    if (mounted_ && RunTool({"fusermount", "-u", path_}) != 0) ::umount2(path_.c_str(), MNT_DETACH);
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    std::filesystem::remove(image_, ec);
  }
  FatDisk(const FatDisk&) = delete;
  FatDisk& operator=(const FatDisk&) = delete;

  const std::string& Missing() const { return missing_; }
  bool Mounted() const { return mounted_; }
  const std::string& Why() const { return why_; }
  const std::string& Path() const { return path_; }

 private:
  bool IsFuse() const {
    struct statfs sf {};
    return ::statfs(path_.c_str(), &sf) == 0 && long(uint32_t(sf.f_type)) == kFuseMagic;
  }
  std::string image_, path_, missing_, why_, mkfs_;
  bool mounted_ = false;
};

}  // namespace testenv

// Skips a test (fails it in strict mode) without a usable FAT volume.
#define KALVERO_REQUIRE_FAT(disk)                                                    \
  do {                                                                               \
    if (!(disk).Missing().empty()) KALVERO_SKIP_MISSING((disk).Missing());           \
    if (!(disk).Mounted()) KALVERO_SKIP(testenv::SkipKind::kSystem) << (disk).Why(); \
  } while (0)
