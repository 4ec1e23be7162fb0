// A writer killed in the middle (SIGKILL, so nothing of it runs) leaves its
// temporary; the next writer into that folder removes it, and the folder
// holds only whole files: the old one or the new one, never a part. A
// writer still running keeps its temporary, whichever program sweeps.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QProcess>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "editor/shell/AppFolders.h"
#include "editor/shell/TextIO.h"
#include "imagelib/core/Dib.h"
#include "platform/WriterTemp.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

int Temporaries(const std::string& folder) {
  int n = 0;
  for (const std::string& name : testenv::EntryNames(folder)) n += plat::WriterTempOwner(name) != 0;
  return n;
}

// Waits until a file whose name wanted takes is made where watch looks;
// false when none comes.
bool AwaitMade(int watch, const std::function<bool(const std::string&)>& wanted) {
  alignas(inotify_event) char buf[4096];
  for (;;) {
    pollfd p{watch, POLLIN, 0};
    if (::poll(&p, 1, testenv::kHangMs) != 1) return false;
    const ssize_t n = ::read(watch, buf, sizeof buf);
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
      if (e->len && wanted(e->name)) return true;
      at += ssize_t(sizeof(inotify_event) + e->len);
    }
  }
}

// Starts the writer, waits until it has made a temporary in folder and
// kills it; again when the kill came after the temporary was renamed.
// True once a temporary was left.
bool KillWhileWriting(const QStringList& args, const std::string& folder) {
  for (int attempt = 0; attempt < 20; ++attempt) {
    const int watch = ::inotify_init1(IN_CLOEXEC);
    if (watch < 0 || ::inotify_add_watch(watch, folder.c_str(), IN_CREATE) < 0) return false;
    QProcess peer;
    peer.start(QStringLiteral(KALVERO_WRITER_PEER), args);
    if (!peer.waitForStarted(testenv::kHangMs)) return false;
    const bool made =
        AwaitMade(watch, [&](const std::string& name) { return plat::WriterTempOwner(name) == int(peer.processId()); });
    peer.kill();
    peer.waitForFinished(testenv::kHangMs);
    ::close(watch);
    if (!made) return false;
    if (Temporaries(folder) > 0) return true;
  }
  return false;
}

struct Ran {
  int exitCode = -1;
  std::string out, err;
};

Ran RunPeer(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  Ran ran;
  if (!p.waitForStarted(testenv::kHangMs) || !p.waitForFinished(testenv::kHangMs)) return ran;
  ran.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  ran.out = p.readAllStandardOutput().trimmed().toStdString();
  ran.err = p.readAllStandardError().trimmed().toStdString();
  return ran;
}

}  // namespace

TEST(KilledWriter, ARunningWritersTemporaryOutlivesEverySweep) {
  const std::string folder = testenv::TempFolder("sweep-live");
  QProcess holder;
  holder.start(QStringLiteral(KALVERO_WRITER_PEER), {"hold", QString::fromStdString(folder), "photo.jpg"});
  ASSERT_TRUE(holder.waitForStarted(testenv::kHangMs));
  while (!holder.canReadLine()) ASSERT_TRUE(holder.waitForReadyRead(testenv::kHangMs));
  const std::string temp = holder.readLine().trimmed().toStdString();
  ASSERT_TRUE(fs::exists(temp)) << temp;
  // The same program from another folder, as a second install or build.
  const std::string install = testenv::TempFolder("sweep-install");
  const QString copy = QString::fromStdString(install + "/writer_peer");
  ASSERT_TRUE(fs::copy_file(KALVERO_WRITER_PEER, copy.toStdString()));
  const QStringList sweep = {"sweep", QString::fromStdString(folder)};
  const Ran other = RunPeer(copy, sweep);
  EXPECT_EQ(other.exitCode, 0) << other.err;
  EXPECT_EQ(other.out, "0");
  EXPECT_TRUE(fs::exists(temp));
  EXPECT_EQ(plat::SweepTemps(folder), 0);
  // In a pid namespace of its own (a sandbox, a container): the writer's pid
  // means nothing there.
  const Ran boxed = RunPeer("unshare", QStringList{"-p", "-f", "--mount-proc", copy} + sweep);
  const bool boxedRan = boxed.exitCode == 0 && !boxed.out.empty();
  if (boxedRan) {
    EXPECT_EQ(boxed.out, "0");
  }
  EXPECT_TRUE(fs::exists(temp));
  // Killed, it leaves the temporary to the next sweep.
  holder.kill();
  ASSERT_TRUE(holder.waitForFinished(testenv::kHangMs));
  ASSERT_TRUE(fs::exists(temp));
  const Ran after = boxedRan ? RunPeer("unshare", QStringList{"-p", "-f", "--mount-proc", copy} + sweep) : RunPeer(copy, sweep);
  EXPECT_EQ(after.out, "1") << after.err;
  EXPECT_FALSE(fs::exists(temp));
  fs::remove_all(folder);
  fs::remove_all(install);
  if (!boxedRan)
    KALVERO_SKIP(testenv::SkipKind::kSystem) << "no pid namespace here (unshare -p -f --mount-proc): " << boxed.err;
}

