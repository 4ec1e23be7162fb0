// The auxiliary pane: renders after resizes on a worker, the newest wins,
// pictures centred on black, hidden by ShowImage(none).
#include <gtest/gtest.h>

#include <QTest>
#include <chrono>
#include <thread>

#include "editor/view/ui/HelpView.h"
#include "tests/support/TestEnv.h"

namespace {

// Polls the condition while running the event loop, so events posted to this thread are delivered
// meanwhile. The condition is tested before the deadline, so one that already holds succeeds
// without waiting.
bool WaitUntil(const std::function<bool()>& done, int ms = testenv::kHangMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QTest::qWait(5);
  }
  return true;
}

}  // namespace

TEST(HelpView, ResizeDuringADecodeRestartsIt) {
  KALVERO_REQUIRE_CORPUS();
  const std::string jpg = testenv::CorpusDir() + "/jpeg/camera/exif-samples/jolla.jpg";  // 3264 x 2448
  CHelpView pane;
  pane.resize(300, 240);
  pane.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
  // An empty pane renders nothing when resized.
  pane.resize(310, 250);
  QTest::qWait(10);
  EXPECT_EQ(pane.RenderCount(), 0);

  ASSERT_TRUE(pane.ShowFile(jpg.c_str()));
  // The picture is there as soon as ShowFile returns; only the renders after a resize are waited
  // for.
  const QSize first = pane.Picture().size();
  EXPECT_FALSE(first.isEmpty());
  pane.resize(500, 420);
  // Lets this resize start its render before the next one arrives, so that each is counted
  // separately.
  QCoreApplication::processEvents();
  ASSERT_EQ(pane.RenderCount(), 1);
  pane.resize(260, 180);
  QCoreApplication::processEvents();
  EXPECT_EQ(pane.RenderCount(), 2);
  ASSERT_TRUE(WaitUntil([&] { return !pane.Rendering(); }));
  QCoreApplication::processEvents();
  // Only the last size counts: the picture fits the last canvas.
  const QSize canvas = pane.widget()->size();
  const QSize shown = pane.Picture().size();
  EXPECT_LE(shown.width(), canvas.width());
  EXPECT_LE(shown.height(), canvas.height());
  // Fitting keeps the proportions, so one side fills the canvas and the other may fall short: a
  // 4:3 picture in a canvas of 260 x 180 would become 240 x 180.
  EXPECT_TRUE(shown.width() == canvas.width() || shown.height() == canvas.height())
      << shown.width() << "x" << shown.height() << " in " << canvas.width() << "x" << canvas.height();
  // Outstanding renders finish before the pane goes out of scope.
  pane.WaitForRenders();
}

TEST(HelpView, ImageIsCentredOnBlackAndNoneHides) {
  CHelpView pane;
  pane.resize(240, 120);
  pane.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
  CDib image(40, 40, 24);
  // Green is the second byte of the colour value, here 0xC0 or 192.
  image.Clear(0x0000C000);  // green
  ASSERT_TRUE(pane.ShowImage(&image));
  const QImage shot = pane.widget()->grab().toImage();
  const QSize canvas = pane.widget()->size();
  const QSize pic = pane.Picture().size();
  ASSERT_EQ(pic.width(), pic.height());  // square, fitted to the height
  const QColor middle = shot.pixelColor(canvas.width() / 2, canvas.height() / 2);
  EXPECT_EQ(middle.red(), 0);
  EXPECT_NEAR(middle.green(), 0xC0, 1);  // 12-bit fitting weights
  // The canvas is wider than the square picture, so both edge columns lie in the black bars beside
  // it.
  EXPECT_EQ(shot.pixelColor(1, canvas.height() / 2), QColor(Qt::black));
  EXPECT_EQ(shot.pixelColor(canvas.width() - 2, canvas.height() / 2), QColor(Qt::black));

  // No image is a valid request, not a failure: the call returns true and hides the pane.
  EXPECT_TRUE(pane.ShowImage(nullptr));
  EXPECT_TRUE(pane.isHidden());
}
