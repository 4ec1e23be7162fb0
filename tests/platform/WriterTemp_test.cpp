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
#include <functional>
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
  // The check letters are a 64-bit hash of all the rest: a name changed
  // anywhere (the pid, a random or a check letter, the target's name)
  // passes once in 2^64.
  const size_t letters = name.find('-', 4) + 1;
  ASSERT_EQ(name.find('-', letters), letters + 16) << name;
  const auto other = [&](size_t at) {
    std::string changed = name;
    changed[at] = changed[at] == 'Q' ? 'R' : 'Q';
    return changed;
  };
  for (const std::string& changed : {".kx-1" + name.substr(4), name.substr(0, name.size() - 1) + "G", other(letters),
                                     other(letters + 4), other(letters + 5), other(letters + 15)})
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
  // Names of other kinds have no owner: among them a user's own that look
  // like the earlier form, and names whose letters hold a dash.
  for (const char* other : {"photo.jpg", ".kx-", ".kx--abcdefghijklmnop-x", ".kx-12-abc-x", ".kx-12x-abcdefghijklmnop-x",
                            ".kx-0-abcdefghijklmnop-x", ".kx-99999999999-abcdefghijklmnop-x", ".kxbatch-12-3-4.jpg",
                            ".kx-12-abcdefghijklmnopx", ".kx-2019-summer-trip.txt", ".kx-77-abcdef-notes.txt",
                            ".kx-77-abcdef-notes-and-more.txt"}) {
    EXPECT_EQ(plat::WriterTempOwner(other), 0) << other;
    EXPECT_FALSE(plat::WriterTempChecks(other)) << other;
  }
  // One made by hand has the pattern but not the check.
  EXPECT_EQ(plat::WriterTempOwner(".kx-123-abcdefghijklmnop-x.jpg"), 123);
  EXPECT_FALSE(plat::WriterTempChecks(".kx-123-abcdefghijklmnop-x.jpg"));
  fs::remove_all(folder);
}

// What the sweep removes: only this user's regular files whose names prove
// them ours, that nobody holds locked, and where the lock proves nothing (a
// network share) only once they are old. A user's file that only looks
// like one stays, however old.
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
  for (const char* name : {".kx-123-abcdefghijklmnop-x.jpg", ".kx-2019-summer-trip.txt", ".kx-77-abcdef-notes.txt",
                           "photo.jpg", ".kx-notours", ".hidden.jpg.Ab12Cd"})
    ASSERT_TRUE(testenv::WriteBytes(folder + "/" + name, {'x'}));
  ASSERT_EQ(::mkdir((folder + "/.kx-77-abcdefghijklmnop-folder").c_str(), 0755), 0);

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
  // A day later, here and on a share, still nothing: the files made by
  // hand, the live, the locked, the other user's, the link and the folder.
  for (const bool share : {false, true}) {
    EXPECT_EQ(plat::SweepTemps(folder, {now + plat::kUnsureTempAge + 60, share}), 0);
    EXPECT_EQ(testenv::EntryNames(folder), stays);
  }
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

// A user's own hidden files whose names look like temporaries (of the
// earlier form) stay, a day old and older, on a local disk and on FAT,
// whether the locks there count or not; a killed writer's temporaries of
// the same age go (and younger ones too where the locks count).
TEST(WriterTemp, AUsersFilesThatOnlyLookLikeTemporariesSurviveTheSweep) {
  testenv::FatDisk fat("temps-fat-users");
  const std::string local = testenv::TempFolder("wtemp-users");
  std::vector<std::string> folders = {local};
  if (fat.Missing().empty() && fat.Mounted()) folders.push_back(fat.Path());
  const std::vector<std::string> users = {".kx-2019-summer-trip.txt", ".kx-77-abcdef-notes.txt"};
  const std::vector<uint8_t> content = {'m', 'i', 'n', 'e'};
  for (const std::string& dir : folders) {
    SCOPED_TRACE(dir);
    // Written once: fusefat hangs in an unlink after a file was rewritten
    // twice with another one made and removed in between.
    for (const std::string& name : users) ASSERT_TRUE(testenv::WriteBytes(dir + "/" + name, content));
    for (const bool unsure : {false, true}) {
      const std::vector<std::string> left = LeftByEndedWriter(dir, {"trip.txt"});
      ASSERT_EQ(left.size(), 1u);
      // Where the locks count for nothing, only once it is old.
      if (unsure) {
        EXPECT_EQ(plat::SweepTemps(dir, {0, true}), 0);
        EXPECT_TRUE(fs::exists(left[0]));
      }
      const timespec dayAgo[2] = {{std::time(nullptr) - plat::kUnsureTempAge - 600, 0},
                                  {std::time(nullptr) - plat::kUnsureTempAge - 600, 0}};
      for (const std::string& name : testenv::EntryNames(dir))
        ASSERT_EQ(::utimensat(AT_FDCWD, (dir + "/" + name).c_str(), dayAgo, 0), 0) << name << std::strerror(errno);
      EXPECT_EQ(plat::SweepTemps(dir, {0, unsure}), 1);
      EXPECT_FALSE(fs::exists(left[0]));
      EXPECT_EQ(plat::SweepTemps(dir, {int64_t(std::time(nullptr)) + 400 * plat::kUnsureTempAge, unsure}), 0);
      EXPECT_EQ(testenv::EntryNames(dir), std::set<std::string>(users.begin(), users.end()));
      for (const std::string& name : users) EXPECT_EQ(testenv::ReadBytes(dir + "/" + name), content) << name;
    }
    for (const std::string& name : users) ASSERT_EQ(::unlink((dir + "/" + name).c_str()), 0);
  }
  fs::remove_all(local);
  if (folders.size() == 1) KALVERO_REQUIRE_FAT(fat);
}

