#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include "imagelib/ui/FastView.h"
#include "imagelib/ops/Paint24.h"
#include "platform/BitmapWindow.h"
#include "platform/WindowHandle.h"
#include "tests/support/TestEnv.h"

namespace {

// 4000 x 3000 gradient JPEG, made once by ImageMagick.
const std::string& BigJpeg() {
  static std::string path;
  if (path.empty()) {
    const std::string p = testenv::TempDir() + "/big.jpg";
    if (testenv::RunTool({"convert-im6.q16", "-size", "3000x4000", "gradient:navy-orange", "-rotate", "90",
                          "-quality", "90", p}) == 0)
      path = p;
  }
  return path;
}

// Rows of a 24-bit image, top first, as R G B (the PPM order).
std::vector<uint8_t> RgbRows(const CDib& dib) {
  CDib copy(dib);
  CPaint24 p;
  std::vector<uint8_t> out;
  if (!p.Init(copy)) return out;
  for (int y = 0; y < copy.Lines(); ++y)
    for (int x = 0; x < copy.Width(); ++x) {
      const uint8_t* s = p.Adr(x, y);
      out.insert(out.end(), {s[2], s[1], s[0]});
    }
  return out;
}

// Pixel rows of a binary PPM (P6, maxval 255).
std::vector<uint8_t> PpmPixels(const std::vector<uint8_t>& ppm, int* w, int* h) {
  std::string head(ppm.begin(), ppm.begin() + std::min<size_t>(ppm.size(), 64));
  int maxval = 0, used = 0;
  if (std::sscanf(head.c_str(), "P6 %d %d %d%n", w, h, &maxval, &used) != 3) return {};
  return std::vector<uint8_t>(ppm.begin() + used + 1, ppm.end());
}

constexpr plat::Rect kBox{0, 0, 400, 300};

}  // namespace

TEST(FastView, JpegIsDecodedAtAnEighthAndShrunkLikeDjpeg) {
  const std::string& jpg = BigJpeg();
  if (jpg.empty()) KALVERO_SKIP_MISSING(testenv::tools::kMagick);
  CFastView fv;
  ASSERT_EQ(fv.View(nullptr, nullptr, kBox, jpg.c_str()), 1);
  EXPECT_EQ(fv.IsFullLoaded(), 1);
  EXPECT_EQ(fv.DecodeDenominator(), 8);
  EXPECT_EQ(fv.Work().Width(), 500);
  EXPECT_EQ(fv.Work().Lines(), 375);
  EXPECT_EQ(fv.Mode(), -1);
  EXPECT_EQ(fv.Fitted().Width(), 400);
  EXPECT_EQ(fv.Fitted().Lines(), 300);
  EXPECT_EQ(fv.Dest(), (plat::Rect{0, 0, 400, 300}));

  std::vector<uint8_t> ppm;
  ASSERT_EQ(testenv::RunTool({"djpeg", "-scale", "1/8", "-ppm", jpg}, &ppm), 0);
  int w = 0, h = 0;
  const std::vector<uint8_t> want = PpmPixels(ppm, &w, &h);
  ASSERT_EQ(w, 500);
  ASSERT_EQ(h, 375);
  EXPECT_TRUE(RgbRows(fv.Work()) == want);
}

TEST(FastView, FittingPlacesAndScales) {
  struct Case {
    int w, h, scaleUp, mode;
    plat::Rect dest;
  } cases[] = {
      {400, 300, 1, 0, {0, 0, 400, 300}},      // the rectangle's size: direct
      {100, 100, 1, 1, {50, 0, 350, 300}},     // enlarged to 300 x 300
      {100, 100, 0, 0, {150, 100, 250, 200}},  // own size, centred
      {800, 200, 1, -1, {0, 100, 400, 200}},
  };
  for (const Case& c : cases) {
    CDib img(c.w, c.h, 24);
    CPaint24 p;
    ASSERT_TRUE(p.Init(img));
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) p.SetPixel(x, y, plat::Rgb(uint8_t(x), uint8_t(y), uint8_t(x ^ y)));
    CFastView fv;
    fv.ScaleUp(c.scaleUp);
    ASSERT_EQ(fv.View(nullptr, nullptr, kBox, img), 1) << c.w;
    EXPECT_EQ(fv.Mode(), c.mode) << c.w;
    EXPECT_EQ(fv.Dest(), c.dest) << c.w;
    EXPECT_EQ(fv.Fitted().Width(), c.dest.right - c.dest.left);
    EXPECT_EQ(fv.Fitted().Lines(), c.dest.bottom - c.dest.top);
    if (c.mode == 0) {
      EXPECT_TRUE(RgbRows(fv.Fitted()) == RgbRows(img)) << c.w;
    }
  }
}

