/*
 * Runs the thumbnail cache and its journal on real files in fresh folders and then checks both the
 * answers and the bytes on disk. A key made of volume, file date and path leads through the index
 * (.thi) to the offset of a record in .thd, while stores and drops also pass through the journal
 * (.thj), which other open caches read. With most set-ups here a miss gives a placeholder at once
 * and leaves the real thumbnail to the worker, so tests call Drain or CThumbThread::Stop before
 * they count. Destroying a cache writes the index, hence the inner scopes before files are read
 * back.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "editor/browse/KeepFileDate.h"
#include "editor/browse/ThumbCache.h"
#include "editor/browse/ThumbJournal.h"
#include "editor/browse/ThumbThread.h"
#include "editor/shell/WindowBroadcast.h"
#include "platform/File.h"
#include "tests/editor/browse/ThumbFixtures.h"
#include "tests/support/TestEnv.h"

using namespace thumbtest;

namespace {

// Counts "KX_NEWTHUMBS" events.
class Listener : public QObject {
 public:
  int count = 0;
  bool event(QEvent* e) override {
    // Other events must still reach QObject::event, which does Qt's own work such as deferred
    // deletes and timers.
    if (e->type() == WindowBroadcast::RegisterMessage(WindowBroadcast::kNewThumbs)) {
      ++count;
      return true;
    }
    return QObject::event(e);
  }
};

// Lets the worker finish what is queued and delivers its events.
void Drain() {
  // Stop comes first so that the worker has sent its last event before the events are delivered;
  // the other way round, late ones would stay in the queue and counts would come out too low.
  // Stopping isn't final: a later GetThumb can queue work again, and some tests drain twice.
  CThumbThread::Stop();
  QCoreApplication::processEvents();
}

}  // namespace

TEST(ThumbCache, KeysNeedAnAbsoluteReadableFileAndGiveBackTheirPath) {
  const std::string dir = Fresh("keys");
  const std::string file = dir + "/a b.jpg";
  // One byte is enough: a key depends on the file's date and path, not on a picture that can be
  // decoded.
  ASSERT_TRUE(testenv::WriteBytes(file, {1}));
  ASSERT_EQ(testenv::RunTool({"touch", "-d", "2007-08-09 10:11:12", file}), 0);
  std::string key, volume, path;
  ASSERT_TRUE(CThumbCache::MakeKey(file.c_str(), key));
  ASSERT_TRUE(CThumbCache::GetVolumeName(file.c_str(), volume));
  // The path part of a key starts at its first slash, so a slash in the volume name would make
  // PathFromKey cut in the wrong place.
  EXPECT_EQ(volume.find('/'), std::string::npos);
  EXPECT_EQ(key, volume + "20070809101112" + file);
  ASSERT_TRUE(CThumbCache::PathFromKey(key, path));
  EXPECT_EQ(path, file);

  EXPECT_FALSE(CThumbCache::MakeKey("relative/a.jpg", key));
  EXPECT_FALSE(CThumbCache::MakeKey((dir + "/missing.jpg").c_str(), key));
  EXPECT_FALSE(CThumbCache::MakeKey(dir.c_str(), key));  // a folder
  // The two accepted keys have fourteen digits right before the first slash, with or without a
  // volume name ahead of them. 2007080910111 has only thirteen, and in the abc key the fourteenth
  // character is an x.
  const struct {
    const char* key;
    bool ok;
  } keys[] = {{"20070809101112/x/y.jpg", true}, {"label_20070809101112/y", true},  {"2007080910111/x", false},
              {"abc2007080910111x/x", false},  {"C:\\pictures\\x.jpg", false}, {"", false}};
  for (const auto& k : keys) EXPECT_EQ(CThumbCache::PathFromKey(k.key, path) != 0, k.ok) << k.key;
}

TEST(ThumbCache, BasePathIsTheSettingElseTheDataFolder) {
  RecordingSettings store;
  EXPECT_EQ(CThumbCache::BasePath(store, "/data/ThumbNails"), "/data/ThumbNails/KXThumb");
  // The setting ends in a slash and the default folder doesn't; both must give exactly one slash
  // before KXThumb.
  store.WriteString("Options", "ThumbNails", "/media/thumbs/");
  EXPECT_EQ(CThumbCache::BasePath(store, "/data/ThumbNails"), "/media/thumbs/KXThumb");

  // A first start: the folder is made, the cache starts empty.
  const std::string base = Fresh("first") + "/ThumbNails/KXThumb";
  CThumbCache cache;
  EXPECT_EQ(cache.Open(base.c_str()), 1);
  EXPECT_EQ(cache.Count(), 0u);
  EXPECT_TRUE(plat::FileExists(base + ".lck"));
  // A folder that can't be made: not open.
  CThumbCache none;
  // Not even root can make a folder under /proc, so this fails whatever rights the test runs with.
  EXPECT_EQ(none.Open("/proc/no/KXThumb"), 0);
}

TEST(ThumbCache, FilesAfterThreeThumbnailsParseAndHoldTheJpegs) {
  if (!HaveOracles()) KALVERO_SKIP(testenv::SkipKind::kTool) << "no python3 or ImageMagick";
  const std::string dir = Fresh("three");
  const std::string files[] = {dir + "/land.jpg", dir + "/port.jpg", dir + "/small.png"};
  ASSERT_TRUE(MakeImage(files[0], 1600, 1200));
  ASSERT_TRUE(MakeImage(files[1], 900, 1200));
  ASSERT_TRUE(MakeImage(files[2], 100, 80));
  const std::string base = dir + "/KXThumb";
  WindowBroadcast broadcast;
  Listener listener;
  broadcast.Add(&listener);
  {
    CThumbCache cache(CThumbCache::Config::Kalvero(75, 0, &broadcast));
    ASSERT_EQ(cache.Open(base.c_str()), 1);
    for (const auto& f : files) {
      int w = 0, h = 0;
      auto shown = cache.GetThumb(f.c_str(), w, h);  // placeholder
      ASSERT_TRUE(shown);
      EXPECT_EQ(shown->Width(), 40);
      EXPECT_EQ(shown->Bits(), 24);
    }
    Drain();
    // Three files may be finished in one go or in several, depending on timing, so only the lower
    // bound is fixed.
    EXPECT_GE(listener.count, 1);
    int w = 0, h = 0;
    auto hit = cache.GetThumb(files[1].c_str(), w, h);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Width(), 120);
    EXPECT_EQ(hit->Lines(), 160);
    // The sizes handed back are those of the picture itself, not of the 120 by 160 thumbnail.
    EXPECT_EQ(w, 900);
    EXPECT_EQ(h, 1200);
  }  // writes the index
  const ThumbFiles tf = ReadThumbFiles(base, dir + "/out");
  ASSERT_TRUE(tf.ok);
  EXPECT_EQ(tf.count, 3u);
  EXPECT_EQ(tf.boxW, 160u);
  EXPECT_EQ(tf.boxH, 120u);
  EXPECT_EQ(tf.records, 3u);
  ASSERT_EQ(tf.entries.size(), 3u);
  for (const auto& e : tf.entries) {
    // The length counts five bytes beyond the key, the same sum as for a journal entry: a 500-byte
    // key gives 505.
    EXPECT_EQ(e.length, e.key.size() + 5) << e.key;
    std::string path;
    ASSERT_TRUE(CThumbCache::PathFromKey(e.key, path));
    const std::string size = Identify(e.jpeg);
    // Thumbnails fit a box of 160 by 120 that is turned for upright pictures: 1600x1200 shrinks by
    // 10 to 160x120, 900x1200 by 7.5 to 120x160. 100x80 fits already and isn't enlarged.
    const char* expected = path == files[0] ? "160x120" : path == files[1] ? "120x160" : "100x80";
    EXPECT_EQ(size, expected) << path;
    if (path == files[0]) {
      EXPECT_EQ(e.width, 1600u);
      EXPECT_EQ(e.height, 1200u);
    }
  }
}

TEST(ThumbCache, TwentyRequestsOneNotificationAndTwoMissesOneRecord) {
  if (!HaveOracles()) KALVERO_SKIP(testenv::SkipKind::kTool) << "no ImageMagick";
  const std::string dir = Fresh("twenty");
  ASSERT_TRUE(MakeImage(dir + "/big.jpg", 4000, 3000));
  WindowBroadcast broadcast;
  Listener listener;
  broadcast.Add(&listener);
  // Declared after broadcast, so destroyed before it: the pointer in the configuration stays valid
  // for as long as the cache lives.
  CThumbCache cache(CThumbCache::Config::Kalvero(75, 0, &broadcast));
  ASSERT_EQ(cache.Open((dir + "/KXThumb").c_str()), 1);
  for (int i = 0; i < 20; ++i) {
    const std::string link = dir + "/l" + std::to_string(i) + ".jpg";
    // Hard links share content and date, so these keys differ in the path alone and must still
    // give twenty entries.
    ASSERT_EQ(::link((dir + "/big.jpg").c_str(), link.c_str()), 0);
    int w, h;
    ASSERT_TRUE(cache.GetThumb(link.c_str(), w, h));
  }
  Drain();
  // Exactly one: an event for each finished thumbnail would make this 20.
  EXPECT_EQ(listener.count, 1);
  EXPECT_EQ(cache.Count(), 20u);

  const std::string one = dir + "/big.jpg";
  int w, h;
  cache.GetThumb(one.c_str(), w, h);
  // The second call may come before or after the worker is done with the first. Either way one
  // record is added, 21 and not 22, and the record count from the files below shows that no orphan
  // was left in .thd.
  cache.GetThumb(one.c_str(), w, h);
  Drain();
  EXPECT_EQ(cache.Count(), 21u);
  ASSERT_EQ(cache.WriteIndex((dir + "/KXThumb").c_str()), 1);
  const ThumbFiles tf = ReadThumbFiles(dir + "/KXThumb", "");
  EXPECT_EQ(tf.records, 21u);
  auto hit = cache.GetThumb(one.c_str(), w, h);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->Width(), 160);
  EXPECT_EQ(w, 4000);
}

TEST(ThumbCache, ChangedFilesGetNewKeysAndCompactDropsOnlyThem) {
  if (!HaveOracles()) KALVERO_SKIP(testenv::SkipKind::kTool) << "no python3 or ImageMagick";
  const std::string dir = Fresh("compact");
  const std::string card = dir + "/card";
  ASSERT_EQ(::mkdir(card.c_str(), 0755), 0);
  // d.jpg lies in a folder of its own that is renamed away before compaction. Its thumbnail must
  // survive that, since a card can come back; only the old record of b.jpg, whose date has
  // changed, may go.
  const std::string files[] = {dir + "/a.jpg", dir + "/b.jpg", dir + "/c.png", card + "/d.jpg"};
  for (const auto& f : files) ASSERT_TRUE(MakeImage(f, 200, 150));
  const std::string base = dir + "/KXThumb";
  {
    CThumbCache cache;
    ASSERT_EQ(cache.Open(base.c_str()), 1);
    ASSERT_EQ(StoreAll(cache, {files[0], files[1], files[2], files[3]}), 4);
    // The card goes away; one file is saved again.
    ASSERT_EQ(::rename(card.c_str(), (dir + "/gone").c_str()), 0);
    ASSERT_EQ(testenv::RunTool({"touch", "-d", "2001-02-03 04:05:06", files[1]}), 0);
    int w, h;
    auto miss = cache.GetThumb(files[1].c_str(), w, h);
    ASSERT_TRUE(miss);
    EXPECT_EQ(miss->Width(), 40);  // a new key: the placeholder
    CThumbThread::Stop();
    // Four stored plus one for b.jpg under its new date. Stop has waited for the worker, so the
    // fifth is certain to be in.
    EXPECT_EQ(cache.Count(), 5u);   // the old record stays until compaction
    EXPECT_EQ(cache.Compact(), 1);
    EXPECT_EQ(cache.Count(), 4u);
    for (const auto& f : {files[0], files[1], files[2]}) {
      auto t = cache.GetThumb(f.c_str(), w, h);
      ASSERT_TRUE(t) << f;
      EXPECT_EQ(t->Width(), 160) << f;
    }
    // Nothing stale: no file is touched.
    struct stat before[2], after[2];
    ASSERT_EQ(::stat((base + ".thd").c_str(), &before[0]), 0);
    ASSERT_EQ(::stat((base + ".thi").c_str(), &before[1]), 0);
    ::usleep(20000);
    EXPECT_EQ(cache.Compact(), 0);
    ASSERT_EQ(::stat((base + ".thd").c_str(), &after[0]), 0);
    ASSERT_EQ(::stat((base + ".thi").c_str(), &after[1]), 0);
    // A rewrite in place would show in the modification time, a new file renamed over the old one
    // in the inode number. The short sleep before Compact gives the clock time to move on, so that
    // a rewrite can't land on the same time stamp.
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(before[i].st_mtim.tv_nsec, after[i].st_mtim.tv_nsec);
      EXPECT_EQ(before[i].st_ino, after[i].st_ino);
    }
  }
  const ThumbFiles tf = ReadThumbFiles(base, dir + "/out");
  ASSERT_TRUE(tf.ok);
  EXPECT_EQ(tf.count, 4u);
  EXPECT_EQ(tf.records, 4u);  // only live records
  bool cardKept = false;
  for (const auto& e : tf.entries) {
    EXPECT_EQ(Identify(e.jpeg), "160x120") << e.key;
    cardKept |= e.key.find("/card/d.jpg") != std::string::npos;
  }
  EXPECT_TRUE(cardKept);
}

TEST(ThumbCache, HostileIndexAndRecordsGiveNoThumbnail) {
  const std::string dir = Fresh("hostile");
  const std::string files[] = {dir + "/a.jpg", dir + "/b.jpg", dir + "/c.jpg", dir + "/d.jpg"};
  std::string keys[4];
  for (int i = 0; i < 4; ++i) {
    // These bytes are no picture, so no new thumbnail can be made from them and the count can
    // really fall to zero below.
    ASSERT_TRUE(testenv::WriteBytes(files[i], {1, 2, 3}));
    ASSERT_TRUE(CThumbCache::MakeKey(files[i].c_str(), keys[i]));
  }
  const std::string base = dir + "/KXThumb";
  // Records: a plain small one at 0, one whose n is huge at 12 + 3.
  std::vector<uint8_t> thd;
  PutRecord(thd, 1, 1, {0xFF, 0xD8, 0xFF});
  const size_t huge = thd.size();
  PutRecord(thd, 1, 1, {});
  // The record's length field is the four bytes at 8 to 11, lowest first, so this writes
  // 0x7FFFFFFF: a reader that trusted it would ask for 2 GiB from a file of 27 bytes.
  thd[huge + 8] = 0xFF, thd[huge + 9] = 0xFF, thd[huge + 10] = 0xFF, thd[huge + 11] = 0x7F;
  ASSERT_TRUE(testenv::WriteBytes(base + ".thd", thd));
  const struct {
    std::vector<std::pair<std::string, uint32_t>> entries;
    uint32_t badLength;  // written after the entries, 0 = none
    // Offsets aren't checked on loading, so the first case loads 4 entries and finds the damage
    // only in GetThumb: a JPEG cut off after three bytes, the huge length, an offset near 4 GiB
    // and one exactly at the file's end. Lengths 4 and 525 lie just outside the range of 5 to 524;
    // reading ends there and keeps the one entry before.
    size_t loaded;
  } cases[] = {
      {{{keys[0], 0}, {keys[1], uint32_t(huge)}, {keys[2], 0xFFFFFFF0u}, {keys[3], uint32_t(thd.size())}}, 0, 4},
      {{{keys[0], 0}}, 4, 1},
      {{{keys[0], 0}}, 525, 1},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> thi;
    PutIndex(thi, c.entries, c.badLength, c.badLength ? 1 : 0);
    ASSERT_TRUE(testenv::WriteBytes(base + ".thi", thi));
    ::unlink((base + ".thj").c_str());  // the drops of the case before
    CThumbCache cache(CThumbCache::Config::Kvshow(nullptr));
    ASSERT_EQ(cache.Open(base.c_str()), 1);
    EXPECT_EQ(cache.Count(), c.loaded);
    for (size_t i = 0; i < c.entries.size(); ++i) {
      int w = -1, h = -1;
      auto t = cache.GetThumb(files[i].c_str(), w, h);
      // This configuration may answer with no object or with one that has no bitmap; both count as
      // no thumbnail.
      EXPECT_TRUE(!t || !t->m_hBitmap) << i;
    }
    EXPECT_EQ(cache.Count(), 0u) << "damaged entries are dropped";
    CThumbThread::Stop();
  }
  // A truncated index.
  ::unlink((base + ".thj").c_str());
  std::vector<uint8_t> thi;
  PutIndex(thi, {{keys[0], 0}, {keys[1], 0}}, 0, 0);
  // Cuts into the second entry, so only the first can be loaded.
  thi.resize(thi.size() - 3);
  ASSERT_TRUE(testenv::WriteBytes(base + ".thi", thi));
  CThumbCache cache(CThumbCache::Config::Kvshow(nullptr));
  ASSERT_EQ(cache.Open(base.c_str()), 1);
  EXPECT_EQ(cache.Count(), 1u);
  CThumbThread::Stop();
}

TEST(ThumbCache, AppendRefusesRecordsPast4GiB) {
  const std::string dir = Fresh("big");
  const std::string file = dir + "/a.jpg";
  ASSERT_TRUE(testenv::WriteBytes(file, {1}));
  const std::string base = dir + "/KXThumb";
  {
    std::ofstream thd(base + ".thd", std::ios::binary);
  }
  // This leaves 0x100000000 - 0xFFFFFF00 = 256 bytes below 4 GiB, less than the record takes.
  // Offsets are stored in 32 bits, so a record past that limit couldn't be found again.
  ASSERT_EQ(::truncate((base + ".thd").c_str(), off_t(0xFFFFFF00ull)), 0);  // sparse
  CThumbCache cache;
  ASSERT_EQ(cache.Open(base.c_str()), 1);
  CDib thumb(16, 16, 24);
  ThumbRequest r;
  // The request only points to the bitmap and the path text, so both must outlive the calls to
  // Append.
  r.thumb = &thumb;
  r.path = file.c_str();
  r.width = r.height = 16;
  EXPECT_EQ(cache.Append(r), 0);
  EXPECT_EQ(cache.Count(), 0u);
  ASSERT_EQ(::truncate((base + ".thd").c_str(), 0), 0);
  // The same open cache accepts the same request once the file is short: Append goes by the file's
  // present size, and an earlier refusal leaves nothing behind.
  EXPECT_EQ(cache.Append(r), 1);
  EXPECT_EQ(cache.Count(), 1u);
}

namespace {

// The blue, green and red of a thumbnail's centre pixel as 0x00BBGGRR.
uint32_t CentreColour(const CDib& t) {
  // A positive Height() means rows stored bottom-up, so the row is counted from the other end:
  // with 120 lines y is 60 and the row 59. The code takes three bytes a pixel, so the bitmap must
  // have 24 bits.
  const int y = t.Lines() / 2, row = t.Height() > 0 ? t.Lines() - 1 - y : y;
  const uint8_t* p = const_cast<CDib&>(t).Adr() + row * const_cast<CDib&>(t).BPL() + (t.Width() / 2) * 3;
  return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

bool Near(uint32_t a, uint32_t b) {
  // Channels are compared one by one, with room for JPEG loss. As whole numbers, a blue that is
  // off by 1 would already differ by 65536.
  for (int s = 0; s < 24; s += 8)
    if (std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) > 24) return false;
  return true;
}

}  // namespace

TEST(ThumbCache, AThumbnailRemovedAfterAKeptDateStaysGoneAfterARestart) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick);
  const std::string dir = Fresh("keptdate");
  const std::string file = dir + "/a.jpg", base = dir + "/KXThumb";
  ASSERT_EQ(testenv::RunTool({"convert-im6.q16", "-size", "320x240", "xc:red", file}), 0);
  {
    CThumbCache cache;
    ASSERT_EQ(cache.Open(base.c_str()), 1);
    ASSERT_EQ(StoreAll(cache, {file}), 1);
    // Puts the red thumbnail into the index on disk, so that its later removal has to reach the
    // disk as well.
    ASSERT_EQ(cache.WriteIndex(base.c_str()), 1);
    // Saved again as blue, with the old date kept: the key stays the same.
    CKeepFileDate keep(file.c_str(), 1, &cache);
    // The keeper must exist before this save, which replaces the date it is to bring back.
    ASSERT_EQ(testenv::RunTool({"convert-im6.q16", "-size", "320x240", "xc:blue", file}), 0);
    // With the old date back, the key can't tell blue from red. Restore therefore has to drop the
    // entry from the cache it was given, or the next lookup would find the red record.
    ASSERT_TRUE(keep.Restore(file.c_str()));
    ASSERT_EQ(cache.WriteIndex(base.c_str()), 1);
  }
  CThumbCache after;
  ASSERT_EQ(after.Open(base.c_str()), 1);
  int w = 0, h = 0;
  auto shown = after.GetThumb(file.c_str(), w, h);
  ASSERT_TRUE(shown);
  EXPECT_FALSE(Near(CentreColour(*shown), 0x0000FF)) << "the red thumbnail came back";
  Drain();
  auto made = after.GetThumb(file.c_str(), w, h);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->Width(), 160);
  EXPECT_TRUE(Near(CentreColour(*made), 0xFF0000)) << std::hex << CentreColour(*made);
}

TEST(ThumbCache, ADamagedRecordIsMadeAgain) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick, "python3");
  const std::string dir = Fresh("damaged");
  const std::string base = dir + "/KXThumb";
  const std::vector<std::string> files = {dir + "/a.jpg", dir + "/b.jpg", dir + "/c.jpg"};
  for (const auto& f : files) ASSERT_TRUE(MakeImage(f, 320, 240));
  {
    CThumbCache cache;
    ASSERT_EQ(cache.Open(base.c_str()), 1);
    ASSERT_EQ(StoreAll(cache, files), 3);
  }
  const ThumbFiles tf = ReadThumbFiles(base, "");
  ASSERT_EQ(tf.entries.size(), 3u);
  std::vector<uint8_t> thd = testenv::ReadBytes(base + ".thd");
  uint32_t last = 0;
  for (const auto& e : tf.entries) {
    std::string path;
    ASSERT_TRUE(CThumbCache::PathFromKey(e.key, path));
    const size_t at = e.offset;
    // The 12-byte header and the first two JPEG bytes stay, so the record's length is still right
    // and only decoding can reveal the damage.
    if (path == files[0]) std::fill(thd.begin() + at + 14, thd.begin() + at + 12 + e.n, 0);  // JPEG data lost
    // Byte 11 is the top byte of the length, so the record now claims at least 0x7F000000 bytes.
    if (path == files[1]) thd[at + 11] = 0x7F;                                             // length past the end
    last = std::max(last, e.offset);
  }
  // Keeps the 12-byte header and 8 bytes of JPEG data of the record that lies last in the file.
  thd.resize(last + 20);  // the last record cut short
  ASSERT_TRUE(testenv::WriteBytes(base + ".thd", thd));

  CThumbCache cache;
  ASSERT_EQ(cache.Open(base.c_str()), 1);
  for (const auto& f : files) {
    int w = 0, h = 0;
    auto shown = cache.GetThumb(f.c_str(), w, h);
    ASSERT_TRUE(shown) << f;
    // A width of 40 shows that the damage was noticed; after Drain the same call must give the
    // remade 160.
    EXPECT_EQ(shown->Width(), 40) << f;  // the placeholder, the file queued
  }
  Drain();
  for (const auto& f : files) {
    int w = 0, h = 0;
    auto made = cache.GetThumb(f.c_str(), w, h);
    ASSERT_TRUE(made) << f;
    EXPECT_EQ(made->Width(), 160) << f;
    EXPECT_EQ(w, 320) << f;
  }
}

namespace {

// The start of an entry with a 500-byte key whose writer died after 400
// bytes: longer than any entry written after it.
std::vector<uint8_t> LongTornEntry() {
  std::vector<uint8_t> tail = {0xF9, 0x01, 0, 0};  // 505: the key, its zero byte, the offset
  // If the next writer only wrote over the start of this tail, its shorter entry would leave a
  // rest of these letters behind it. The tail has to be cut off, not just overwritten.
  tail.insert(tail.end(), 400, uint8_t('k'));
  return tail;
}

}  // namespace

TEST(ThumbJournal, AReaderTakesAJournalThatAnotherProgramEmptiedFromItsStart) {
  const std::string dir = Fresh("journal-emptied");
  const std::string path = dir + "/KXThumb.thj";
  CThumbJournal writer, reader;
  ASSERT_TRUE(writer.Open(path));
  ASSERT_TRUE(reader.Open(path));
  std::vector<std::pair<std::string, uint32_t>> seen;
  const auto note = [&](std::string&& key, uint32_t offset) { seen.emplace_back(std::move(key), offset); };
  // Each key has 27 characters and takes 27 + 9 = 36 bytes as an entry, so the reader ends up 108
  // bytes further on.
  for (uint32_t i = 0; i < 3; ++i) ASSERT_TRUE(writer.Append("/long/folder/name/picture-" + std::to_string(i), i));
  reader.ReadNew(note);
  ASSERT_EQ(seen.size(), 3u);
  // Emptied and begun anew, shorter than what the reader had read.
  ASSERT_TRUE(writer.Clear());
  // This entry takes 2 + 9 = 11 bytes, far short of the reader's old place. A reader that went on
  // from there would miss it, so it has to notice the shorter file and start over.
  ASSERT_TRUE(writer.Append("/b", 77));
  seen.clear();
  reader.ReadNew(note);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], (std::pair<std::string, uint32_t>{"/b", 77}));
  // And from there on only what is new.
  ASSERT_TRUE(writer.Append("/c", CThumbJournal::kDropped));
  seen.clear();
  reader.ReadNew(note);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].first, "/c");
}

TEST(ThumbCache, ATornJournalTailIsIgnoredAndCutOffByTheNextWriter) {
  const std::string dir = Fresh("torn");
  const std::string base = dir + "/KXThumb";
  CThumbCache writer;  // holds the cache, so no one folds the journal
  ASSERT_EQ(writer.Open(base.c_str()), 1);
  CDib thumb(16, 12, 24);
  auto store = [&](const std::string& path) {
    ThumbRequest r;
    r.thumb = &thumb;
    r.path = path.c_str();
    r.width = r.height = 16;
    return writer.Append(r);
  };
  // An entry is a four-byte length, the key, a zero byte and a four-byte offset. 40 promises more
  // bytes than follow, and 0x022D is 557. The two tails of length 9 are complete (4 + 1 + 4) and
  // wrong only in their content: one has an e where the zero byte belongs, the other a zero within
  // the key.
  const struct {
    const char* what;
    std::vector<uint8_t> tail;
  } tails[] = {
      {"a length cut short", {40, 0}},
      {"an entry cut short", {40, 0, 0, 0, 'a', 'b', 'c'}},
      {"a length below 5", {3, 0, 0, 0, 0, 0, 0, 0}},
      {"a length above 524", {0x2D, 0x02, 0, 0, 'x', 'y'}},
      {"a key without its zero byte", {9, 0, 0, 0, 'a', 'b', 'c', 'd', 'e', 1, 2, 3, 4}},
      {"a key with a zero byte inside", {9, 0, 0, 0, '/', 'a', 0, 'b', 0, 1, 2, 3, 4}},
      {"a long entry cut short, longer than the next", LongTornEntry()},
  };
  size_t files = 0;
  for (const auto& t : tails) {
    const std::string file = dir + "/f" + std::to_string(files);
    ASSERT_TRUE(testenv::WriteBytes(file, {1}));
    // A sound entry goes in ahead of the torn tail, so a reader that gave up on the whole journal
    // would fail the count too.
    ASSERT_EQ(store(file), 1) << t.what;
    ++files;
    const std::vector<uint8_t> whole = testenv::ReadBytes(base + ".thj");
    std::vector<uint8_t> torn = whole;
    torn.insert(torn.end(), t.tail.begin(), t.tail.end());
    ASSERT_TRUE(testenv::WriteBytes(base + ".thj", torn));
    CThumbCache reader;
    ASSERT_EQ(reader.Open(base.c_str()), 1);
    EXPECT_EQ(reader.Count(), files) << t.what;
    // The next entry goes where the torn one began.
    const std::string next = dir + "/g" + std::to_string(files);
    ASSERT_TRUE(testenv::WriteBytes(next, {2}));
    ASSERT_EQ(store(next), 1) << t.what;
    ++files;
    // The reader was opened before this entry was written, so it must pick up new journal entries
    // without being opened again. Each round adds two files: 1 and 2 in the first, 3 and 4 in the
    // second.
    EXPECT_EQ(reader.Count(), files) << t.what;
    int w = 0, h = 0;
    auto seen = reader.GetThumb(next.c_str(), w, h);
    ASSERT_TRUE(seen) << t.what;
    // 16 is the stored bitmap's width, while a placeholder would be 40 wide: the reader really
    // found the record.
    EXPECT_EQ(seen->Width(), 16) << t.what;
    std::string key;
    ASSERT_TRUE(CThumbCache::MakeKey(next.c_str(), key));
    // Beyond the sound part there is just the new entry: 4 bytes of length, the key, its zero byte
    // and 4 of offset. One byte left of the torn tail would make the file longer.
    EXPECT_EQ(testenv::ReadBytes(base + ".thj").size(), whole.size() + key.size() + 9) << t.what;
  }
  CThumbThread::Stop();
}