// A batch writing into a folder while a copy of the program sweeps it each
// time a temporary appears there: the batch goes on, nothing is removed.
TEST(KilledWriter, ABatchGoesOnWhileAnotherInstallSweepsItsFolder) {
  const std::string sources = testenv::TempFolder("sweep-batch-sources"), dest = testenv::TempFolder("sweep-batch");
  QStringList args = {"batch", QString::fromStdString(dest)};
  for (const char* name : {"a.png", "b.png", "c.png", "d.png"}) {
    CDib pic(700, 500, 24);
    pic.Clear(0x00406080);
    ASSERT_TRUE(pic.SaveFile((sources + "/" + name).c_str()));
    args << QString::fromStdString(sources + "/" + name);
  }
  const std::string install = testenv::TempFolder("sweep-batch-install");
  const QString copy = QString::fromStdString(install + "/writer_peer");
  ASSERT_TRUE(fs::copy_file(KALVERO_WRITER_PEER, copy.toStdString()));
  const int watch = ::inotify_init1(IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, dest.c_str(), IN_CREATE | IN_MOVED_TO), 0);
  QProcess batch;
  batch.start(QStringLiteral(KALVERO_WRITER_PEER), args);
  ASSERT_TRUE(batch.waitForStarted(testenv::kHangMs));
  int sweeps = 0;
  alignas(inotify_event) char buf[4096];
  while (sweeps < 12 && batch.state() == QProcess::Running) {
    pollfd p{watch, POLLIN, 0};
    if (::poll(&p, 1, testenv::kHangMs) != 1) break;  // the batch stopped writing
    const ssize_t n = ::read(watch, buf, sizeof buf);
    bool temp = false;
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
      temp = temp || (e->len && plat::WriterTempOwner(e->name) != 0);
      at += ssize_t(sizeof(inotify_event) + e->len);
    }
    if (!temp) continue;
    const Ran swept = RunPeer(copy, {"sweep", QString::fromStdString(dest)});
    EXPECT_EQ(swept.out, "0") << swept.err;
    ++sweeps;
  }
  ::close(watch);
  EXPECT_EQ(sweeps, 12);
  EXPECT_EQ(batch.state(), QProcess::Running) << batch.readAllStandardError().toStdString();
  batch.kill();
  batch.waitForFinished(testenv::kHangMs);
  fs::remove_all(dest);
  fs::remove_all(sources);
  fs::remove_all(install);
}

// A batch killed in its target folder leaves its temporaries there; the
// journal of unfinished writes names that folder, so the next program's
// first write, into another folder, takes them, and so does the next start.
TEST(KilledWriter, TheJournalOfUnfinishedWritesSweepsAKilledBatchsFolder) {
  const std::string data = testenv::TempFolder("journal-data");
  testenv::ScopedEnv dataDir("KALVERO_DATA_DIR", data.c_str());
  const std::string journal = CAppFolders::FromEnvironment("").UnfinishedWrites();
  const std::string sources = testenv::TempFolder("journal-sources"), target = testenv::TempFolder("journal-target");
  const std::string other = testenv::TempFolder("journal-other");
  QStringList batch = {"batch", QString::fromStdString(target)};
  for (const char* name : {"a.png", "b.png"}) {
    CDib pic(900, 700, 24);
    pic.Clear(0x00808080);
    ASSERT_TRUE(pic.SaveFile((sources + "/" + name).c_str()));
    batch << QString::fromStdString(sources + "/" + name);
  }
  const auto journalNames = [&](const std::string& folder) {
    std::string text;
    return textio::ReadTextFile(journal.c_str(), &text) && ("\n" + text).find("\n" + folder + "\n") != std::string::npos;
  };
  for (const bool start : {false, true}) {
    SCOPED_TRACE(start ? "the next start" : "the next write elsewhere");
    ASSERT_TRUE(KillWhileWriting(batch, target));
    ASSERT_GT(Temporaries(target), 0);
    EXPECT_TRUE(journalNames(target));
    if (!start) {
      QProcess writer;
      writer.start(QStringLiteral(KALVERO_WRITER_PEER), {"hold", QString::fromStdString(other), "photo.jpg"});
      ASSERT_TRUE(writer.waitForStarted(testenv::kHangMs));
      while (!writer.canReadLine()) ASSERT_TRUE(writer.waitForReadyRead(testenv::kHangMs));
      writer.closeWriteChannel();
      ASSERT_TRUE(writer.waitForFinished(testenv::kHangMs));
      EXPECT_EQ(writer.exitCode(), 0);
      EXPECT_TRUE(journalNames(other));
    } else {
      plat::SetWriterTempJournal(journal);
      EXPECT_GT(plat::SweepJournalFolders(), 0);
      plat::SetWriterTempJournal("");
      // Neither folder holds a temporary any longer: the journal lets go of both.
      EXPECT_FALSE(journalNames(target));
      EXPECT_FALSE(journalNames(other));
    }
    EXPECT_EQ(Temporaries(target), 0);
  }
  for (const std::string& folder : {data, sources, target, other}) fs::remove_all(folder);
}

