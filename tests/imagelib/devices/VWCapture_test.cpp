#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "imagelib/core/Dib.h"
#include "imagelib/ui/VWCapture.h"
#include "tests/imagelib/devices/FakeVideoDevice.h"
#include "tests/support/TestEnv.h"

namespace {

class CCollect : public CVWCapture {
 public:
  using CVWCapture::CVWCapture;
  ~CCollect() override { Exit(); }
  void CImage(CDib* frame) override {
    std::lock_guard<std::mutex> l(m);
    frames.emplace_back(frame);
    cv.notify_all();
  }
  bool WaitFrames(size_t n) {
    std::unique_lock<std::mutex> l(m);
    return cv.wait_for(l, std::chrono::seconds(5), [&] { return frames.size() >= n; });
  }
  std::mutex m;
  std::condition_variable cv;
  std::vector<std::unique_ptr<CDib>> frames;
};

std::shared_ptr<CFakeVideoDevice> Fake(std::set<int> present) {
  auto dev = std::make_shared<CFakeVideoDevice>();
  dev->present = std::move(present);
  return dev;
}

TEST(VWCapture, NoDeviceCountsZeroAndInitLeavesNothingOpen) {
  auto dev = Fake({});
  CVWCapture cap(dev);
  EXPECT_EQ(cap.m_NumDevices, 0);
  EXPECT_EQ(cap.Init(nullptr, 0), 0);
  EXPECT_EQ(cap.IsInit(), 0);
  EXPECT_EQ(cap.Start(25), 0);
  EXPECT_EQ(dev->openFds, 0);
}

TEST(VWCapture, ListsDevicesByIndexWithNameAndVersion) {
  auto dev = Fake({0, 3});
  CVWCapture cap(dev);
  EXPECT_EQ(cap.m_NumDevices, 2);
  EXPECT_STREQ(cap.m_DeviceName[0], "Fake Camera 0");
  EXPECT_STREQ(cap.m_DeviceName[1], "");
  EXPECT_STREQ(cap.m_DeviceName[3], "Fake Camera 3");
  EXPECT_STREQ(cap.m_DeviceVersion[3], "5.10.3");
  EXPECT_EQ(dev->openFds, 0);  // listing closes what it opened
  EXPECT_EQ(cap.Init(nullptr, 1), 0);
  ASSERT_EQ(cap.Init(nullptr, 3), 1);
  EXPECT_EQ(cap.HasDlgVideoSource() + cap.HasDlgVideoFormat() + cap.HasDlgVideoDisplay(), 0);
  EXPECT_EQ(cap.DlgVideoSource() + cap.DlgVideoFormat() + cap.DlgVideoDisplay(), 0);
  EXPECT_EQ(cap.SetFormat(64, 48, 8), 0);  // frames come only as BGR24
}

TEST(VWCapture, StreamsUprightFramesOfTheSetSize) {
  auto dev = Fake({0});
  CCollect cap(dev);
  ASSERT_EQ(cap.Init(nullptr, 0), 1);
  ASSERT_EQ(cap.SetFormat(64, 48, 24), 1);
  auto fmt = cap.GetVideoFormat();
  ASSERT_TRUE(fmt);
  plat::BmpInfoHeader h;
  std::memcpy(&h, fmt.get(), sizeof h);
  EXPECT_EQ(h.width, 64);
  EXPECT_EQ(h.height, 48);
  EXPECT_EQ(h.bitCount, 24);

  ASSERT_EQ(cap.Start(25), 1);
  EXPECT_EQ(cap.m_UsPerFrame, 40000u);
  EXPECT_EQ(uint64_t(dev->timePerFrame.numerator) * 1000000 / dev->timePerFrame.denominator, 40000u);
  EXPECT_EQ(cap.IsRun(), 1);
  ASSERT_TRUE(cap.WaitFrames(3));
  cap.Stop();
  EXPECT_EQ(cap.IsRun(), 0);
  EXPECT_EQ(dev->streamOffs, 1);
  EXPECT_EQ(dev->maps, dev->unmaps);

  for (size_t i = 0; i < cap.frames.size(); ++i) {
    const CDib& f = *cap.frames[i];
    ASSERT_EQ(f.Width(), 64);
    ASSERT_EQ(f.Height(), 48);  // bottom-up
    ASSERT_EQ(f.Bits(), 24);
    for (int y = 0; y < 48; y += 47)
      for (int x = 0; x < 64; x += 21) {
        const uint8_t* p = f.Adr() + size_t(47 - y) * size_t(f.BPL()) + 3 * x;  // y counted from the top
        EXPECT_EQ(p[0], x);
        EXPECT_EQ(p[1], y);
        EXPECT_EQ(p[2], int(i));
      }
  }
  cap.Exit();
  cap.Exit();
  EXPECT_EQ(dev->openFds, 0);
}

TEST(VWCapture, StopAndExitAreHarmlessWhenNothingRuns) {
  auto dev = Fake({0});
  CVWCapture cap(dev);
  cap.Stop();
  cap.Exit();
  cap.Exit();
  ASSERT_EQ(cap.Init(nullptr, 0), 1);
  cap.Stop();
  EXPECT_EQ(cap.IsInit(), 1);
  EXPECT_EQ(cap.Start(0), 0);
  cap.Exit();
  cap.Exit();
  EXPECT_EQ(dev->openFds, 0);
}

TEST(VWCapture, StartFailsWhenStreamingIsRefused) {
  auto dev = Fake({0});
  dev->failStreamOn = true;
  CCollect cap(dev);
  ASSERT_EQ(cap.Init(nullptr, 0), 1);
  EXPECT_EQ(cap.Start(25), 0);
  EXPECT_EQ(cap.IsRun(), 0);
  EXPECT_GT(dev->maps, 0);
  EXPECT_EQ(dev->maps, dev->unmaps);
  cap.Exit();
  EXPECT_EQ(dev->openFds, 0);
}

// A receiver that stops streaming from the capture thread.
class CStopOnFirst : public CVWCapture {
 public:
  using CVWCapture::CVWCapture;
  ~CStopOnFirst() override { Exit(); }
  void CImage(CDib* frame) override {
    delete frame;
    ++frames;
    Stop();
  }
  std::atomic<int> frames{0};
};

TEST(VWCapture, StopFromTheCaptureThreadEndsStreaming) {
  auto dev = Fake({0});
  CStopOnFirst cap(dev);
  ASSERT_EQ(cap.Init(nullptr, 0), 1);
  ASSERT_EQ(cap.Start(30), 1);
  for (const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(testenv::kHangMs);
       cap.IsRun() && std::chrono::steady_clock::now() < end;)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(cap.IsRun(), 0);
  EXPECT_EQ(cap.frames.load(), 1);
  cap.Exit();
  EXPECT_EQ(dev->maps, dev->unmaps);
  EXPECT_EQ(dev->openFds, 0);
}

}  // namespace
