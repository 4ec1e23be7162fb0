#include "platform/WriterTemp.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/File.h"
#include "tests/support/FatDisk.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

// Temporaries for names in folder, made by a writer that has ended (in a
// child that exits without cleaning up, as a killed one would): their paths.
std::vector<std::string> LeftByEndedWriter(const std::string& folder, const std::vector<std::string>& names) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    for (const std::string& name : names) {
      const std::string path = plat::MakeWriterTemp(folder, name) + "\n";
      if (::write(pipeFds[1], path.data(), path.size()) != ssize_t(path.size())) ::_exit(1);
    }
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
  ::close(pipeFds[0]);
  ::waitpid(child, nullptr, 0);
  std::vector<std::string> paths;
  for (size_t at = 0, nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
    paths.push_back(text.substr(at, nl - at));
  return paths.size() == names.size() ? paths : std::vector<std::string>();
}

int OpenDescriptors() {
  int n = 0;
  for (const auto& e : fs::directory_iterator("/proc/self/fd")) n += !e.path().empty();
  return n;
}

std::string NameOf(const std::string& path) { return fs::path(path).filename().string(); }

}  // namespace

TEST(WriterTemp, NamesCarryTheWriterAndTheTargetsName) {
  const std::string folder = testenv::TempFolder("wtemp-names");
  std::string path;
  const int fd = plat::CreateWriterTemp(folder, "Holiday 01.jpg", &path);
  ASSERT_GE(fd, 0);
  ::close(fd);
  const std::string name = NameOf(path);
  EXPECT_EQ(name.rfind(".kx-" + std::to_string(::getpid()) + "-", 0), 0u) << name;
  EXPECT_EQ(name.substr(name.size() - 15), "-Holiday 01.jpg") << name;
  EXPECT_EQ(plat::WriterTempOwner(name), int(::getpid()));
  EXPECT_TRUE(plat::WriterTempChecks(name)) << name;
  // The check letters cover the pid, the other letters and the name.
  for (const std::string& changed : {".kx-1" + name.substr(4), name.substr(0, name.size() - 1) + "G",
                                     name.substr(0, name.find('-', 4) + 1) + "Q" + name.substr(name.find('-', 4) + 2)})
    EXPECT_FALSE(plat::WriterTempChecks(changed)) << changed;
  EXPECT_TRUE(plat::RemoveWriterTemp(path));
  // A name too long for the file system keeps its end, the extension.
  const std::string longName = std::string(300, 'n') + ".tif";
  const std::string cut = plat::MakeWriterTempBeside(folder + "/" + longName);
  ASSERT_FALSE(cut.empty()) << std::strerror(errno);
  EXPECT_LE(NameOf(cut).size(), 255u);
  EXPECT_EQ(cut.substr(cut.size() - 4), ".tif");
  EXPECT_TRUE(plat::WriterTempChecks(NameOf(cut)));
  EXPECT_TRUE(plat::RemoveWriterTemp(cut));
  // Names of other kinds have no owner.
  for (const char* other : {"photo.jpg", ".kx-", ".kx--abcdef-x", ".kx-12-abc-x", ".kx-12x-abcdef-x", ".kx-0-abcdef-x",
                            ".kx-99999999999-abcdef-x", ".kxbatch-12-3-4.jpg", ".kx-12-abcdefx"}) {
    EXPECT_EQ(plat::WriterTempOwner(other), 0) << other;
    EXPECT_FALSE(plat::WriterTempChecks(other)) << other;
  }
  // One made by hand has the pattern but not the check.
  EXPECT_EQ(plat::WriterTempOwner(".kx-123-abcdef-x.jpg"), 123);
  EXPECT_FALSE(plat::WriterTempChecks(".kx-123-abcdef-x.jpg"));
  fs::remove_all(folder);
}