// A dia-show written into a folder and killed in the middle leaves folders,
// files and a temporary of its own there; the journal's record of the run
// lets the next start take away exactly those, and what the folder held
// before stays.
TEST(KilledWriter, TheNextStartTakesAwayWhatAKilledShowMade) {
  const std::string data = testenv::TempFolder("show-kill-data");
  testenv::ScopedEnv dataDir("KALVERO_DATA_DIR", data.c_str());
  const std::string journal = CAppFolders::FromEnvironment("").UnfinishedWrites();
  const std::string program = testenv::TempFolder("show-kill-program"), sources = testenv::TempFolder("show-kill-pics");
  const std::string target = testenv::TempFolder("show-kill-target");
  ASSERT_TRUE(testenv::WriteBytes(program + "/kvshow", {'#', '!', '/', 'b', 'i', 'n', '/', 's', 'h', '\n'}));
  // Two small pictures, then one of 1 GiB (sparse), whose copy the kill
  // comes in the middle of.
  QStringList args = {"show", QString::fromStdString(target), QString::fromStdString(program)};
  for (int i = 1; i <= 4; ++i) {
    const std::string slide = sources + "/s" + std::to_string(i) + ".jpg";
    ASSERT_TRUE(testenv::WriteBytes(slide, std::vector<uint8_t>(size_t(64) << 10, uint8_t(i))));
    if (i == 3) {
      ASSERT_EQ(::truncate(slide.c_str(), off_t(1) << 30), 0);
    }
    args << QString::fromStdString(slide);
  }
  const std::vector<uint8_t> notes = {'m', 'i', 'n', 'e'};
  ASSERT_TRUE(testenv::WriteBytes(target + "/notes.txt", notes));
  ASSERT_TRUE(testenv::WriteBytes(target + "/Autorun.inf", notes));  // the show would replace it at its end
  const std::set<std::string> before = testenv::EntryNames(target);
  QProcess peer;
  peer.start(QStringLiteral(KALVERO_WRITER_PEER), args);
  ASSERT_TRUE(peer.waitForStarted(testenv::kHangMs));
  for (std::string line; line != "Holiday/s3.jpg";) {
    while (!peer.canReadLine()) ASSERT_TRUE(peer.waitForReadyRead(testenv::kHangMs)) << line;
    line = peer.readLine().trimmed().toStdString();
  }
  const int watch = ::inotify_init1(IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, (target + "/Holiday").c_str(), IN_CREATE), 0);
  const auto copying = [&](const std::string& name) {
    return plat::WriterTempOwner(name) == int(peer.processId()) && name.find("-s3.jpg") != std::string::npos;
  };
  bool temp = false;
  for (const std::string& name : testenv::EntryNames(target + "/Holiday")) temp = temp || copying(name);
  temp = temp || AwaitMade(watch, copying);
  ::close(watch);
  peer.kill();
  ASSERT_TRUE(peer.waitForFinished(testenv::kHangMs));
  ASSERT_TRUE(temp);
  ASSERT_EQ(testenv::EntryNames(target + "/Holiday").size(), 3u) << "s1.jpg, s2.jpg and the copy of s3.jpg";
  ASSERT_FALSE(fs::exists(target + "/Holiday/s3.jpg"));
  // The next start: the temporary, the two pictures and their folder go.
  plat::SetWriterTempJournal(journal);
  EXPECT_EQ(plat::SweepJournalFolders(), 4);
  plat::SetWriterTempJournal("");
  EXPECT_EQ(testenv::EntryNames(target), before);
  EXPECT_EQ(testenv::ReadBytes(target + "/notes.txt"), notes);
  EXPECT_EQ(testenv::ReadBytes(target + "/Autorun.inf"), notes);
  // Nothing of the run is left beside the journal either.
  EXPECT_EQ(testenv::EntryNames(data), std::set<std::string>{"UnfinishedWrites.txt"});
  for (const std::string& folder : {data, program, sources, target}) fs::remove_all(folder);
}