TEST(FastView, WhiteStaysNearWhiteAndEnlargingIsBilinear) {
  CDib white(1000, 700, 24);
  white.Clear(plat::Rgb(255, 255, 255));
  CFastView fv;
  ASSERT_EQ(fv.View(nullptr, nullptr, plat::Rect{0, 0, 333, 333}, white), 1);
  for (uint8_t v : RgbRows(fv.Fitted())) ASSERT_GE(v, 254);

  // 2 x 1 black/white enlarged 4 times: target column 2 samples g = 0.625
  // (nearest 0 with weight 0.875, neighbour 1 with 0.125); row 0 samples
  // g = 0.125 (nearest and clamped neighbour both row 0, 0.625 + 0.375).
  CDib two(2, 1, 24);
  CPaint24 p;
  ASSERT_TRUE(p.Init(two));
  p.SetPixel(0, 0, 0);
  p.SetPixel(1, 0, plat::Rgb(255, 255, 255));
  ASSERT_EQ(fv.View(nullptr, nullptr, plat::Rect{0, 0, 8, 4}, two), 1);
  const std::vector<uint8_t> rgb = RgbRows(fv.Fitted());
  ASSERT_EQ(rgb.size(), 8u * 4u * 3u);
  EXPECT_EQ(rgb[0], 0);
  EXPECT_EQ(rgb[2 * 3], uint8_t((255u * 512u * (2560u + 1536u)) >> 24));
  EXPECT_EQ(rgb[7 * 3], 255);
}

TEST(FastView, EachLoaderBuildsWhatTheInMemoryViewBuilds) {
  CDib src(123, 77, 24);
  CPaint24 p;
  ASSERT_TRUE(p.Init(src));
  for (int y = 0; y < 77; ++y)
    for (int x = 0; x < 123; ++x) p.SetPixel(x, y, plat::Rgb(uint8_t(x * 2), uint8_t(y * 3), uint8_t((x * y) & 255)));
  const std::string dir = testenv::TempDir();
  for (const char* ext : {".bmp", ".png", ".tif", ".jp2", ".jpg"}) {
    const std::string path = dir + "/loader" + ext;
    ASSERT_TRUE(src.SaveFile(path.c_str())) << ext;
    for (const plat::Rect& r : {plat::Rect{0, 0, 50, 40}, plat::Rect{0, 0, 123, 77}, plat::Rect{0, 0, 300, 200}}) {
      CFastView fromFile, fromMemory;
      ASSERT_EQ(fromFile.View(nullptr, nullptr, r, path.c_str()), 1) << ext;
      ASSERT_EQ(fromMemory.View(nullptr, nullptr, r, fromFile.Work()), 1) << ext;
      EXPECT_EQ(fromFile.Dest(), fromMemory.Dest()) << ext;
      EXPECT_TRUE(RgbRows(fromFile.Fitted()) == RgbRows(fromMemory.Fitted())) << ext << " " << r.right;
      const std::string e = ext;
      if (e == ".bmp" || e == ".png" || e == ".tif") {
        EXPECT_TRUE(RgbRows(fromFile.Work()) == RgbRows(src)) << ext;
      }
    }
  }
}

TEST(FastView, WindowlessViewRunsOnAnotherThread) {
  const std::string& jpg = BigJpeg();
  if (jpg.empty()) KALVERO_SKIP_MISSING(testenv::tools::kMagick);
  CFastView here, there;
  ASSERT_EQ(here.View(nullptr, nullptr, kBox, jpg.c_str()), 1);
  int result = -1;
  std::thread worker([&] { result = there.View(nullptr, nullptr, kBox, jpg.c_str()); });
  worker.join();
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(RgbRows(here.Fitted()) == RgbRows(there.Fitted()));
}

TEST(FastView, InterlacedPngIsUsedOnlyAfterItsLastPass) {
  CDib src(61, 45, 24);
  CPaint24 p;
  ASSERT_TRUE(p.Init(src));
  for (int y = 0; y < 45; ++y)
    for (int x = 0; x < 61; ++x) p.SetPixel(x, y, plat::Rgb(uint8_t(x * 4), uint8_t(y * 5), uint8_t(x * y)));
  const std::string bmp = testenv::TempDir() + "/interlace.bmp", png = testenv::TempDir() + "/interlace.png";
  ASSERT_TRUE(src.SaveFile(bmp.c_str()));
  if (testenv::RunTool({"convert-im6.q16", bmp, "-interlace", "PNG", png}) != 0) KALVERO_SKIP_MISSING(testenv::tools::kMagick);
  CFastView fromFile, fromMemory;
  ASSERT_EQ(fromFile.View(nullptr, nullptr, plat::Rect{0, 0, 30, 30}, png.c_str()), 1);
  EXPECT_TRUE(RgbRows(fromFile.Work()) == RgbRows(src));
  ASSERT_EQ(fromMemory.View(nullptr, nullptr, plat::Rect{0, 0, 30, 30}, src), 1);
  EXPECT_TRUE(RgbRows(fromFile.Fitted()) == RgbRows(fromMemory.Fitted()));
}

