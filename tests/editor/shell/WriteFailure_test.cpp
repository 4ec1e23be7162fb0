// The reason of a failed write on a full FAT volume through FUSE, which
// refuses the write with EPERM when it has no room left: a full disk, not a
// folder without permission.
#include "editor/shell/WriteFailure.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "imagelib/core/Dib.h"
#include "platform/File.h"
#include "tests/support/FatDisk.h"
#include "tests/support/TestEnv.h"

namespace {

uint64_t FreeBytes(const std::string& folder) {
  struct statvfs vfs {};
  return ::statvfs(folder.c_str(), &vfs) == 0 ? uint64_t(vfs.f_bavail) * vfs.f_frsize : 0;
}

// Grows the filler until the volume has at most room bytes free.
void FillUpTo(const std::string& filler, uint64_t room) {
  const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  const std::vector<char> block(16384, 'f');
  const std::string folder = filler.substr(0, filler.rfind('/'));
  while (FreeBytes(folder) > room && ::write(fd, block.data(), block.size()) > 0) {
  }
  ::close(fd);
}

}  // namespace

TEST(WriteFailure, AFatVolumeThatIsFullIsNamedFull) {
  testenv::FatDisk disk("reason-fat");
  KALVERO_REQUIRE_FAT(disk);
  const std::string fat = disk.Path(), target = fat + "/picture.bmp";
  CDib small, picture;
  ASSERT_TRUE(small.Create(8, 8, 24));
  ASSERT_TRUE(picture.Create(640, 480, 24));  // 900 KB as a BMP
  ASSERT_EQ(small.SaveFile(target.c_str(), 0, 90), 1);
  const std::vector<uint8_t> old = testenv::ReadBytes(target);
  // Room for part of the picture (freed again when its temporary goes),
  // then none at all.
  for (const uint64_t room : {uint64_t(100) << 10, uint64_t(0)}) {
    SCOPED_TRACE(room);
    FillUpTo(fat + "/filler", room);
    plat::ClearReplaceError();
    EXPECT_EQ(picture.SaveFile(target.c_str(), 0, 90), 0);
    EXPECT_EQ(WriteFailureReason(target, plat::LastReplaceError()), "The disk is full.");
    // A refusal on a volume with room left still names the folder.
    const std::string refused = "There is no permission to write into the folder <" + fat + ">.";
    EXPECT_EQ(WriteFailureReason(fat + "/new.jpg", EPERM), room ? refused : "The disk is full.");
    EXPECT_EQ(testenv::ReadBytes(target), old);
  }
  EXPECT_EQ(testenv::EntryNames(fat), (std::set<std::string>{"filler", "picture.bmp"}));
}