namespace {

// What a run that ended without finishing made: in a child process that
// sets the journal, runs make and exits with nothing cleaned up.
bool RunKilledAfter(const std::string& journal, const std::function<bool(plat::WriterRun&)>& make) {
  const pid_t child = ::fork();
  if (child == 0) {
    plat::SetWriterTempJournal(journal);
    auto* run = new plat::WriterRun;  // never ended, as in a killed process
    ::_exit(make(*run) ? 0 : 1);
  }
  int status = -1;
  return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A file made as a run makes one: written under a temporary, recorded,
// renamed into place.
bool PlaceFile(plat::WriterRun& run, const std::string& path, const std::string& text) {
  std::string temp;
  const int fd = plat::CreateWriterTempBeside(path, &temp);
  if (fd < 0) return false;
  const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
  if (written) run.PlacingFile(fd, path);
  ::close(fd);
  return written && plat::RenameWriterTemp(temp, path);
}

}  // namespace

// The next sweep of the journal takes away what a run made whose process
// ended: its files while they are still the ones it made, its folders once
// empty; nothing that was there before, nothing changed since. A run that
// goes on keeps its record, and one that finishes leaves none.
TEST(WriterTemp, TheJournalUndoesWhatAnEndedRunMadeAndNothingElse) {
  const std::string data = testenv::TempFolder("wtemp-run-data"), target = testenv::TempFolder("wtemp-run \n\\target");
  const std::string journal = data + "/UnfinishedWrites.txt";
  ASSERT_TRUE(testenv::WriteBytes(target + "/mine.txt", {'m'}));
  ASSERT_TRUE(fs::create_directory(target + "/Before"));
  const auto records = [&] {
    int n = 0;
    for (const std::string& name : testenv::EntryNames(data)) n += name.rfind("UnfinishedWrites.txt.run-", 0) == 0;
    return n;
  };
  ASSERT_TRUE(RunKilledAfter(journal, [&](plat::WriterRun& run) {
    bool ok = true;
    for (const std::string& dir : {target + "/show", target + "/show/pics", target + "/kept"}) {
      run.MakingFolder(dir);
      ok = ok && ::mkdir(dir.c_str(), 0777) == 0;
    }
    // A folder it meant to make and was killed before it did.
    run.MakingFolder(target + "/never");
    return ok && PlaceFile(run, target + "/show/pics/a.jpg", "aaaa") && PlaceFile(run, target + "/show/list.txt", "a") &&
           PlaceFile(run, target + "/Before/b.jpg", "bbbb") && PlaceFile(run, target + "/replaced.txt", "run's") &&
           PlaceFile(run, target + "/kept/c.jpg", "cc");
  }));
  EXPECT_EQ(records(), 1);
  // Since then the user replaced one of its files (by one of the same size
  // and, most likely, time) and put one of theirs into a folder it made.
  ASSERT_EQ(::unlink((target + "/replaced.txt").c_str()), 0);
  ASSERT_TRUE(testenv::WriteBytes(target + "/replaced.txt", {'u', 's', 'e', 'r', 's'}));
  ASSERT_TRUE(testenv::WriteBytes(target + "/kept/users.txt", {'u'}));
  plat::SetWriterTempJournal(journal);
  EXPECT_EQ(plat::SweepJournalFolders(), 6);
  EXPECT_EQ(testenv::EntryNames(target), (std::set<std::string>{"Before", "kept", "mine.txt", "replaced.txt"}));
  EXPECT_TRUE(testenv::EntryNames(target + "/Before").empty());
  EXPECT_EQ(testenv::EntryNames(target + "/kept"), std::set<std::string>{"users.txt"});
  EXPECT_EQ(testenv::ReadBytes(target + "/replaced.txt"), std::vector<uint8_t>({'u', 's', 'e', 'r', 's'}));
  EXPECT_EQ(records(), 0);

  // A run still going, however old its record, and one that ends as it
  // should.
  {
    plat::WriterRun live;
    live.MakingFolder(target + "/live");
    ASSERT_EQ(::mkdir((target + "/live").c_str(), 0777), 0);
    ASSERT_EQ(records(), 1);
    const timespec old[2] = {{std::time(nullptr) - 2 * plat::kUnsureTempAge, 0},
                             {std::time(nullptr) - 2 * plat::kUnsureTempAge, 0}};
    for (const std::string& name : testenv::EntryNames(data))
      ASSERT_EQ(::utimensat(AT_FDCWD, (data + "/" + name).c_str(), old, 0), 0);
    EXPECT_EQ(plat::SweepJournalFolders(), 0);
    EXPECT_TRUE(fs::exists(target + "/live"));
    EXPECT_EQ(records(), 1);
  }
  EXPECT_EQ(records(), 0);
  EXPECT_EQ(plat::SweepJournalFolders(), 0);
  EXPECT_TRUE(fs::exists(target + "/live"));
  plat::SetWriterTempJournal("");
  fs::remove_all(data);
  fs::remove_all(target);
}
