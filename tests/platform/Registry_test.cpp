#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <algorithm>
#include <QFile>
#include <sys/stat.h>

#include "platform/Registry.h"
#include "tests/support/TestEnv.h"

namespace {
std::string FileText(const std::string& path) {
  QFile f(QString::fromStdString(path));
  return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}
}  // namespace

TEST(Registry, LivesInTheSettingsFolderAndSurvivesAReopen) {
  const std::string dir = qEnvironmentVariable("KALVERO_SETTINGS_DIR").toStdString();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(plat::Registry::SettingsFolder(), dir);
  {
    plat::Registry reg("Kvshow");
    EXPECT_EQ(reg.FilePath(), dir + "/Kvshow.conf");
    ASSERT_TRUE(reg.WriteInt("Options", "Delay", -7));
    ASSERT_TRUE(reg.WriteString("Computer", "StartupDir", "/home/ä b,c"));
  }
  const std::string text = FileText(dir + "/Kvshow.conf");
  EXPECT_NE(text.find("[Options]"), std::string::npos);
  EXPECT_NE(text.find("Delay=-7"), std::string::npos);

  plat::Registry reg("Kvshow");
  EXPECT_EQ(reg.GetInt("Options", "Delay", 0), -7);
  EXPECT_EQ(reg.GetString("Computer", "StartupDir", ""), "/home/ä b,c");
  // Missing values, and text where a number is read, give the default.
  EXPECT_EQ(reg.GetInt("Options", "Missing", 42), 42);
  EXPECT_EQ(reg.GetString("Settings", "Missing", "d"), "d");
  EXPECT_EQ(reg.GetInt("Computer", "StartupDir", 5), 5);
  // Sections are apart.
  EXPECT_EQ(reg.GetInt("Computer", "Delay", 3), 3);
}

TEST(Registry, HandWrittenValuesAreRead) {
  const std::string dir = qEnvironmentVariable("KALVERO_SETTINGS_DIR").toStdString();
  QDir().mkpath(QString::fromStdString(dir));
  const std::string ini = "[Options]\r\nJPEGQual= 80 \r\nExternView=/usr/bin/a, b\r\n";
  ASSERT_TRUE(testenv::WriteBytes(dir + "/Hand.conf", std::vector<uint8_t>(ini.begin(), ini.end())));
  plat::Registry reg("Hand");
  EXPECT_EQ(reg.GetInt("Options", "JPEGQual", 0), 80);
  // An unquoted comma splits the value in QSettings; it comes back joined.
  EXPECT_EQ(reg.GetString("Options", "ExternView", ""), "/usr/bin/a,b");
}

TEST(Registry, DeleteTreeRemovesEverySection) {
  plat::Registry reg("DeleteMe");
  reg.WriteInt("Options", "A", 1);
  reg.WriteInt("Computer", "B", 2);
  reg.WriteString("Settings", "C", "x");
  ASSERT_TRUE(reg.DeleteTree());
  EXPECT_EQ(reg.GetInt("Options", "A", 0), 0);
  EXPECT_EQ(reg.GetInt("Computer", "B", 0), 0);
  EXPECT_EQ(reg.GetString("Settings", "C", ""), "");
  plat::Registry again("DeleteMe");
  EXPECT_EQ(again.GetInt("Options", "A", 0), 0);
  EXPECT_EQ(FileText(reg.FilePath()).find('['), std::string::npos);
}

TEST(Registry, AllValuesListsEverySectionAndKey) {
  plat::Registry reg("ListMe");
  ASSERT_TRUE(reg.DeleteTree());
  reg.WriteInt("Options", "JPEGQual", 97);
  reg.WriteString("Options", "ExternView", "a, b");
  reg.WriteString("Computer", "StartupDir", "/home/p");
  std::vector<std::string> seen;
  for (const auto& v : reg.AllValues()) seen.push_back(v.section + "/" + v.key + "=" + v.text);
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"Computer/StartupDir=/home/p", "Options/ExternView=a, b",
                                            "Options/JPEGQual=97"}));
}

// The settings file is its owner's alone: made so, made so again when an
// older file is found open to others, and kept so by every rewrite.
TEST(Registry, FileIsOnlyTheOwners) {
  const std::string dir = plat::Registry::SettingsFolder();
  QDir().mkpath(QString::fromStdString(dir));
  const std::string older = dir + "/Older.conf";
  ASSERT_TRUE(testenv::WriteBytes(older, {'[', 'A', ']', '\n'}));
  ASSERT_EQ(::chmod(older.c_str(), 0644), 0);
  for (const char* app : {"Fresh", "Older"}) {
    SCOPED_TRACE(app);
    plat::Registry reg(app);
    const auto mode = [&] {
      struct stat st {};
      return ::stat(reg.FilePath().c_str(), &st) == 0 ? unsigned(st.st_mode & 0777) : 0u;
    };
    EXPECT_EQ(mode(), 0600u);
    for (int i = 0; i < 2; ++i) {
      ASSERT_TRUE(reg.WriteInt("Options", "N", i));
      ASSERT_TRUE(reg.Flush());
      EXPECT_EQ(mode(), 0600u);
    }
  }
}