// What the sweep removes: only this user's regular files of the pattern that
// nobody holds locked, and where the lock proves nothing (a name that fails
// the check, a network share) only once they are old.
TEST(WriterTemp, TheSweepRemovesOnlyTemporariesNobodyHolds) {
  const std::string folder = testenv::TempFolder("wtemp-sweep");
  std::string live;
  const int liveFd = plat::CreateWriterTemp(folder, "live.jpg", &live);  // this program's, being written
  ASSERT_GE(liveFd, 0);
  const std::vector<std::string> left =
      LeftByEndedWriter(folder, {"ended.jpg", "other-user.jpg", "locked.jpg", "link-target.jpg", "link.jpg"});
  ASSERT_EQ(left.size(), 5u);
  // Another user's temporary in a shared folder.
  ASSERT_EQ(::chown(left[1].c_str(), 65534, 65534), 0) << std::strerror(errno);
  // Held by a writer elsewhere: a lock of its own on the file.
  const int other = ::open(left[2].c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(other, 0);
  struct flock l {};
  l.l_type = F_WRLCK;
  l.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(other, F_OFD_SETLK, &l), 0) << std::strerror(errno);
  // A link of the pattern to an ended writer's temporary, and a folder.
  const std::string& link = left[4];
  ASSERT_EQ(::unlink(link.c_str()), 0);
  ASSERT_EQ(::symlink(left[3].c_str(), link.c_str()), 0);
  const std::string byHand = ".kx-123-abcdef-x.jpg";
  for (const char* name : {".kx-123-abcdef-x.jpg", "photo.jpg", ".kx-notours", ".hidden.jpg.Ab12Cd"})
    ASSERT_TRUE(testenv::WriteBytes(folder + "/" + name, {'x'}));
  ASSERT_EQ(::mkdir((folder + "/.kx-77-abcdef-folder").c_str(), 0755), 0);

  const int64_t now = int64_t(std::time(nullptr));
  std::set<std::string> stays = testenv::EntryNames(folder);
  // Today: only the ended writer's temporaries go (not the link to one).
  EXPECT_EQ(plat::SweepTemps(folder, {now, false}), 2);
  stays.erase(NameOf(left[0]));
  stays.erase(NameOf(left[3]));
  EXPECT_EQ(testenv::EntryNames(folder), stays);
  // The same on a share: nothing is old enough yet.
  EXPECT_EQ(plat::SweepTemps(folder, {now + plat::kUnsureTempAge - 60, true}), 0);
  EXPECT_EQ(testenv::EntryNames(folder), stays);
  // A day later the one made by hand goes; the live, the locked, the other
  // user's, the link and the folder stay.
  EXPECT_EQ(plat::SweepTemps(folder, {now + plat::kUnsureTempAge + 60, false}), 1);
  stays.erase(byHand);
  EXPECT_EQ(testenv::EntryNames(folder), stays);
  EXPECT_TRUE(fs::is_symlink(link));
  // Once the writers let go, their temporaries go too; another user's never.
  ::close(other);
  EXPECT_TRUE(plat::RenameWriterTemp(live, folder + "/live.jpg"));
  ::close(liveFd);
  EXPECT_EQ(plat::SweepTemps(folder, {now, false}), 1);
  stays.erase(NameOf(left[2]));
  stays.erase(NameOf(live));
  stays.insert("live.jpg");
  EXPECT_EQ(testenv::EntryNames(folder), stays);
  EXPECT_EQ(plat::SweepTemps(folder, {now + 400 * plat::kUnsureTempAge, true}), 0);
  EXPECT_TRUE(fs::exists(left[1]));
  EXPECT_EQ(plat::SweepTemps(folder + "/missing"), 0);
  fs::remove_all(folder);
}

TEST(WriterTemp, ASaveSweepsTheFolderBeforeItWrites) {
  const std::string folder = testenv::TempFolder("wtemp-save");
  const std::vector<std::string> left = LeftByEndedWriter(folder, {"photo.jpg"});
  ASSERT_EQ(left.size(), 1u);
  ASSERT_TRUE(testenv::WriteBytes(left[0], {'p', 'a', 'r', 't'}));
  plat::File f;
  ASSERT_TRUE(f.CreateReplacing(folder + "/photo.jpg"));
  ASSERT_TRUE(f.Write("whole", 5));
  // The save's own temporary, and no other.
  std::set<std::string> names = testenv::EntryNames(folder);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(plat::WriterTempOwner(*names.begin()), int(::getpid()));
  ASSERT_TRUE(f.Commit());
  EXPECT_EQ(testenv::EntryNames(folder), std::set<std::string>{"photo.jpg"});
  fs::remove_all(folder);
}