TEST(KilledWriter, TheNextWriterInTheFolderLeavesOnlyWholeFiles) {
  const std::string oldJpeg = [] {
    CDib small(40, 30, 24);
    small.Clear(0x00336699);
    const std::string path = testenv::TempPath("killed-seed/old.jpg");
    return small.SaveFile(path.c_str(), 0, 90) ? path : std::string();
  }();
  ASSERT_FALSE(oldJpeg.empty());
  const std::string sources = testenv::TempFolder("killed-sources");
  std::vector<std::string> pictures;
  for (const char* name : {"a.png", "b.png", "c.png"}) {
    CDib pic(900, 700, 24);
    pic.Clear(0x00808080);
    pictures.push_back(sources + "/" + name);
    ASSERT_TRUE(pic.SaveFile(pictures.back().c_str()));
  }
  struct Case {
    const char* writer;
    const char* target;  // in the folder; "" for the folder itself
    std::function<void(const std::string& folder)> before;  // the files there beforehand
    QStringList args;                                        // after the mode and the folder
    std::function<void(const std::string& folder, const std::string& name)> whole;
  };
  const std::vector<Case> cases = {
      {"save", "photo.jpg",
       [&](const std::string& folder) {
         ASSERT_TRUE(testenv::WriteBytes(folder + "/photo.jpg", testenv::ReadBytes(oldJpeg)));
       },
       {},
       [](const std::string& folder, const std::string& name) {
         ASSERT_EQ(name, "photo.jpg");
         CDib dib;
         ASSERT_TRUE(dib.LoadFile((folder + "/" + name).c_str()));
         EXPECT_TRUE(dib.Width() == 40 || dib.Width() == 2400) << dib.Width();
       }},
      {"text", "notes.txt",
       [](const std::string& folder) { ASSERT_TRUE(testenv::WriteBytes(folder + "/notes.txt", {'o', 'l', 'd'})); },
       {},
       [](const std::string& folder, const std::string& name) {
         ASSERT_EQ(name, "notes.txt");
         const std::vector<uint8_t> bytes = testenv::ReadBytes(folder + "/" + name);
         EXPECT_TRUE(bytes == std::vector<uint8_t>({'o', 'l', 'd'}) ||
                     bytes == std::vector<uint8_t>(size_t(8) << 20, 'k'))
             << bytes.size();
       }},
      {"batch", "", [](const std::string&) {},
       QStringList{QString::fromStdString(pictures[0]), QString::fromStdString(pictures[1]),
                   QString::fromStdString(pictures[2])},
       [](const std::string& folder, const std::string& name) {
         EXPECT_TRUE(name == "a.png" || name == "b.png" || name == "c.png") << name;
         CDib dib;
         ASSERT_TRUE(dib.LoadFile((folder + "/" + name).c_str())) << name;
         EXPECT_EQ(dib.Width(), 900) << name;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.writer);
    const std::string folder = testenv::TempFolder(std::string("killed-") + c.writer);
    c.before(folder);
    const std::string target = *c.target ? folder + "/" + c.target : folder;
    ASSERT_TRUE(KillWhileWriting(QStringList{QString::fromUtf8(c.writer), QString::fromStdString(target)} + c.args,
                                 folder));
    // The next writer into the folder, in a program of its own.
    ASSERT_TRUE(textio::WriteTextFile((folder + "/after.txt").c_str(), "after"));
    EXPECT_EQ(Temporaries(folder), 0);
    for (const std::string& name : testenv::EntryNames(folder))
      if (name != "after.txt") c.whole(folder, name);
    fs::remove_all(folder);
  }
  fs::remove_all(sources);
  fs::remove_all(fs::path(oldJpeg).parent_path());
}
