#include "platform/WriterTemp.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "platform/File.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

// The pid of a process that has ended.
int DeadPid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return int(child);
}

std::string Temp(int pid, const std::string& name) { return ".kx-" + std::to_string(pid) + "-abcDEF-" + name; }

}  // namespace

TEST(WriterTemp, NamesCarryTheWriterAndTheTargetsName) {
  const std::string folder = testenv::TempFolder("wtemp-names");
  std::string path;
  const int fd = plat::CreateWriterTemp(folder, "Holiday 01.jpg", &path);
  ASSERT_GE(fd, 0);
  ::close(fd);
  const std::string name = fs::path(path).filename().string();
  EXPECT_EQ(name.rfind(".kx-" + std::to_string(::getpid()) + "-", 0), 0u) << name;
  EXPECT_EQ(name.substr(name.size() - 15), "-Holiday 01.jpg") << name;
  EXPECT_EQ(plat::WriterTempOwner(name), int(::getpid()));
  // A name too long for the file system keeps its end, the extension.
  const std::string longName = std::string(300, 'n') + ".tif";
  const std::string cut = plat::MakeWriterTempBeside(folder + "/" + longName);
  ASSERT_FALSE(cut.empty()) << std::strerror(errno);
  EXPECT_LE(fs::path(cut).filename().string().size(), 255u);
  EXPECT_EQ(cut.substr(cut.size() - 4), ".tif");
  // Names of other kinds have no owner.
  for (const char* other : {"photo.jpg", ".kx-", ".kx--abcdef-x", ".kx-12-abc-x", ".kx-12x-abcdef-x", ".kx-0-abcdef-x",
                            ".kx-99999999999-abcdef-x", ".kxbatch-12-3-4.jpg", ".kx-12-abcdefx"})
    EXPECT_EQ(plat::WriterTempOwner(other), 0) << other;
  fs::remove_all(folder);
}

TEST(WriterTemp, TheSweepRemovesOnlyTemporariesOfWritersThatAreGone) {
  const std::string folder = testenv::TempFolder("wtemp-sweep");
  const int dead = DeadPid();
  // A running program of ours: a child of this one, same executable.
  const pid_t ours = ::fork();
  if (ours == 0) {
    ::pause();
    ::_exit(0);
  }
  struct {
    std::string name;
    bool stays;
  } files[] = {
      {Temp(dead, "a.jpg"), false},           // its writer ended
      {Temp(1, "b.jpg"), false},              // a running program that is not ours
      {Temp(int(::getpid()), "c.jpg"), true}, // this program's, being written
      {Temp(int(ours), "d.jpg"), true},       // another running program of ours
      {"photo.jpg", true},
      {".kx-notours", true},
      {".hidden.jpg.Ab12Cd", true},
  };
  for (const auto& f : files) ASSERT_TRUE(testenv::WriteBytes(folder + "/" + f.name, {'x'}));
  ASSERT_EQ(::mkdir((folder + "/" + Temp(dead, "folder")).c_str(), 0755), 0);  // a folder is never removed
  EXPECT_EQ(plat::SweepTemps(folder), 2);
  std::set<std::string> left = {Temp(dead, "folder")};
  for (const auto& f : files)
    if (f.stays) left.insert(f.name);
  EXPECT_EQ(testenv::EntryNames(folder), left);
  ::kill(ours, SIGKILL);
  ::waitpid(ours, nullptr, 0);
  // Once that program is gone, its temporary goes too.
  EXPECT_EQ(plat::SweepTemps(folder), 1);
  EXPECT_FALSE(fs::exists(folder + "/" + Temp(int(ours), "d.jpg")));
  EXPECT_EQ(plat::SweepTemps(folder + "/missing"), 0);
  fs::remove_all(folder);
}

TEST(WriterTemp, ASaveSweepsTheFolderBeforeItWrites) {
  const std::string folder = testenv::TempFolder("wtemp-save");
  const std::string left = folder + "/" + Temp(DeadPid(), "photo.jpg");
  ASSERT_TRUE(testenv::WriteBytes(left, {'p', 'a', 'r', 't'}));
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
