/*
 * Plays a real clip, and then bytes that are no clip, in the video dialog. Each test sets m_Path,
 * shows the dialog and polls the player or the error label with WaitFor, which keeps Qt's events
 * running meanwhile.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QMediaPlayer>
#include <QCoreApplication>
#include <QThread>
#include <QVideoWidget>

#include "editor/browse/ui/VideoDlg.h"
#include "tests/support/TestEnv.h"

// The media framework (GStreamer, PulseAudio, GLib, and SRT under FFmpeg,
// unloaded with the media plug-in at the end) and the video widget's window
// surfaces on the offscreen platform keep objects until the process ends.
extern "C" const char* __lsan_default_suppressions() {
  // LeakSanitizer looks this function up by its exact C name. Each line of the string is one
  // pattern, so every entry must end in a newline.
  return KALVERO_LSAN_SUPPRESSIONS "leak:libgst\nleak:libglib-2.0\nleak:libpulse\nleak:libsrt\nleak:__vasprintf_internal\n"
         "leak:libqoffscreen\nleak:QRasterPaintEngine\nleak:QImage::paintEngine\nleak:QImageData::create\n";
}

namespace {

// Loading and playing report through the event loop, so a plain sleep would never see them. The
// condition is called repeatedly and once more after the time is up, so it must have no side
// effects.
template <class Done>
bool WaitFor(Done done, int ms = testenv::kHangMs) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return done();
}

}  // namespace

TEST(VideoDlg, PlaysAClipAndFollowsItsSize) {
  if (!testenv::HaveTool("ffmpeg")) KALVERO_SKIP(testenv::SkipKind::kTool) << "no ffmpeg";
  const std::string clip = testenv::TempDir() + "/dlg.mpg";
  // The test source gives 25 frames a second by default, so 50 frames last 2 seconds, enough for
  // the 500 ms awaited below.
  ASSERT_EQ(testenv::RunTool({"ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=352x288",
                              "-frames:v", "50", "-c:v", "mpeg1video", clip}),
            0);
  CVideoDlg dlg;
  dlg.m_Path = QString::fromStdString(clip);
  dlg.show();
  EXPECT_EQ(dlg.windowTitle(), "Video");
  ASSERT_TRUE(dlg.Ready());
  const auto status = [&] { return dlg.Player()->mediaStatus(); };
  // Polling can miss a short-lived status, so the later ones count as loaded too.
  EXPECT_TRUE(WaitFor([&] {
    const auto s = status();
    return s == QMediaPlayer::LoadedMedia || s == QMediaPlayer::BufferedMedia || s == QMediaPlayer::EndOfMedia ||
           s == QMediaPlayer::BufferingMedia;
  })) << "status " << int(status()) << " " << dlg.Player()->errorString().toStdString();
  // It goes on playing.
  EXPECT_TRUE(WaitFor([&] { return dlg.Player()->position() >= 500; }))
      << dlg.Player()->errorString().toStdString();
  EXPECT_FALSE(dlg.ErrorLabel()->isVisible());
  dlg.resize(500, 400);
  // The video widget fills the dialog, whatever the clip's 352x288.
  EXPECT_EQ(dlg.VideoWidget()->size(), QSize(500, 400));
}

TEST(VideoDlg, AFileThePlayerCannotPlayShowsItsError) {
  const std::string bad = testenv::TempDir() + "/noise.mpg";
  std::vector<uint8_t> noise;
  // The same bytes on each run. Neighbours differ by 131 modulo 256, so two zeros never meet and
  // no MPEG start code (00 00 01) can occur.
  for (int i = 0; i < 50000; ++i) noise.push_back(uint8_t(i * 131 + 7));
  ASSERT_TRUE(testenv::WriteBytes(bad, noise));
  CVideoDlg dlg;
  dlg.m_Path = QString::fromStdString(bad);
  dlg.show();
  ASSERT_TRUE(WaitFor([&] { return dlg.ErrorLabel()->isVisible(); }));
  // Needed beside the comparison below, which two empty texts would pass.
  EXPECT_FALSE(dlg.ErrorLabel()->text().isEmpty());
  EXPECT_EQ(dlg.ErrorLabel()->text(), dlg.Player()->errorString());
}
