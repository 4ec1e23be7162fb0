/*
 * Checks that the video grabber delivers the frames of a clip in order and returns null after the
 * last. The ffmpeg program makes the clips and also decodes the first frame on its own, as the
 * reference for the pixels. Open must succeed before frames can be fetched, and opening again
 * starts from the beginning.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "editor/shell/VideoGrabber.h"
#include "tests/editor/browse/ThumbFixtures.h"
#include "tests/support/TestEnv.h"

using namespace thumbtest;

namespace {

bool Ffmpeg(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"ffmpeg", "-loglevel", "error", "-y"};
  argv.insert(argv.end(), args.begin(), args.end());
  return testenv::RunTool(argv) == 0;
}

}  // namespace

TEST(VideoGrabber, FirstFrameMatchesFfmpegsDecoding) {
  if (!testenv::HaveTool("ffmpeg")) KALVERO_SKIP(testenv::SkipKind::kTool) << "no ffmpeg";
  const std::string dir = Fresh("video");
  const std::string clip = dir + "/clip.mpg";
  // Five generated frames, which the count of remaining frames further down relies on.
  ASSERT_TRUE(Ffmpeg({"-f", "lavfi", "-i", "testsrc=size=352x288", "-frames:v", "5", "-c:v", "mpeg1video", clip}));
  ASSERT_TRUE(Ffmpeg({"-i", clip, "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "bgr24", dir + "/first.bgr"}));
  const std::vector<uint8_t> ref = testenv::ReadBytes(dir + "/first.bgr");
  ASSERT_EQ(ref.size(), size_t(352 * 288 * 3));

  CVideoGrabber video;
  ASSERT_TRUE(video.Open(clip.c_str()));
  EXPECT_EQ(video.m_Right, 352);
  EXPECT_EQ(video.m_Bottom, 288);
  CDib frame(video.GrabFrame());
  ASSERT_TRUE(frame.m_hBitmap);
  EXPECT_FALSE(video.m_hBitmap);  // the caller owns the frame
  ASSERT_EQ(frame.Bits(), 24);
  ASSERT_EQ(frame.Width(), 352);
  ASSERT_EQ(frame.Lines(), 288);
  long diff = 0;
  for (int y = 0; y < 288; ++y) {
    // The reference is stored top row first. With a positive Height the bitmap starts at the
    // bottom, so picture row 0 is found at row 287. BPL is the step between bitmap rows, while the
    // reference rows are packed at 352 * 3 bytes.
    const uint8_t* p = frame.Adr() + (frame.Height() > 0 ? 287 - y : y) * frame.BPL();
    for (int i = 0; i < 352 * 3; ++i) diff += std::abs(int(p[i]) - int(ref[size_t(y) * 352 * 3 + i]));
  }
  // An average of up to 2 levels per byte is allowed, since two decoders may round the colour
  // conversion differently.
  EXPECT_LE(double(diff) / ref.size(), 2.0);
  // Every frame, then the end.
  int more = 0;
  while (plat::HSection next = video.GrabFrame()) {
    CDib owned(next);
    ++more;
  }
  // Five frames less the one taken above.
  EXPECT_EQ(more, 4);

  // Opened again: the first frame again.
  ASSERT_TRUE(video.Open(clip.c_str()));
  CDib again(video.GrabFrame());
  EXPECT_TRUE(again.m_hBitmap);
}

TEST(VideoGrabber, FilesWithoutVideoDoNotOpen) {
  if (!testenv::HaveTool("ffmpeg")) KALVERO_SKIP(testenv::SkipKind::kTool) << "no ffmpeg";
  const std::string dir = Fresh("novideo");
  ASSERT_TRUE(Ffmpeg({"-f", "lavfi", "-i", "sine=duration=1", "-c:a", "mp2", "-f", "mpeg", dir + "/audio.mpg"}));
  std::vector<uint8_t> noise;
  uint32_t x = 2463534242u;
  for (int i = 0; i < 100000; ++i) {
    // A shift-and-xor generator with a fixed start, so each run tests the same bytes.
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    noise.push_back(uint8_t(x));
  }
  ASSERT_TRUE(testenv::WriteBytes(dir + "/noise.mpg", noise));
  CVideoGrabber video;
  for (const char* f : {"audio.mpg", "noise.mpg", "missing.mpg"}) {
    EXPECT_FALSE(video.Open((dir + "/" + f).c_str())) << f;
    // After a failed Open there is no frame to give, and the call returns null.
    EXPECT_FALSE(video.GrabFrame()) << f;
  }
}