namespace {
// Bytes this thread has handed to write calls so far.
uint64_t BytesThisThreadWrote() {
  const std::string io = FileText("/proc/thread-self/io");
  const size_t at = io.find("wchar:");
  return at == std::string::npos ? 0 : std::stoull(io.substr(at + 6));
}
}  // namespace

// A rewrite of the file syncs it to the disk, which a busy disk may hold for
// seconds: the thread that changes values (the window's) never writes it,
// while its event loop runs, and the file still gets the changes.
TEST(Registry, ChangesReachTheFileWithoutTheWritersThreadWriting) {
  plat::Registry reg("Aside");
  ASSERT_TRUE(reg.DeleteTree());
  const std::string big(64 * 1024, 'x');
  const uint64_t before = BytesThisThreadWrote();
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(reg.WriteString("MainFrame", "State", big + std::to_string(i)));
    ASSERT_TRUE(reg.WriteInt("MainFrame", "Maximized", i));
    QCoreApplication::processEvents();
  }
  QElapsedTimer waited;
  waited.start();
  while (FileText(reg.FilePath()).find(big + "4") == std::string::npos && waited.elapsed() < 20000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  const std::string text = FileText(reg.FilePath());
  EXPECT_NE(text.find(big + "4"), std::string::npos);
  EXPECT_NE(text.find("Maximized=4"), std::string::npos);
  EXPECT_LT(BytesThisThreadWrote() - before, big.size());
}

// Two programs on one file: each writes its own changes over what the other
// wrote meanwhile, and neither's are lost.
TEST(Registry, TwoProgramsKeepEachOthersChanges) {
  {
    plat::Registry first("Shared"), second("Shared");
    ASSERT_TRUE(first.DeleteTree());
    ASSERT_TRUE(first.WriteInt("Options", "First", 1));
    ASSERT_TRUE(first.Flush());
    ASSERT_TRUE(second.WriteInt("Options", "Second", 2));
    ASSERT_TRUE(second.Flush());
    ASSERT_TRUE(first.WriteInt("Options", "First", 3));
  }
  const plat::Registry reopened("Shared");
  EXPECT_EQ(reopened.GetInt("Options", "First", 0), 3);
  EXPECT_EQ(reopened.GetInt("Options", "Second", 0), 2);
}

// A value written as it is held already is no change: the file stays as it
// is (a window that stores its state at every turn would else rewrite and
// sync it each time); a changed value rewrites it.
TEST(Registry, AValueWrittenAsHeldLeavesTheFileAlone) {
  plat::Registry reg("Unchanged");
  ASSERT_TRUE(reg.DeleteTree());
  const auto write = [&reg](int n, const std::string& text) {
    EXPECT_TRUE(reg.WriteInt("Computer", "Sort", n));
    EXPECT_TRUE(reg.WriteString("RecentDirs", "1", text));
    EXPECT_TRUE(reg.WriteBytes("MainFrame", "State", {uint8_t(n), 0, 255}));
    EXPECT_TRUE(reg.Flush());
  };
  struct stat was {}, now {};
  write(1, "/tmp/a");
  ASSERT_EQ(::stat(reg.FilePath().c_str(), &was), 0);
  for (int i = 0; i < 3; ++i) write(1, "/tmp/a");
  ASSERT_EQ(::stat(reg.FilePath().c_str(), &now), 0);
  EXPECT_EQ(now.st_ino, was.st_ino);
  EXPECT_EQ(now.st_mtim.tv_sec, was.st_mtim.tv_sec);
  EXPECT_EQ(now.st_mtim.tv_nsec, was.st_mtim.tv_nsec);
  // Written back to a value held before another one: a change again.
  write(2, "/tmp/a");
  write(1, "/tmp/a");
  const plat::Registry reopened("Unchanged");
  EXPECT_EQ(reopened.GetInt("Computer", "Sort", 0), 1);
  EXPECT_EQ(reopened.GetString("RecentDirs", "1", ""), "/tmp/a");
  EXPECT_EQ(reopened.GetBytes("MainFrame", "State"), (std::vector<uint8_t>{1, 0, 255}));
  ASSERT_EQ(::stat(reg.FilePath().c_str(), &now), 0);
  EXPECT_FALSE(now.st_ino == was.st_ino && now.st_mtim.tv_nsec == was.st_mtim.tv_nsec);
}
