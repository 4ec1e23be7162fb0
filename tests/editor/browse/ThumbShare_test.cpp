/*
 * Lets several programs work on one set of cache files and checks that no stored thumbnail is
 * lost, doubled or mismatched. This process holds a CThumbCache while a peer program, started on
 * the same base path, appends or makes thumbnails and reports in lines on its output. Tests wait
 * for those lines to order the two sides, send "hits" questions through Tell, and close the peer's
 * input to let it finish. Two tests cut work short instead, by killing the peer or by stopping a
 * compaction after a chosen step, and then open the cache again to see what survived.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <QProcess>
#include <random>
#include <vector>

#include "editor/browse/ThumbCache.h"
#include "editor/browse/ThumbThread.h"
#include "platform/File.h"
#include "tests/editor/browse/ThumbFixtures.h"
#include "tests/support/TestEnv.h"

using namespace thumbtest;

namespace {

// The next line the other program prints, without its newline; "" when it
// ended without one.
std::string ReadLine(QProcess& peer) {
  // The buffer is looked at before waiting, because waitForReadyRead reports new data only; a
  // second line that arrived together with the first would otherwise be waited for in vain.
  while (!peer.canReadLine())
    if (!peer.waitForReadyRead(60000)) return "";
  return peer.readLine().trimmed().toStdString();
}

// The arguments go over as a list without a shell, so paths need no quoting. The call returns
// before the program runs, so callers wait for the start themselves.
void StartPeer(QProcess& peer, const std::string& base, const std::string& mode,
               const std::vector<std::string>& args) {
  QStringList list = {QString::fromStdString(base), QString::fromStdString(mode)};
  for (const auto& a : args) list << QString::fromStdString(a);
  peer.start(KALVERO_THUMB_PEER, list);
}

// One command, one reply line. Earlier output has to be read before the call, or an old line would
// be taken for the reply.
std::string Tell(QProcess& peer, const std::string& line) {
  peer.write((line + "\n").c_str());
  return ReadLine(peer);
}

// Stores a small thumbnail for dir/f<first>..f<first+count-1>.
bool StoreSmall(CThumbCache& cache, const std::string& dir, int first, int count) {
  // One picture serves for all the paths, as these tests look at keys and sizes and not at pixels.
  CDib thumb(16, 12, 24);
  for (int i = first; i < first + count; ++i) {
    const std::string path = dir + "/f" + std::to_string(i);
    ThumbRequest r;
    r.thumb = &thumb;
    r.path = path.c_str();
    r.width = r.height = 16;
    // Stops at the first refusal; thumbnails stored before it stay in the cache.
    if (cache.Append(r) != 1) return false;
  }
  return true;
}

}  // namespace

TEST(ThumbShare, TwoProgramsSeeEachOthersThumbnailsAndCompactWhileBothHoldTheCache) {
  const std::string dir = Fresh("share");
  const std::string base = dir + "/KXThumb";
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(testenv::WriteBytes(dir + "/f" + std::to_string(i), {uint8_t(i)}));
  QProcess peer;
  // The peer takes f50 to f99 while this process stores f0 to f49, so both append to the same
  // files at once.
  StartPeer(peer, base, "append", {dir, "50", "50"});
  ASSERT_TRUE(peer.waitForStarted(10000));
  {
    CThumbCache cache;
    ASSERT_EQ(cache.Open(base.c_str()), 1);
    ASSERT_TRUE(StoreSmall(cache, dir, 0, 50));
    ASSERT_EQ(ReadLine(peer).rfind("ready", 0), 0u);
    EXPECT_EQ(cache.Count(), 100u);  // the other program's entries at once
    int w = 0, h = 0;
    auto theirs = cache.GetThumb((dir + "/f77").c_str(), w, h);
    ASSERT_TRUE(theirs);
    EXPECT_EQ(theirs->Width(), 16);
    // StoreSmall records a picture width of 16, so 1600 proves that the entry is the peer's.
    EXPECT_EQ(w, 1600);
    // A compaction while the other program holds the cache: it reads the new
    // layout at its next access and finds every thumbnail that stayed.
    ASSERT_EQ(testenv::RunTool({"touch", "-d", "2001-02-03 04:05:06", dir + "/f0"}), 0);
    // The new file time makes the entry of f0 stale, so one of the 100 entries goes.
    EXPECT_EQ(cache.Compact(), 1);
    EXPECT_EQ(cache.Count(), 99u);
    EXPECT_EQ(Tell(peer, "hits " + dir + " 0 100"), "hits 99");
    CThumbThread::Stop();
    peer.closeWriteChannel();
    ASSERT_TRUE(peer.waitForFinished(60000));
    EXPECT_EQ(peer.exitCode(), 0);
  }
  // Opened after both holders are gone, so what it finds comes from the files alone.
  CThumbCache fresh;
  ASSERT_EQ(fresh.Open(base.c_str()), 1);
  EXPECT_EQ(fresh.Count(), 99u);
  int w = 0, h = 0;
  auto mine = fresh.GetThumb((dir + "/f7").c_str(), w, h);
  ASSERT_TRUE(mine);
  EXPECT_EQ(mine->Width(), 16);
  // Nothing is stale any more, so a second compaction has nothing to do and returns 0.
  EXPECT_EQ(fresh.Compact(), 0);
  CThumbThread::Stop();
}

TEST(ThumbShare, TwoProgramsMakingOneFolderStoreOneRecordPerFile) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick, "python3");
  const std::string dir = Fresh("share-make");
  const std::string base = dir + "/KXThumb";
  ASSERT_TRUE(MakeImage(dir + "/src.jpg", 640, 480));
  std::vector<std::string> files, reversed;
  for (int i = 0; i < 24; ++i) {
    files.push_back(dir + "/f" + std::to_string(i) + ".jpg");
    // Hard links give 24 separate paths to one picture without running ImageMagick 24 times.
    ASSERT_EQ(::link((dir + "/src.jpg").c_str(), files.back().c_str()), 0);
  }
  // The two programs start at opposite ends and meet in the middle, where both may want the same
  // file at the same time.
  reversed.assign(files.rbegin(), files.rend());
  {
    QProcess peer;
    StartPeer(peer, base, "make", reversed);
    ASSERT_TRUE(peer.waitForStarted(10000));
    CThumbCache cache;
    ASSERT_EQ(cache.Open(base.c_str()), 1);
    for (const auto& f : files) {
      int w = 0, h = 0;
      // No thumbnail was stored beforehand, so this call has to make those the peer has not stored
      // yet.
      ASSERT_TRUE(cache.GetThumb(f.c_str(), w, h));
    }
    CThumbThread::Stop();
    std::string line;
    // Skips the peer's line for each thumbnail it stored, up to its closing line. How many there
    // are depends on how the two programs shared the work.
    do line = ReadLine(peer);
    while (line.rfind("stored", 0) == 0);
    EXPECT_EQ(line, "made 24");
    EXPECT_EQ(cache.Count(), 24u);
    peer.closeWriteChannel();
    ASSERT_TRUE(peer.waitForFinished(60000));
    EXPECT_EQ(peer.exitCode(), 0);

    // A third program on the finished cache makes nothing.
    QProcess third;
    StartPeer(third, base, "make", files);
    ASSERT_TRUE(third.waitForStarted(10000));
    // The closing line counts the files handled, not those stored. That it is the first line, with
    // no "stored" before it, shows that nothing was made again.
    EXPECT_EQ(ReadLine(third), "made 24");
    third.closeWriteChannel();
    ASSERT_TRUE(third.waitForFinished(60000));
  }
  const ThumbFiles tf = ReadThumbFiles(base, dir + "/out");
  ASSERT_TRUE(tf.ok);
  EXPECT_EQ(tf.count, 24u);
  // A file stored twice could still have one index entry; the extra record would show up here.
  EXPECT_EQ(tf.records, 24u);
  for (const auto& e : tf.entries) EXPECT_EQ(Identify(e.jpeg), "160x120") << e.key;
}

TEST(ThumbShare, AProgramKilledAtAnyMomentLosesNoStoredThumbnail) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick, "python3");
  const std::string dir = Fresh("kill");
  const std::string base = dir + "/KXThumb";
  ASSERT_TRUE(MakeImage(dir + "/src.jpg", 400, 300));
  // The fixed seed repeats the chosen counts and delays from run to run, though the moment of the
  // kill still depends on the machine.
  std::mt19937 rng(62);
  std::vector<std::string> files;
  size_t entries = 0;
  uint64_t record = 0;  // every thumbnail is the same picture, so one size
  for (int cycle = 1; cycle <= 20; ++cycle) {
    for (int i = 0; i < 3; ++i) {
      files.push_back(dir + "/f" + std::to_string(files.size()) + ".jpg");
      ASSERT_EQ(::link((dir + "/src.jpg").c_str(), files.back().c_str()), 0);
    }
    QProcess peer;
    // The peer gets the whole list, so it also makes what earlier kills left undone.
    StartPeer(peer, base, "make", files);
    ASSERT_TRUE(peer.waitForStarted(10000));
    // One to four thumbnails. A cycle adds three files, so four are reached only if earlier ones
    // are still missing.
    const unsigned killAfter = rng() % 4 + 1;
    unsigned stored = 0;
    for (std::string line; stored < killAfter;) {
      line = ReadLine(peer);
      if (line.rfind("stored", 0) != 0) break;  // "made": killed while idle
      ++stored;
    }
    ::usleep(rng() % 2000);  // somewhere in the next thumbnail
    // On Unix this is SIGKILL, which gives the peer no chance to flush or clean up.
    peer.kill();
    ASSERT_TRUE(peer.waitForFinished(60000));

    CThumbCache cache;
    ASSERT_EQ(cache.Open(base.c_str()), 1);
    const size_t now = cache.Count();
    // More than the reported number is possible, since a thumbnail may be stored before its line
    // was read here.
    EXPECT_GE(now, entries + stored) << "cycle " << cycle;
    entries = now;
    for (const auto& f : files) {
      // GetThumb can make a missing thumbnail, which would hide an unreadable entry behind a fresh
      // one, so files without an entry are passed over.
      if (!cache.Has(f.c_str())) continue;
      int w = 0, h = 0;
      auto t = cache.GetThumb(f.c_str(), w, h);
      ASSERT_TRUE(t) << f;
      EXPECT_EQ(t->Width(), 160) << "cycle " << cycle << " " << f;
    }
    const std::vector<uint8_t> thd = testenv::ReadBytes(base + ".thd");
    // Bytes 8 to 11 of the first record hold its JPEG length, lowest byte first; the 12 header
    // bytes are added. With 7 entries after cycle 3, the file may then hold at most 10 records.
    if (!record && thd.size() >= 12) record = 12 + (thd[8] | thd[9] << 8 | thd[10] << 16 | uint32_t(thd[11]) << 24);
    // At most one record per kill that no entry points to.
    EXPECT_LE(thd.size(), (entries + cycle) * record) << "cycle " << cycle;
  }
  QProcess last;
  StartPeer(last, base, "make", files);
  ASSERT_TRUE(last.waitForStarted(10000));
  std::string line;
  do line = ReadLine(last);
  while (line.rfind("stored", 0) == 0);
  EXPECT_EQ(line, "made " + std::to_string(files.size()));
  last.closeWriteChannel();
  ASSERT_TRUE(last.waitForFinished(60000));
  {
    CThumbCache cache;
    ASSERT_EQ(cache.Open(base.c_str()), 1);
    EXPECT_EQ(cache.Count(), files.size());
    cache.Compact();  // reclaims the records of the kills
  }
  const ThumbFiles tf = ReadThumbFiles(base, "");
  ASSERT_TRUE(tf.ok);
  EXPECT_EQ(tf.count, files.size());
  // Equal to the entry count only because the compaction above dropped the records without an
  // entry.
  EXPECT_EQ(tf.records, files.size());
}

TEST(ThumbShare, ACompactionThatDiesAtAnyStepLeavesAMatchingPair) {
  if (!HaveOracles()) KALVERO_SKIP(testenv::SkipKind::kTool) << "no python3 or ImageMagick";
  const std::string src = Fresh("switch-src");
  const std::vector<std::string> files = {src + "/a.jpg", src + "/b.jpg", src + "/c.jpg"};
  for (const auto& f : files) ASSERT_TRUE(MakeImage(f, 320, 240));
  for (int step = 1; step <= 3; ++step) {
    const std::string dir = Fresh("switch" + std::to_string(step));
    const std::string base = dir + "/KXThumb";
    // Sets the time back, because the step before left this file at its later date and the entry
    // has to be stored with the earlier one.
    ASSERT_EQ(testenv::RunTool({"touch", "-d", "2010-01-01 00:00:00", files[0]}), 0);
    {
      CThumbCache cache;
      ASSERT_EQ(cache.Open(base.c_str()), 1);
      ASSERT_EQ(StoreAll(cache, files), 3);
      // Puts the three entries into the index first, so a complete old pair exists before the
      // compaction begins.
      ASSERT_EQ(cache.WriteIndex(base.c_str()), 1);
      // Makes the entry of a.jpg stale, which gives the compaction something to remove.
      ASSERT_EQ(testenv::RunTool({"touch", "-d", "2011-01-01 00:00:00", files[0]}), 0);
      cache.m_DieAfterStep = step;
      EXPECT_EQ(cache.Compact(), 0) << step;
    }  // a dead process writes nothing more
    CThumbCache after;
    ASSERT_EQ(after.Open(base.c_str()), 1);
    // Opening the cache has to clear away the working files of the dead compaction.
    EXPECT_FALSE(plat::FileExists(base + ".thx")) << step;
    EXPECT_FALSE(plat::FileExists(base + ".thn")) << step;
    const ThumbFiles tf = ReadThumbFiles(base, dir + "/out");
    ASSERT_TRUE(tf.ok) << step;
    EXPECT_EQ(tf.count, step < 3 ? 3u : 2u) << step;  // the old pair, or the new one
    EXPECT_EQ(tf.records, tf.count) << step;
    for (const auto& e : tf.entries) EXPECT_EQ(Identify(e.jpeg), "160x120") << step << " " << e.key;
    // Starts at 1 because a.jpg is the stale one; the other two have to be found whichever pair
    // survived.
    for (size_t i = 1; i < files.size(); ++i) {
      int w = 0, h = 0;
      auto t = after.GetThumb(files[i].c_str(), w, h);
      ASSERT_TRUE(t);
      EXPECT_EQ(t->Width(), 160) << step << " " << files[i];
    }
    // After steps 1 and 2 the stale entry is still there and is removed now; after step 3 the new
    // pair is already without it.
    EXPECT_EQ(after.Compact(), step < 3 ? 1 : 0) << step;
  }
}

TEST(ThumbShare, AProgramReadsTheJournalAnewAfterTheOtherCompactedAndWroteMoreThanItHadRead) {
  const std::string dir = Fresh("share-refill");
  const std::string base = dir + "/KXThumb";
  for (int i = 0; i < 250; ++i) ASSERT_TRUE(testenv::WriteBytes(dir + "/f" + std::to_string(i), {uint8_t(i)}));
  QProcess peer;
  StartPeer(peer, base, "append", {dir, "0", "50"});
  ASSERT_TRUE(peer.waitForStarted(10000));
  {
    CThumbCache cache;
    ASSERT_EQ(cache.Open(base.c_str()), 1);
    ASSERT_EQ(ReadLine(peer).rfind("ready", 0), 0u);
    ASSERT_TRUE(StoreSmall(cache, dir, 50, 50));
    // Has the peer read up to entry 100 before the compaction; the case under test depends on that
    // position.
    EXPECT_EQ(Tell(peer, "hits " + dir + " 0 100"), "hits 100");  // the other has read 100 entries
    // Compacted (one stale entry goes, the journal is emptied), then more
    // entries than the other program had read before.
    ASSERT_EQ(testenv::RunTool({"touch", "-d", "2001-02-03 04:05:06", dir + "/f0"}), 0);
    ASSERT_EQ(cache.Compact(), 1);
    // The emptied journal now holds 150 entries, more than the 100 the peer had read. It looks
    // merely longer, and a reader going on from its old position would miss the first 100 of them.
    ASSERT_TRUE(StoreSmall(cache, dir, 100, 150));
    // 99 entries kept by the compaction and 150 new ones.
    EXPECT_EQ(cache.Count(), 249u);
    EXPECT_EQ(Tell(peer, "hits " + dir + " 0 250"), "hits 249");
    // Asks for the new entries alone, so a miss among them cannot be confused with the stale f0.
    EXPECT_EQ(Tell(peer, "hits " + dir + " 100 150"), "hits 150");
    CThumbThread::Stop();
    peer.closeWriteChannel();
    ASSERT_TRUE(peer.waitForFinished(60000));
    EXPECT_EQ(peer.exitCode(), 0);
  }
  CThumbCache fresh;
  ASSERT_EQ(fresh.Open(base.c_str()), 1);
  EXPECT_EQ(fresh.Count(), 249u);
  CThumbThread::Stop();
}
