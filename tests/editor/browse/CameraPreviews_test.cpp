// The previews of a camera's pictures: the rows in view come first, also
// after a scroll, whatever was fetched for the other rows before; Stop ends
// the decode in hand, so the processor is free for what the user does next.
#include "editor/browse/CameraPreviews.h"

#include <gtest/gtest.h>

#include <time.h>

#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "editor/browse/CardReader.h"
#include "editor/browse/ImageBytes.h"
#include "editor/browse/MountList.h"
#include "imagelib/core/Dib.h"
#include "imagelib/ops/RowParallel.h"
#include "tests/editor/browse/AviProbe.h"
#include "tests/editor/browse/CameraFakes.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

// Every row is one small JPEG, fetched whole.
class PictureFetcher : public CCameraPreviews::Fetcher {
 public:
  PictureFetcher(size_t rows, std::vector<uint8_t> jpeg) : rows_(rows), jpeg_(std::move(jpeg)) {}
  size_t Rows() const override { return rows_; }
  bool Begin(const std::atomic<bool>&) override { return true; }
  bool NeedsWhole(int, int, uint64_t, std::unique_ptr<CDib>& image, std::vector<uint8_t>& bytes,
                  std::string& name) override {
    image.reset();
    bytes = jpeg_;
    name = "P.JPG";
    return true;
  }

 private:
  size_t rows_;
  std::vector<uint8_t> jpeg_;
};

}  // namespace

// On a busy machine the decoders below the window's priority hardly run
// (here: the rows not in view wait at a gate until the end). The rows in
// view come all the same, the first ones and those after a jump to the end,
// though pictures of other rows were fetched and waiting before the jump:
// a camera's and a memory card's alike.
TEST(CameraPreviews, TheRowsInViewComeFirstThoughTheOthersWait) {
  const std::string path = testenv::TempPath("previews-one.jpg");
  ASSERT_TRUE(avitest::CellPicture(320, 240, 16, 16).SaveFile(path.c_str(), 0, 90));
  constexpr int kRows = 60;
  // A card of kRows such pictures (none with an EXIF thumbnail).
  const std::string card = testenv::TempFolder("previews-card");
  fs::create_directories(card + "/DCIM/100");
  for (int i = 0; i < kRows; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "P%04d.JPG", i);
    fs::copy_file(path, card + "/DCIM/100/" + name, fs::copy_options::overwrite_existing);
  }
  struct OneCard : CMountList {
    std::string at;
    std::vector<CMount> Mounts() const override { return {CMount{at, "/dev/sdz1", true, "vfat"}}; }
  } mounts;
  mounts.at = card;
  CCameraEnv env;
  env.thumbWidth = 40;
  CCardReader reader(env, mounts, [](int) {});
  camerafake::Tree tree;
  ASSERT_TRUE(reader.Open(tree));
  ASSERT_EQ(reader.Files().size(), size_t(kRows));
  std::vector<int> all(kRows);
  for (int i = 0; i < kRows; ++i) all[size_t(i)] = i;
  for (const bool fromCard : {false, true}) {
    SCOPED_TRACE(fromCard ? "card" : "camera");
    const std::set<int> top{0, 1, 2, 3}, end{56, 57, 58, 59};
    // Before the previews, which the decoders' calls into these outlive.
    std::mutex lock;
    std::condition_variable changed;
    bool open = false;
    std::unique_ptr<CCameraPreviews> made =
        fromCard ? reader.MakePreviews(all)
                 : std::make_unique<CCameraPreviews>(std::make_unique<PictureFetcher>(kRows, testenv::ReadBytes(path)),
                                                     40, 1 << 20);
    ASSERT_TRUE(made);
    CCameraPreviews& previews = *made;
    std::atomic<int> decodes{0};  // in the decoders' lanes
    previews.beforeDecode = [&](int row) {
      ++decodes;
      if (top.count(row) || end.count(row)) return;
      std::unique_lock<std::mutex> l(lock);
      changed.wait(l, [&] { return open; });
    };
    // The gate opens at the end, also when an assertion ends the test early.
    struct Opener {
      std::mutex& lock;
      std::condition_variable& changed;
      bool& open;
      ~Opener() {
        {
          std::lock_guard<std::mutex> l(lock);
          open = true;
        }
        changed.notify_all();
      }
    };
    std::map<int, int> came;  // row -> results
    bool sized = true;
    const auto waitFor = [&](const std::function<bool()>& done) {
      std::unique_lock<std::mutex> l(lock);
      return changed.wait_for(l, std::chrono::milliseconds(testenv::kHangMs), [&] {
        for (CCameraPreviews::Result& r : previews.Take()) {
          ++came[r.row];
          sized = sized && r.image && r.image->Width() <= 40 && r.image->Lines() <= 40;
        }
        return done();
      });
    };
    const Opener opener{lock, changed, open};
    previews.Prefer({0, 1, 2, 3});
    previews.Start([&] {
      std::lock_guard<std::mutex> l(lock);
      changed.notify_all();
    });
    const auto cameAll = [&](const std::set<int>& rows) {
      for (int r : rows)
        if (!came.count(r)) return false;
      return true;
    };
    ASSERT_TRUE(waitFor([&] { return cameAll(top); })) << "the first rows in view";
    // End: the last rows are in view.
    previews.Prefer({56, 57, 58, 59});
    ASSERT_TRUE(waitFor([&] { return cameAll(end); })) << "the rows in view after End";
    {
      std::lock_guard<std::mutex> l(lock);
      EXPECT_EQ(came.size(), top.size() + end.size()) << "only rows in view came while the others waited";
      open = true;
    }
    changed.notify_all();
    ASSERT_TRUE(waitFor([&] { return came.size() == size_t(kRows); })) << "every row comes in the end";
    for (const auto& [row, n] : came) EXPECT_EQ(n, 1) << row;
    EXPECT_GE(decodes.load(), kRows) << "every preview is decoded in a lane";
    EXPECT_TRUE(sized);
    previews.Stop();
  }
}

