// plat::File: replacing writes, their permission bits, links, failures.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/File.h"
#include "tests/support/FatDisk.h"
#include "tests/support/TestEnv.h"

namespace {

std::string Folder(const std::string& name) {
  const std::string d = testenv::TempDir() + "/" + name;
  ::mkdir(d.c_str(), 0755);
  return d;
}

size_t EntryCount(const std::string& dir) {
  size_t n = 0;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d)) n += std::string(e->d_name) != "." && std::string(e->d_name) != "..";
    ::closedir(d);
  }
  return n;
}

mode_t ModeOf(const std::string& p) {
  struct stat st {};
  ::stat(p.c_str(), &st);
  return st.st_mode & 07777;
}

bool Replace(const std::string& path, const std::string& text) {
  plat::File f;
  return f.CreateReplacing(path) && f.Write(text.data(), text.size()) && f.Commit();
}

std::string Text(const std::string& path) {
  std::string s;
  return plat::ReadWholeFile(path, &s) ? s : std::string("<none>");
}

}  // namespace

TEST(File, NewFilesTakeTheUmaskExistingOnesKeepTheirMode) {
  const std::string dir = Folder("modes");
  for (mode_t mask : {mode_t(022), mode_t(077), mode_t(002)}) {
    SCOPED_TRACE(mask);
    const mode_t old = ::umask(mask);
    const std::string p = dir + "/new" + std::to_string(mask);
    ASSERT_TRUE(Replace(p, "a"));
    EXPECT_EQ(ModeOf(p), mode_t(0666 & ~mask));
    ::umask(old);
  }
  const std::string kept = dir + "/kept";
  ASSERT_TRUE(Replace(kept, "a"));
  ASSERT_EQ(::chmod(kept.c_str(), 0604), 0);
  ASSERT_TRUE(Replace(kept, "b"));
  EXPECT_EQ(ModeOf(kept), mode_t(0604));
  EXPECT_EQ(Text(kept), "b");
}

TEST(File, SavesFromOtherThreadsDontDisturbTheUmask) {
  // While files are replaced on other threads, the process umask stays put
  // and every new file gets the mode it allows.
  const std::string dir = Folder("umask");
  const mode_t old = ::umask(027);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) Replace(dir + "/f" + std::to_string(t) + "_" + std::to_string(i), "x");
    });
  int wrong = 0;
  for (int i = 0; i < 2000; ++i) {
    const mode_t now = ::umask(027);
    wrong += now != 027;
  }
  for (auto& th : threads) th.join();
  ::umask(old);
  EXPECT_EQ(wrong, 0);
  for (int t = 0; t < 4; ++t) EXPECT_EQ(ModeOf(dir + "/f" + std::to_string(t) + "_0"), mode_t(0640));
}