TEST(FastView, RowsArePaintedIntoTheContext) {
  plat::BitmapWindow win;
  win.resize(400, 300);
  win.show();
  QApplication::processEvents();
  auto dc = plat::DrawContext::ForWindow(plat::ToHWnd(&win));
  ASSERT_TRUE(dc);
  CDib img(300, 120, 24);
  CPaint24 p;
  ASSERT_TRUE(p.Init(img));
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 300; ++x) p.SetPixel(x, y, plat::Rgb(uint8_t(x), uint8_t(y * 2), 77));
  CFastView fv;
  ASSERT_EQ(fv.View(plat::ToHWnd(&win), dc.get(), kBox, img), 1);
  const plat::Rect d = fv.Dest();
  CDib copy(fv.Fitted());
  CPaint24 fit;
  ASSERT_TRUE(fit.Init(copy));
  const QImage& back = win.Backing();
  for (int y = 0; y < d.bottom - d.top; y += 7)
    for (int x = 0; x < d.right - d.left; x += 5) {
      const plat::ColorRef c = fit.GetPixel(x, y);
      ASSERT_EQ(back.pixel(d.left + x, d.top + y), qRgb(plat::RedOf(c), plat::GreenOf(c), plat::BlueOf(c)))
          << x << "," << y;
    }
  // A view started while another one processes events is refused.
  int nested = -1;
  QTimer::singleShot(0, [&] {
    CFastView inner;
    nested = inner.View(nullptr, nullptr, kBox, img);
  });
  CDib big(2000, 2000, 24);
  ASSERT_EQ(fv.View(plat::ToHWnd(&win), dc.get(), kBox, big), 1);
  EXPECT_EQ(nested, 0);
}

TEST(FastView, DamagedAndUnknownFilesGiveZero) {
  KALVERO_REQUIRE_CORPUS();
  CFastView fv;
  const std::string corpus = testenv::CorpusDir();
  // djpeg's fatal errors (exit code 1) are the oracle for the JPEG loader.
  int fatal = 0;
  for (const std::string& f : testenv::ListFiles(corpus + "/jpeg/broken", {".jpg"})) {
    if (testenv::RunTool({"djpeg", "-outfile", "/dev/null", f}) != 1) continue;
    ++fatal;
    EXPECT_EQ(fv.View(nullptr, nullptr, kBox, f.c_str()), 0) << f;
    EXPECT_EQ(fv.IsFullLoaded(), 0);
  }
  EXPECT_GT(fatal, 0);
  EXPECT_EQ(fv.View(nullptr, nullptr, kBox, (corpus + "/manifest.tsv").c_str()), 0);
  EXPECT_EQ(fv.View(nullptr, nullptr, kBox, "/nonexistent/x.jpg"), 0);
  // Every damaged file: no crash, and a success only with the whole picture.
  for (const char* sub : {"/jpeg/broken", "/png/broken", "/tiff/broken", "/jp2/broken", "/bmp/bmpsuite/b"})
    for (const std::string& f : testenv::ListFiles(corpus + sub, {".jpg", ".png", ".tif", ".jp2", ".bmp"})) {
      const int r = fv.View(nullptr, nullptr, kBox, f.c_str());
      EXPECT_EQ(r, fv.IsFullLoaded()) << f;
    }
}

namespace {

class InputLog : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::KeyPress) keys.push_back(static_cast<QKeyEvent*>(e)->key());
    return false;
  }
  std::vector<int> keys;
};

}  // namespace

TEST(FastView, NavigationKeyAbortsAndArrivesOtherKeysAreDropped) {
  const std::string& jpg = BigJpeg();
  if (jpg.empty()) KALVERO_SKIP_MISSING(testenv::tools::kMagick);
  plat::BitmapWindow win;
  win.resize(640, 480);
  win.show();
  InputLog log;
  win.installEventFilter(&log);
  QApplication::processEvents();
  const plat::Rect full{0, 0, 4000, 3000};  // a whole-size decode: many bands

  QCoreApplication::postEvent(&win, new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
  CFastView fv;
  EXPECT_EQ(fv.View(plat::ToHWnd(&win), nullptr, full, jpg.c_str()), 0);
  EXPECT_EQ(fv.IsFullLoaded(), 0);
  EXPECT_TRUE(log.keys.empty());
  QApplication::processEvents();
  EXPECT_EQ(log.keys, std::vector<int>{Qt::Key_Down});

  log.keys.clear();
  bool fired = false;
  QTimer::singleShot(0, [&] { fired = true; });
  QCoreApplication::postEvent(&win, new QKeyEvent(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier));
  EXPECT_EQ(fv.View(plat::ToHWnd(&win), nullptr, full, jpg.c_str()), 1);
  EXPECT_TRUE(fired);  // timers keep running during the decode
  QApplication::processEvents();
  EXPECT_TRUE(log.keys.empty());
}