namespace {

double CpuMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

// One picture, fetched whole.
class OneWhole : public CCameraPreviews::Fetcher {
 public:
  explicit OneWhole(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  size_t Rows() const override { return 1; }
  bool Begin(const std::atomic<bool>&) override { return true; }
  bool NeedsWhole(int, int, uint64_t, std::unique_ptr<CDib>&, std::vector<uint8_t>& bytes,
                  std::string& name) override {
    bytes = bytes_;
    name = "tall.jpg";
    return true;
  }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace

// The processor time the process spends after Stop is a small part of the
// whole decode (the decode stops within a few hundred rows of the file), and
// no preview comes. The times are the process's own, so a loaded machine
// changes nothing.
TEST(CameraPreviews, StopEndsTheDecodeInHand) {
  // A tall grey picture of noise: its reduced decode takes a while.
  CDib noise;
  ASSERT_TRUE(noise.CreateGray(1024, 24576));
  uint32_t seed = 12345;
  for (int y = 0; y < noise.Height(); ++y) {
    uint8_t* row = noise.Adr() + size_t(y) * noise.BPL();
    for (int x = 0; x < noise.Width(); ++x) row[x] = uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
  }
  const std::string path = testenv::TempPath("tall.jpg");
  ASSERT_TRUE(noise.SaveFile(path.c_str(), 0, 95));
  noise = CDib();
  const std::vector<uint8_t> bytes = testenv::ReadBytes(path);
  constexpr int kSide = 128;

  const double started = CpuMs(CLOCK_THREAD_CPUTIME_ID);
  ASSERT_NE(DecodeImageBytesFitted(bytes, "tall.jpg", kSide), nullptr);
  const double whole = CpuMs(CLOCK_THREAD_CPUTIME_ID) - started;

  CCameraPreviews previews(std::make_unique<OneWhole>(bytes), kSide, uint64_t(1) << 30);
  const double before = CpuMs(CLOCK_PROCESS_CPUTIME_ID);
  previews.Start([] {});
  // Stop once a fifth of the decode is done.
  QElapsedTimer waited;
  waited.start();
  while (CpuMs(CLOCK_PROCESS_CPUTIME_ID) - before < whole / 5) {
    ASSERT_LT(waited.elapsed(), testenv::kHangMs) << "the decode does not start";
    QThread::msleep(1);
  }
  const double asked = CpuMs(CLOCK_PROCESS_CPUTIME_ID);
  previews.Stop();
  while (!previews.Finished()) {
    ASSERT_LT(waited.elapsed(), testenv::kHangMs) << "the decode does not end";
    QThread::msleep(1);
  }
  const double after = CpuMs(CLOCK_PROCESS_CPUTIME_ID) - asked;
  EXPECT_LT(after, whole * 0.4) << "whole decode " << whole << " ms";
  EXPECT_TRUE(previews.Take().empty());
}

namespace {

// Every row one small JPEG named after its row; decode runs in place of the
// decoding (row, then the real decode as the default does).
class HookedFetcher : public CCameraPreviews::Fetcher {
 public:
  HookedFetcher(size_t rows, std::vector<uint8_t> jpeg, std::function<bool(int row)> decode)
      : rows_(rows), jpeg_(std::move(jpeg)), decode_(std::move(decode)) {}
  size_t Rows() const override { return rows_; }
  bool Begin(const std::atomic<bool>&) override { return true; }
  bool NeedsWhole(int row, int, uint64_t, std::unique_ptr<CDib>& image, std::vector<uint8_t>& bytes,
                  std::string& name) override {
    image.reset();
    bytes = jpeg_;
    name = std::to_string(row) + ".JPG";
    return true;
  }
  std::unique_ptr<CDib> Decode(const std::vector<uint8_t>& bytes, const std::string& name, int side) const override {
    if (!decode_(std::stoi(name))) return nullptr;
    return DecodeImageBytesFitted(bytes, name, side);
  }

 private:
  size_t rows_;
  std::vector<uint8_t> jpeg_;
  std::function<bool(int)> decode_;
};

// Waits (bounded) until done holds, polling the previews' results into came.
bool WaitFor(CCameraPreviews& previews, std::set<int>& came, const std::function<bool()>& done) {
  QElapsedTimer waited;
  waited.start();
  while (!done()) {
    for (CCameraPreviews::Result& r : previews.Take())
      if (r.image) came.insert(r.row);
    if (waited.elapsed() > testenv::kHangMs) return false;
    QThread::msleep(1);
  }
  return true;
}

}  // namespace

// A screenful of rows in view decodes at once, one decoder each (as many as
// the cores allow but one); after a scroll the decode of a row gone from
// view breaks off, leaving its decoder to the rows now in view.
TEST(CameraPreviews, AScreenfulDecodesAtOnceAndRowsScrolledAwayGiveWay) {
  const std::string path = testenv::TempPath("previews-screen.jpg");
  ASSERT_TRUE(avitest::CellPicture(160, 120, 16, 16).SaveFile(path.c_str(), 0, 90));
  const std::vector<uint8_t> jpeg = testenv::ReadBytes(path);
  constexpr int kRows = 16;
  std::atomic<bool> open{false};  // the gate of the rows not in view
  const auto gate = [&] {
    while (!open) QThread::msleep(1);
    return true;
  };
  const auto stopAsked = [] {
    rastel::RowSink* sink = rastel::CurrentRowSink();
    return sink && sink->Stop();
  };
  {
    SCOPED_TRACE("a screenful at once");
    const int together = int(std::min(8u, std::max(2u, std::thread::hardware_concurrency()) - 1));
    std::atomic<int> inHand{0};
    std::atomic<bool> waitedOut{false};
    CCameraPreviews previews(std::make_unique<HookedFetcher>(kRows, jpeg,
                                                             [&](int row) {
                                                               if (row >= 8) return gate();
                                                               ++inHand;
                                                               QElapsedTimer t;
                                                               t.start();
                                                               while (inHand < together)
                                                                 if (t.elapsed() > testenv::kHangMs / 4)
                                                                   return waitedOut = true, true;
                                                                 else
                                                                   QThread::msleep(1);
                                                               return true;
                                                             }),
                             40, 1 << 20);
    previews.Prefer({0, 1, 2, 3, 4, 5, 6, 7});
    previews.Start([] {});
    std::set<int> came;
    EXPECT_TRUE(WaitFor(previews, came, [&] { return came.size() == 8; }));
    EXPECT_FALSE(waitedOut) << together << " decodes did not run at once";
    open = true;
    previews.Stop();
  }
  open = false;
  {
    SCOPED_TRACE("a row scrolled away gives way");
    std::atomic<bool> holding{false}, brokenOff{false}, once{false};
    CCameraPreviews previews(std::make_unique<HookedFetcher>(kRows, jpeg,
                                                             [&](int row) {
                                                               if (row == 0 && !once.exchange(true)) {
                                                                 holding = true;
                                                                 QElapsedTimer t;
                                                                 t.start();
                                                                 while (!stopAsked() && t.elapsed() < testenv::kHangMs)
                                                                   QThread::msleep(1);
                                                                 brokenOff = stopAsked();
                                                                 return false;
                                                               }
                                                               return row == 9 || gate();
                                                             }),
                             40, 1 << 20);
    previews.Prefer({0});
    previews.Start([] {});
    std::set<int> came;
    ASSERT_TRUE(WaitFor(previews, came, [&] { return holding.load(); }));
    previews.Prefer({9});  // row 0 scrolled out of view
    EXPECT_TRUE(WaitFor(previews, came, [&] { return came.count(9) == 1; }));
    EXPECT_TRUE(WaitFor(previews, came, [&] { return brokenOff.load(); })) << "row 0's decode went on";
    EXPECT_EQ(came.count(0), 0u);
    open = true;
    EXPECT_TRUE(WaitFor(previews, came, [&] { return came.size() == size_t(kRows); })) << "row 0 comes later";
    previews.Stop();
  }
}