TEST(File, LinksAreFollowed) {
  const std::string dir = Folder("links");
  const std::string real = Folder("links/real") + "/a.txt";
  ASSERT_TRUE(Replace(real, "old"));
  // A relative link, a link to that link, and an absolute one.
  ASSERT_EQ(::symlink("real/a.txt", (dir + "/one").c_str()), 0);
  ASSERT_EQ(::symlink("one", (dir + "/two").c_str()), 0);
  ASSERT_EQ(::symlink(real.c_str(), (dir + "/abs").c_str()), 0);
  for (const char* name : {"one", "two", "abs"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(Replace(dir + "/" + name, name));
    EXPECT_EQ(Text(real), name);
    struct stat st {};
    ASSERT_EQ(::lstat((dir + "/" + name).c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
  }
  EXPECT_EQ(EntryCount(dir), 4u);  // real, one, two, abs: no temporary
  // A loop of links is refused.
  ASSERT_EQ(::symlink("loop2", (dir + "/loop1").c_str()), 0);
  ASSERT_EQ(::symlink("loop1", (dir + "/loop2").c_str()), 0);
  plat::File f;
  EXPECT_FALSE(f.CreateReplacing(dir + "/loop1"));
}

TEST(File, FailuresAndAbandonedWritesLeaveNothing) {
  const std::string dir = Folder("faults");
  const std::string p = dir + "/t.bin";
  ASSERT_TRUE(Replace(p, "old"));
  for (plat::FileFault fault : {plat::FileFault::kWrite, plat::FileFault::kSync, plat::FileFault::kRename}) {
    plat::SetFileFault(fault);
    EXPECT_FALSE(Replace(p, "new"));
    plat::SetFileFault(plat::FileFault::kNone);
    EXPECT_EQ(Text(p), "old");
    EXPECT_EQ(EntryCount(dir), 1u);
  }
  {
    plat::File f;
    ASSERT_TRUE(f.CreateReplacing(p));
    ASSERT_TRUE(f.Write("new", 3));
    EXPECT_EQ(EntryCount(dir), 2u);  // the temporary beside the target
  }                                  // dropped without Commit
  EXPECT_EQ(Text(p), "old");
  EXPECT_EQ(EntryCount(dir), 1u);
  // A missing folder, a folder as the target.
  plat::File f;
  EXPECT_FALSE(f.CreateReplacing(dir + "/none/x"));
  EXPECT_FALSE(f.OpenRead(dir));
  EXPECT_FALSE(f.Commit());
}

// The mode step of a rewrite: an answer that says the file system keeps no
// modes, or a file that has the mode already, doesn't fail the save; any
// other error does, and the old file stays.
TEST(File, AModeTheFileSystemCantKeepFailsNoSave) {
  const std::string dir = Folder("mode-step");
  const std::string p = dir + "/m.bin";
  ASSERT_TRUE(Replace(p, "old"));
  const mode_t fresh = ModeOf(p);  // what a new temporary gets
  struct Case {
    int error;
    mode_t mode;  // the target's before the save
    bool saved;
  } cases[] = {{ENOSYS, 0600, true}, {EPERM, 0600, true},  {EOPNOTSUPP, 0600, true},
               {EIO, 0600, false},   {EROFS, 0600, false}, {EIO, fresh, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(std::strerror(c.error)) + " mode " + std::to_string(c.mode));
    ASSERT_TRUE(Replace(p, "old"));
    ASSERT_EQ(::chmod(p.c_str(), c.mode), 0);
    plat::SetFileFault(plat::FileFault::kMode, c.error);
    const bool saved = Replace(p, "new");
    const int error = plat::LastReplaceError();
    plat::SetFileFault(plat::FileFault::kNone);
    EXPECT_EQ(saved, c.saved);
    EXPECT_EQ(Text(p), c.saved ? "new" : "old");
    if (!c.saved) {
      EXPECT_EQ(error, c.error);
    }
    EXPECT_EQ(EntryCount(dir), 1u);
  }
}

// A FAT volume through FUSE keeps no modes: fchmod answers ENOSYS. New files
// and rewrites of existing ones are saved all the same.
TEST(File, FiveSavesOntoAFatVolume) {
  testenv::FatDisk disk("file-fat");
  KALVERO_REQUIRE_FAT(disk);
  const std::string p = disk.Path() + "/picture.bin";
  for (int i = 0; i < 5; ++i) {
    const std::string text = "save " + std::to_string(i);
    ASSERT_TRUE(Replace(p, text)) << i << ": " << std::strerror(plat::LastReplaceError());
    EXPECT_EQ(Text(p), text);
  }
  EXPECT_EQ(EntryCount(disk.Path()), 1u);
}

// fusefat answers every write of this pattern (a header, the data, a record
// past the end, then the gap before it filled) with success and loses the
// gap's bytes; a header rewritten at the start it keeps. The commit reads
// the file back: a file that is not what was written replaces nothing.
TEST(File, OnAFatVolumeOnlyAFileThatReadsBackWholeIsCommitted) {
  testenv::FatDisk disk("file-fat-check");
  KALVERO_REQUIRE_FAT(disk);
  const std::string data(200000, 'd'), tail(6, 't'), gap(114, 'g');
  const auto write = [&](const std::string& path, bool leaveGap) {
    plat::File f;
    const bool ok = f.CreateReplacing(path) && f.Write("HEAD0000", 8) && f.Write(data.data(), data.size());
    const int64_t end = 8 + int64_t(data.size());
    if (!ok || !(leaveGap ? f.Seek(end + int64_t(gap.size())) && f.Write(tail.data(), tail.size()) && f.Seek(end) &&
                                f.Write(gap.data(), gap.size())
                          : f.Write(gap.data(), gap.size()) && f.Write(tail.data(), tail.size())))
      return false;
    return f.Seek(4) && f.Write("1234", 4) && f.Commit();
  };
  const std::string whole = "HEAD1234" + data + gap + tail;
  for (const std::string& dir : {Folder("file-check-local"), disk.Path()}) {
    const std::string p = dir + "/made.bin", old = dir + "/old.bin";
    ASSERT_TRUE(Replace(old, "old picture"));
    ASSERT_TRUE(write(p, false)) << dir << ": " << std::strerror(plat::LastReplaceError());
    EXPECT_TRUE(Text(p) == whole) << dir;
    const bool kept = write(old, true);
    if (dir == disk.Path()) {
      EXPECT_FALSE(kept) << "the volume lost the gap and the save said so";
      EXPECT_EQ(plat::LastReplaceError(), EIO);
      EXPECT_TRUE(Text(old) == "old picture") << Text(old).size() << " bytes";
    } else {
      EXPECT_TRUE(kept);
      EXPECT_TRUE(Text(old) == whole);
    }
    EXPECT_EQ(EntryCount(dir), 2u) << dir;
  }
}

TEST(File, WholeFilesAndExtensions) {
  const std::string p = Folder("whole") + "/w.TXT";
  ASSERT_TRUE(Replace(p, "12345"));
  std::string s;
  EXPECT_TRUE(plat::ReadWholeFile(p, &s));
  EXPECT_EQ(s, "12345");
  EXPECT_FALSE(plat::ReadWholeFile(p, &s, 4));
  EXPECT_TRUE(plat::FileExists(p));
  EXPECT_FALSE(plat::FileExists(testenv::TempDir()));
  struct Case {
    const char* path;
    const char* ext;
  } cases[] = {{"a/b.JPG", ".jpg"}, {"a.b/c", ""}, {"noext", ""}, {"x.tar.GZ", ".gz"}, {".hidden", ".hidden"}};
  for (const Case& c : cases) EXPECT_EQ(plat::FileExtension(c.path), c.ext) << c.path;
  plat::File f;
  ASSERT_TRUE(f.OpenRead(p));
  EXPECT_EQ(f.Length(), 5);
  EXPECT_TRUE(f.Seek(3));
  char b[4] = {};
  EXPECT_EQ(f.Read(b, 4), 2u);
  EXPECT_EQ(std::string(b), "45");
  EXPECT_FALSE(f.Seek(-1));
}

// A writer that checks only the end: a write that failed on the way fails
// the commit, and the old file stays whole with nothing beside it.
TEST(File, AWriteThatFailedOnTheWayFailsTheCommit) {
  const std::string dir = Folder("late-check");
  const std::string p = dir + "/t.bin";
  ASSERT_TRUE(Replace(p, "old"));
  plat::File f;
  ASSERT_TRUE(f.CreateReplacing(p));
  ASSERT_TRUE(f.Write("ne", 2));
  plat::SetFileFault(plat::FileFault::kWrite);
  EXPECT_FALSE(f.Write("w", 1));
  plat::SetFileFault(plat::FileFault::kNone);
  ASSERT_TRUE(f.Write("!", 1));
  EXPECT_FALSE(f.Commit());
  EXPECT_EQ(Text(p), "old");
  EXPECT_EQ(EntryCount(dir), 1u);
}
