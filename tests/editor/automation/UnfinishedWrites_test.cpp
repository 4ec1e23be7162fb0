// The journal of unfinished writes names a folder as long as a temporary of
// any writer is there, live or left by a kill: a sweep of the journal while
// another program writes keeps the folder, so that after that program is
// killed the next sweep still finds what it left.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <QProcess>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "editor/shell/AppFolders.h"
#include "platform/WriterTemp.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

// Run once just before the second exclusive lock taken on the file at
// g_LockedPath (a sweep of the journal takes one to read it and one to
// write it back; the folders are swept between them, unlocked).
std::string g_LockedPath;
std::function<void()> g_BeforeSecondLock;
int g_Locks = 0;

bool Names(int fd, const std::string& path) {
  std::error_code ec;
  return fs::read_symlink("/proc/self/fd/" + std::to_string(fd), ec).string() == path;
}

}  // namespace

// flock(2) of this test program: the libraries' calls come here first.
extern "C" int flock(int fd, int operation) {
  static const auto real = reinterpret_cast<int (*)(int, int)>(::dlsym(RTLD_NEXT, "flock"));
  if ((operation & LOCK_EX) && g_BeforeSecondLock && Names(fd, g_LockedPath) && ++g_Locks == 2)
    std::exchange(g_BeforeSecondLock, nullptr)();
  return real(fd, operation);
}

namespace {

// A writer_peer holding a temporary for photo.jpg in folder until it is
// told to finish or killed.
struct Holder {
  std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
  std::string temp;
  explicit Holder(const std::string& folder) {
    process->start(QStringLiteral(KALVERO_WRITER_PEER), {"hold", QString::fromStdString(folder), "photo.jpg"});
    if (!process->waitForStarted(testenv::kHangMs)) return;
    while (!process->canReadLine())
      if (!process->waitForReadyRead(testenv::kHangMs)) return;
    temp = process->readLine().trimmed().toStdString();
  }
  // Ends it the way a finished write ends: the temporary goes.
  bool Finish() {
    process->closeWriteChannel();
    return process->waitForFinished(testenv::kHangMs) && process->exitCode() == 0;
  }
  void Kill() {
    process->kill();
    process->waitForFinished(testenv::kHangMs);
  }
};

}  // namespace

TEST(UnfinishedWrites, TheJournalKeepsAFolderWhileAnotherProgramsTemporaryIsThere) {
  const std::string data = testenv::TempFolder("unfinished-data");
  testenv::ScopedEnv dataDir("KALVERO_DATA_DIR", data.c_str());  // the peers keep the journal too
  const std::string journal = CAppFolders::FromEnvironment("").UnfinishedWrites();
  const std::string live = testenv::TempFolder("unfinished-live"), during = testenv::TempFolder("unfinished-during");
  const auto named = [&](const std::string& folder) {
    std::ifstream in(journal);
    for (std::string line; std::getline(in, line);)
      if (line == folder) return true;
    return false;
  };
  struct JournalSet {
    explicit JournalSet(const std::string& path) { plat::SetWriterTempJournal(path); }
    ~JournalSet() {
      plat::SetWriterTempJournal("");
      g_BeforeSecondLock = nullptr;
    }
  } journalSet(journal);

  // Another program writes in one folder all along; a write that finished
  // left the other folder named, with nothing in it (each peer sweeps the
  // journal before its first write, so this one comes second).
  Holder writer(live);
  ASSERT_FALSE(writer.temp.empty());
  Holder finished(during);
  ASSERT_FALSE(finished.temp.empty());
  ASSERT_TRUE(finished.Finish());
  ASSERT_TRUE(named(during));

  // A program begins to write in the empty one while the sweep goes through
  // the folders (without a journal of its own, which would name the folder
  // anew).
  std::unique_ptr<Holder> late;
  g_LockedPath = journal;
  g_Locks = 0;
  g_BeforeSecondLock = [&] {
    testenv::ScopedEnv noJournal("KALVERO_DATA_DIR", nullptr);
    late = std::make_unique<Holder>(during);
  };
  EXPECT_EQ(plat::SweepJournalFolders(), 0);
  ASSERT_TRUE(late) << "the sweep took the journal's lock once only";
  ASSERT_FALSE(late->temp.empty());
  EXPECT_TRUE(fs::exists(writer.temp));
  EXPECT_TRUE(fs::exists(late->temp));
  EXPECT_TRUE(named(live)) << "forgotten while a temporary is live there";
  EXPECT_TRUE(named(during)) << "forgotten while a temporary is live there";

  // Killed, both leave their temporaries to the next sweep of the journal.
  writer.Kill();
  late->Kill();
  EXPECT_EQ(plat::SweepJournalFolders(), 2);
  EXPECT_FALSE(fs::exists(writer.temp));
  EXPECT_FALSE(fs::exists(late->temp));
  EXPECT_FALSE(named(live));
  EXPECT_FALSE(named(during));
  for (const std::string& folder : {data, live, during}) fs::remove_all(folder);
}
