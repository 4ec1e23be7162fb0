// Progress and cancel of the row loops, and of the operations built on them.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "imagelib/core/Dib.h"
#include "imagelib/ops/Dib24Work.h"
#include "imagelib/ops/RowParallel.h"

namespace {

// Records what it is told; asks to stop once `stopAfter` bands were begun.
class Recorder : public rastel::RowSink {
 public:
  explicit Recorder(int stopAfter = -1) : stopAfter_(stopAfter) {}
  void RowsDone(int done, int rows) override {
    std::lock_guard<std::mutex> lock(m_);
    reports.push_back(done);
    total = rows;
  }
  bool Stop() override { return stopAfter_ >= 0 && asked_++ >= stopAfter_; }
  std::vector<int> reports;
  int total = 0;

 private:
  std::mutex m_;
  int stopAfter_;
  std::atomic<int> asked_{0};
};

class Threads : public testing::TestWithParam<int> {
 protected:
  void SetUp() override { rastel::SetRowThreads(GetParam()); }
  void TearDown() override { rastel::SetRowThreads(0); }
};

CDib Picture(int w, int h) {
  CDib d(w, h, 24);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < 3 * w; ++x) d.Adr()[size_t(y) * d.BPL() + x] = uint8_t(x * 7 + y * 13);
  return d;
}

std::vector<uint8_t> Bytes(const CDib& d) { return std::vector<uint8_t>(d.Adr(), d.Adr() + size_t(d.BPL()) * d.Lines()); }

}  // namespace

TEST_P(Threads, SinkHearsEveryRowOnce) {
  const int rows = 997;
  std::vector<std::atomic<int>> seen(rows);
  Recorder sink;
  rastel::ForRows(rows, 4096, [&](int first, int last) {
    for (int y = first; y < last; ++y) ++seen[y];
  }, &sink);
  for (int y = 0; y < rows; ++y) ASSERT_EQ(seen[y].load(), 1) << y;
  ASSERT_GT(sink.reports.size(), 1u);  // told per band, serial runs too
  for (size_t i = 1; i < sink.reports.size(); ++i) EXPECT_GT(sink.reports[i], sink.reports[i - 1]);
  EXPECT_EQ(sink.reports.back(), rows);
  EXPECT_EQ(sink.total, rows);
}

TEST_P(Threads, StopEndsTheLoopBetweenBands) {
  const int rows = 997;
  std::atomic<int> done{0};
  Recorder sink(2);
  EXPECT_THROW(rastel::ForRows(rows, 4096, [&](int first, int last) { done += last - first; }, &sink),
               rastel::RowsCancelled);
  EXPECT_GT(done.load(), 0);
  EXPECT_LT(done.load(), rows);
}

TEST_P(Threads, StoppedOperationReturnsNothingAndKeepsItsSource) {
  CDib src = Picture(613, 409);
  const std::vector<uint8_t> before = Bytes(src);
  CDib24Work work;
  std::unique_ptr<CDib> plain = work.Negate(src);
  ASSERT_TRUE(plain);
  {
    // A sink that never stops changes nothing.
    Recorder sink;
    rastel::RowSinkScope scope(&sink);
    std::unique_ptr<CDib> heard = work.Negate(src);
    ASSERT_TRUE(heard);
    EXPECT_EQ(Bytes(*heard), Bytes(*plain));
    EXPECT_FALSE(sink.reports.empty());
  }
  for (int stopAfter : {0, 3}) {
    SCOPED_TRACE(stopAfter);
    Recorder sink(stopAfter);
    rastel::RowSinkScope scope(&sink);
    const plat::Rect r{10, 10, 600, 400};
    EXPECT_EQ(work.Negate(src), nullptr);
    EXPECT_EQ(work.AdjustRGB(src, 100, 128, 200, &r), nullptr);
    EXPECT_EQ(Bytes(src), before);
  }
  // The scope ended: operations run to the end again.
  EXPECT_TRUE(work.Negate(src));
}

INSTANTIATE_TEST_SUITE_P(RowSink, Threads, testing::Values(1, 0));