// Every temporary stays locked until it is renamed or removed, and no lock
// outlives it: thousands of saves keep no descriptor.
TEST(WriterTemp, LocksLastUntilTheRenameAndNoLonger) {
  const std::string folder = testenv::TempFolder("wtemp-locks");
  const int heldBefore = plat::HeldWriterTemps(), fdsBefore = OpenDescriptors();
  const int64_t later = int64_t(std::time(nullptr)) + 2 * plat::kUnsureTempAge;
  // A temporary whose name a save replaces (as a batch saves its result
  // under a temporary's name) is still held after that save's rename.
  const std::string named = plat::MakeWriterTemp(folder, "result.jpg");
  ASSERT_FALSE(named.empty());
  ASSERT_EQ(::unlink(named.c_str()), 0);
  {
    plat::File f;
    ASSERT_TRUE(f.CreateReplacing(named));
    ASSERT_TRUE(f.Write("picture", 7));
    EXPECT_EQ(plat::SweepTemps(folder, {later, false}), 0);
    ASSERT_TRUE(f.Commit());
  }
  EXPECT_EQ(plat::SweepTemps(folder, {later, false}), 0);
  EXPECT_EQ(testenv::ReadBytes(named), std::vector<uint8_t>({'p', 'i', 'c', 't', 'u', 'r', 'e'}));
  EXPECT_EQ(plat::HeldWriterTemps(), heldBefore + 1);
  ASSERT_TRUE(plat::RenameWriterTemp(named, folder + "/result.jpg"));
  for (int i = 0; i < 1500; ++i) {
    const std::string target = folder + "/f" + std::to_string(i % 7) + ".txt";
    switch (i % 3) {
      case 0: {  // saved (as a new file: no sync)
        plat::File f;
        ASSERT_TRUE(f.CreateReplacing(target + ".new"));
        ASSERT_TRUE(f.Write("x", 1));
        ASSERT_TRUE(f.Commit());
        ASSERT_EQ(::rename((target + ".new").c_str(), target.c_str()), 0);
        break;
      }
      case 1: {  // given up
        plat::File f;
        ASSERT_TRUE(f.CreateReplacing(target));
        f.Close();
        break;
      }
      default: {  // by path, renamed by the caller
        std::string temp;
        const int fd = plat::CreateWriterTempBeside(target, &temp);
        ASSERT_GE(fd, 0);
        ::close(fd);
        ASSERT_TRUE(plat::RenameWriterTemp(temp, target));
      }
    }
  }
  EXPECT_EQ(plat::HeldWriterTemps(), heldBefore);
  EXPECT_EQ(OpenDescriptors(), fdsBefore);
  // Only the targets are left.
  EXPECT_EQ(testenv::EntryNames(folder).size(), 8u);
  fs::remove_all(folder);
}

// FAT through FUSE has no O_TMPFILE and no links: temporaries are made by
// name (O_EXCL) and locked at once. A free lock proves nothing on FUSE, so
// the sweep takes only what nobody holds and is old, the clock injected.
// fusefat serves a disk of this machine: its locks prove as a local disk's,
// and a killed writer's young temporaries go at the next sweep.
TEST(WriterTemp, OnAFatVolumeTemporariesAreMadeByNameAndSweptOnceTheirWriterEnded) {
  testenv::FatDisk disk("temps-fat");
  KALVERO_REQUIRE_FAT(disk);
  const std::string dir = disk.Path();
  std::string held;
  const int fd = plat::CreateWriterTempBeside(dir + "/picture.jpg", &held);
  ASSERT_GE(fd, 0) << std::strerror(errno);
  ::close(fd);
  EXPECT_TRUE(plat::WriterTempChecks(NameOf(held))) << held;
  const std::vector<std::string> left = LeftByEndedWriter(dir, {"gone.jpg", "batch.tif"});
  ASSERT_EQ(left.size(), 2u);
  const int64_t now = int64_t(std::time(nullptr));
  EXPECT_EQ(plat::SweepTemps(dir, {now, false}), 2) << "a killed writer's fresh ones go";
  EXPECT_EQ(plat::SweepTemps(dir, {now + plat::kUnsureTempAge + 60, false}), 0) << "a held one stays, however old";
  EXPECT_TRUE(fs::exists(held));
  for (const std::string& path : left) EXPECT_FALSE(fs::exists(path)) << path;
  EXPECT_TRUE(plat::RemoveWriterTemp(held));
  EXPECT_TRUE(testenv::EntryNames(dir).empty());
}
