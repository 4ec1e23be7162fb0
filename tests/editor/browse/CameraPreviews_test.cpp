// The camera previews' decoders: Stop ends the decode in hand, so the
// processor is free for what the user does next, and it gives nothing.
#include <gtest/gtest.h>

#include <time.h>

#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "editor/browse/CameraPreviews.h"
#include "editor/browse/ImageBytes.h"
#include "imagelib/core/Dib.h"
#include "tests/support/TestEnv.h"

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
