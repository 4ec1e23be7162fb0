#include <gtest/gtest.h>

#include <unistd.h>

#include <QProcess>

#include "editor/browse/ThumbCache.h"
#include "platform/File.h"
#include "tests/editor/browse/ThumbFixtures.h"
#include "tests/support/TestEnv.h"

using namespace thumbtest;

TEST(ThumbShare, TwoProgramsAppendTogetherAndCompactionWaitsForTheOther) {
  const std::string dir = Fresh("share");
  const std::string base = dir + "/KXThumb";
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(testenv::WriteBytes(dir + "/f" + std::to_string(i), {uint8_t(i)}));
  QProcess peer;
  peer.start(KALVERO_THUMB_PEER, {QString::fromStdString(base), QString::fromStdString(dir), "50", "50"});
  ASSERT_TRUE(peer.waitForStarted(10000));
  {
    CThumbCache cache;
    ASSERT_EQ(cache.Open(base.c_str()), 1);
    CDib thumb(16, 12, 24);
    for (int i = 0; i < 50; ++i) {
      const std::string path = dir + "/f" + std::to_string(i);
      ThumbRequest r;
      r.thumb = &thumb;
      r.path = path.c_str();
      r.width = r.height = 16;
      ASSERT_EQ(cache.Append(r), 1);
    }
    ASSERT_TRUE(peer.waitForReadyRead(30000));
    ASSERT_TRUE(peer.readAll().startsWith("ready"));
    ASSERT_EQ(testenv::RunTool({"touch", "-d", "2001-02-03 04:05:06", dir + "/f0"}), 0);
    EXPECT_EQ(cache.Compact(), 0);  // the other program has the cache open
    EXPECT_TRUE(cache.CompactRefused());
    EXPECT_EQ(cache.Count(), 50u);
    peer.closeWriteChannel();
    ASSERT_TRUE(peer.waitForFinished(30000));
    EXPECT_EQ(peer.exitCode(), 0);
  }  // writes the index, merged with the other program's
  CThumbCache fresh;
  ASSERT_EQ(fresh.Open(base.c_str()), 1);
  EXPECT_EQ(fresh.Count(), 100u);
  int w = 0, h = 0;
  auto theirs = fresh.GetThumb((dir + "/f77").c_str(), w, h);
  ASSERT_TRUE(theirs);
  EXPECT_EQ(theirs->Width(), 16);
  EXPECT_EQ(w, 1600);
  EXPECT_EQ(fresh.Compact(), 1);  // alone now
  EXPECT_FALSE(fresh.CompactRefused());
  EXPECT_EQ(fresh.Count(), 99u);
}

TEST(ThumbShare, ACompactionThatDiesAtAnyStepLeavesAMatchingPair) {
  if (!HaveOracles()) KALVERO_SKIP(testenv::SkipKind::kTool) << "no python3 or ImageMagick";
  const std::string src = Fresh("switch-src");
  const std::vector<std::string> files = {src + "/a.jpg", src + "/b.jpg", src + "/c.jpg"};
  for (const auto& f : files) ASSERT_TRUE(MakeImage(f, 320, 240));
  for (int step = 1; step <= 3; ++step) {
    const std::string dir = Fresh("switch" + std::to_string(step));
    const std::string base = dir + "/KXThumb";
    ASSERT_EQ(testenv::RunTool({"touch", "-d", "2010-01-01 00:00:00", files[0]}), 0);
    {
      CThumbCache cache;
      ASSERT_EQ(cache.Open(base.c_str()), 1);
      ASSERT_EQ(StoreAll(cache, files), 3);
      ASSERT_EQ(cache.WriteIndex(base.c_str()), 1);
      ASSERT_EQ(testenv::RunTool({"touch", "-d", "2011-01-01 00:00:00", files[0]}), 0);
      cache.m_DieAfterStep = step;
      EXPECT_EQ(cache.Compact(), 0) << step;
    }  // a dead process writes nothing more
    CThumbCache after;
    ASSERT_EQ(after.Open(base.c_str()), 1);
    EXPECT_FALSE(plat::FileExists(base + ".thx")) << step;
    EXPECT_FALSE(plat::FileExists(base + ".thn")) << step;
    const ThumbFiles tf = ReadThumbFiles(base, dir + "/out");
    ASSERT_TRUE(tf.ok) << step;
    EXPECT_EQ(tf.count, step < 3 ? 3u : 2u) << step;  // the old pair, or the new one
    EXPECT_EQ(tf.records, tf.count) << step;
    for (const auto& e : tf.entries) EXPECT_EQ(Identify(e.jpeg), "160x120") << step << " " << e.key;
    for (size_t i = 1; i < files.size(); ++i) {
      int w = 0, h = 0;
      auto t = after.GetThumb(files[i].c_str(), w, h);
      ASSERT_TRUE(t);
      EXPECT_EQ(t->Width(), 160) << step << " " << files[i];
    }
    EXPECT_EQ(after.Compact(), step < 3 ? 1 : 0) << step;
  }
}
