/*
 * Drives the full-screen picture view, the two thumbnail browsers and the multi-picture window
 * over real picture files in temp folders, and checks painted pixels, indexes, files on disk and
 * stored options. A test fills the window's public members first (rectangle, file list, start
 * index), then enters DoModal(). That call blocks, so keys, grabs and clicks are queued beforehand
 * and run from its event loop, and one of them has to close the window. Settings, option store and
 * prompter are shared by pointer, so a test can script answers beforehand and read the traces
 * afterwards.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <functional>
#include <memory>
#include <QTest>
#include <QTimer>

#include "editor/browse/ThumbCache.h"
#include "editor/browse/ui/KalveroBrowser.h"
#include "editor/browse/ui/ViewerBrowser.h"
#include "editor/browse/ui/FullScreenView.h"
#include "editor/browse/ui/MultiView.h"
#include "editor/browse/ui/ScreenText.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/shell/WindowBroadcast.h"
#include "tests/support/ChooserDriver.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace {

// A picture file of one colour.
std::string Picture(const std::string& dir, const std::string& name, QSize size, QColor colour) {
  // RGB32 has no alpha and PNG is lossless, so tests on PNG files can compare exact colours.
  // save() takes the format from the name's suffix: a .jpg name gives a lossy file, whose colours
  // need a tolerance.
  QImage img(size, QImage::Format_RGB32);
  img.fill(colour);
  const std::string path = dir + "/" + name;
  img.save(QString::fromStdString(path));
  return path;
}

// The paths come back in index order, so position i in a view's list is f<i>.png. The delete test
// relies on it when it starts at position 1 and expects to be asked about f1.png.
std::vector<std::string> Pictures(const std::string& folder, int n) {
  const std::string dir = testenv::TempFolder(folder);
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i)
    out.push_back(Picture(dir, "f" + std::to_string(i) + ".png", {64, 48}, QColor::fromHsv(i * 30, 200, 200)));
  return out;
}

// env keeps plain pointers to the three members beside it, so an Env must stay where it was built
// and outlive the windows that use it. The tests declare it before the view, which destroys it
// after the view.
struct Env {
  testenv::RecordingStore store;
  testenv::ScriptedPrompter prompter;
  CProgramSettings settings;
  FullScreenEnv env;
  Env() {
    env.settings = &settings;
    env.store = &store;
    env.prompter = &prompter;
  }
};

// Runs f once the view shows its first picture: queued, so that it runs
// from the event loop and never inside the decode (which pumps events).
void WhenShown(CFullScreenView& view, std::function<void()> f) {
  // Held by shared_ptr because the lambda is not mutable: its own captures are const, but the bool
  // pointed to can still be set.
  auto done = std::make_shared<bool>(false);
  QObject::connect(
      &view, &CFullScreenView::PictureShown, &view,
      [done, f = std::move(f)] {
        // The flag is set before f() runs, since f may step to further pictures or let events
        // through, and a second PictureShown must not start it again.
        if (*done) return;
        *done = true;
        f();
      },
      Qt::QueuedConnection);
}

// Runs the view until its picture shows; the frame it paints.
QImage ShownFrame(CFullScreenView& view) {
  QImage frame;
  // Capturing the local frame by reference works because DoModal() below does not return until
  // this has run and pressed Escape. The frame is taken first, while the view is still up.
  WhenShown(view, [&] {
    frame = view.Frame();
    view.OnKey(Qt::Key_Escape);
  });
  view.DoModal();
  return frame;
}

// Runs the view with the keys pressed once it shows.
int RunWithKeys(CFullScreenView& view, std::vector<int> keys) {
  // The keys must end with one that closes the view, such as Return or Escape, or DoModal() never
  // returns to the test.
  WhenShown(view, [&view, keys] {
    for (int k : keys) view.OnKey(k);
  });
  return view.DoModal();
}

}  // namespace

TEST(FullScreenView, EnterEndsWithTheIndexEscWithout) {
  Env e;
  CFullScreenView view(nullptr, e.env);
  view.screenRect = QRect(0, 0, 320, 240);
  view.m_Files = Pictures("fsenter", 8);
  view.m_Current = 2;
  // Three steps down from index 2 give 5, and Enter has to leave that index in m_Current for the
  // caller to read after the modal run.
  EXPECT_EQ(RunWithKeys(view, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}), plat::IDOK);
  EXPECT_EQ(view.m_Current, 5);
  CFullScreenView again(nullptr, e.env);
  again.screenRect = QRect(0, 0, 320, 240);
  again.m_Files = view.m_Files;
  again.m_Current = 40;  // clamped
  EXPECT_EQ(RunWithKeys(again, {Qt::Key_Escape}), plat::IDCANCEL);
  // Eight files make 7 the highest index, so 40 comes back as 7 even though the view was left with
  // Escape.
  EXPECT_EQ(again.m_Current, 7);
}

TEST(FullScreenView, AStepKeepsThePictureUntilTheNextIsDecoded) {
  Env e;
  // Unzoomed, a 64 x 16 picture on the 320 x 240 screen covers x 128 to 191 and y 112 to 127. The
  // pixel (160, 120) read below therefore lies in the picture and not in the background.
  e.settings.ZoomFullScreen = 0;
  e.settings.FullScreenText = 0;
  CFullScreenView view(nullptr, e.env);
  view.screenRect = QRect(0, 0, 320, 240);
  const std::string dir = testenv::TempFolder("fskeep");
  // Two small pictures decode at once; the large JPEG at the end is not
  // preloaded, and the viewer takes events while it decodes it.
  view.m_Files = {Picture(dir, "a.png", {64, 16}, QColor(200, 40, 40)), Picture(dir, "b.png", {64, 16}, Qt::green),
                  Picture(dir, "c.jpg", {2400, 1800}, QColor(40, 40, 200))};
  QImage during, after;
  WhenShown(view, [&] {
    // Queued before the End key, so it can only fire while OnKey() is still decoding the JPEG and
    // pumping events. The grab after OnKey() returns then holds the new picture.
    QTimer::singleShot(0, &view, [&] { during = view.grab().toImage(); });
    view.OnKey(Qt::Key_End);
    after = view.grab().toImage();
    view.OnKey(Qt::Key_Escape);
  });
  view.DoModal();
  ASSERT_FALSE(during.isNull()) << "no event while decoding";
  EXPECT_EQ(during.pixelColor(160, 120), QColor(200, 40, 40)) << "the first picture, not the background";
  const QColor shown = after.pixelColor(160, 120);
  // The JPEG is lossy, so the red and blue errors are added up and a small sum is allowed instead
  // of asking for the exact colour.
  EXPECT_LT(std::abs(shown.blue() - 200) + std::abs(shown.red() - 40), 24) << shown.name().toStdString();
}

TEST(FullScreenView, DeletingTheLastShowsTheNewLastAndTheOnlyOneEnds) {
  Env e;
  // One answer more than needed; the count of questions below shows that only two were put.
  e.prompter.answers = {plat::IDYES, plat::IDYES, plat::IDYES};
  CFullScreenView view(nullptr, e.env);
  view.screenRect = QRect(0, 0, 320, 240);
  view.m_Files = Pictures("fsdelete", 2);
  // A copy, because the view takes deleted files out of m_Files and the paths are still needed to
  // look for them on disk.
  const std::vector<std::string> files = view.m_Files;
  view.m_Current = 1;
  int afterFirst = -1;
  WhenShown(view, [&] {
    view.OnKey(Qt::Key_Delete);
    afterFirst = view.List().index;
    // No Escape follows: deleting the only file left has to end the modal run by itself, with
    // IDCANCEL.
    view.OnKey(Qt::Key_Delete);
  });
  EXPECT_EQ(view.DoModal(), plat::IDCANCEL);
  EXPECT_EQ(afterFirst, 0);
  EXPECT_TRUE(view.m_Files.empty());
  EXPECT_EQ(e.prompter.asked.size(), 2u);
  EXPECT_EQ(e.prompter.asked[0].text, "Delete file f1.png ?");
  for (const std::string& f : files) EXPECT_FALSE(QFile::exists(QString::fromStdString(f)));
}

TEST(FullScreenView, WithoutZoomASmallImageStaysCentredAtItsSize) {
  Env e;
  e.settings.ZoomFullScreen = 0;
  e.settings.FullScreenText = 0;
  const std::string dir = testenv::TempFolder("fszoom");
  CFullScreenView view(nullptr, e.env);
  view.screenRect = QRect(0, 0, 800, 600);
  view.m_Files = {Picture(dir, "small.png", {320, 240}, Qt::red)};
  QImage frame = ShownFrame(view);
  ASSERT_EQ(frame.size(), QSize(800, 600));
  // (800 - 320) / 2 = 240 and (600 - 240) / 2 = 180. QRect's bottomRight() is the last pixel
  // inside, here (559, 419), so one step further out on either corner must be black.
  const QRect red(240, 180, 320, 240);
  EXPECT_EQ(frame.pixelColor(red.topLeft()), QColor(Qt::red));
  EXPECT_EQ(frame.pixelColor(red.bottomRight()), QColor(Qt::red));
  EXPECT_EQ(frame.pixelColor(red.topLeft() - QPoint(1, 1)), QColor(Qt::black));
  EXPECT_EQ(frame.pixelColor(red.bottomRight() + QPoint(1, 1)), QColor(Qt::black));
  // Picture and screen are both 4:3, so with zoom the picture grows 2.5 times and fills the
  // screen. The pixel (5, 300), in the left margin before, is then red.
  e.settings.ZoomFullScreen = 1;
  CFullScreenView zoomed(nullptr, e.env);
  zoomed.screenRect = view.screenRect;
  zoomed.m_Files = view.m_Files;
  frame = ShownFrame(zoomed);
  EXPECT_GT(frame.pixelColor(5, 300).red(), 240) << "enlarged to the screen's width";
  EXPECT_LT(frame.pixelColor(5, 300).green(), 16);
}

// The text line reads over any picture: white letters over a dark one,
// black letters over a bright one, each on a band of the other colour; and
// where the line is dark on the whole but crosses a bright sky, the band
// darkens the sky under the white letters.
TEST(FullScreenView, TextLineReadsOverDarkBrightAndMixedPictures) {
  const std::string dir = testenv::TempFolder("fstext");
  enum Under { kDark, kBright, kMixed };
  for (const Under under : {kDark, kBright, kMixed}) {
    SCOPED_TRACE(int(under));
    const std::string path = dir + "/sky" + std::to_string(int(under)) + ".png";
    // The line's width from a picture of the same size and time (its date
    // is in the line).
    const auto time = std::filesystem::file_time_type::clock::now();
    Picture(dir, path.substr(dir.size() + 1), {640, 480}, Qt::black);
    std::filesystem::last_write_time(path, time);
    const QString line = ImageCaptionText(path);
    const QFontMetrics fm(CaptionFont());
    const int width = fm.horizontalAdvance(line), height = fm.height();
    // The first column of the bright sky. 640 is the picture's width, so the loop below paints
    // none; 0 paints it all; the mixed case leaves three quarters of the text line on dark ground
    // and the last quarter on the sky.
    const int sky = under == kMixed ? width * 3 / 4 : under == kDark ? 640 : 0;
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(under == kDark ? QColor(20, 30, 80) : QColor(10, 40, 10));
    for (int y = 0; y < picture.height(); ++y)
      for (int x = sky; x < picture.width(); ++x) picture.setPixel(x, y, qRgb(235, 235, 240));
    ASSERT_TRUE(picture.save(QString::fromStdString(path)));
    // Saving again changed the file's time. Without setting it back, the date in the caption could
    // differ from the one measured, and width would no longer fit the painted line.
    std::filesystem::last_write_time(path, time);
    Env e;
    CFullScreenView view(nullptr, e.env);
    // Same size as the picture, so a column of the picture is the same column of the frame and sky
    // holds for both.
    view.screenRect = QRect(0, 0, 640, 480);
    view.m_Files = {path};
    const QImage frame = ShownFrame(view);
    int white = 0, black = 0;
    for (int y = 1; y < 1 + height; ++y)
      for (int x = 1; x < 1 + width; ++x) {
        const QColor c = frame.pixelColor(x, y);
        white += c == QColor(Qt::white);
        black += c == QColor(Qt::black);
      }
    EXPECT_GT(under == kBright ? black : white, 20) << "letters";
    EXPECT_GT(under == kBright ? white : black, 20) << "their outline";
    if (under != kMixed) continue;
    // Only the part over the sky is counted, from two pixels inside its edge. The bare sky has a
    // grey value of 235, which is neither 245 or more (letter) nor 140 or less (darkened), so sky
    // left undarkened counts as neither and pulls the sum below three quarters.
    int letters = 0, dark = 0, all = 0;
    for (int y = 1; y < 1 + height; ++y)
      for (int x = sky + 2; x < 1 + width; ++x) {
        const int v = qGray(frame.pixel(x, y));
        ++all;
        letters += v >= 245;
        dark += v <= 140;
      }
    ASSERT_GT(letters, 0) << "white letters over the sky";
    EXPECT_GE(dark + letters, all * 3 / 4) << "the sky shows through between the letters";
  }
}

TEST(FullScreenView, F5OntoAFileOfTheSameNameAsks) {
  Env e;
  const std::vector<std::string> files = Pictures("fscopy", 1);
  const std::string target = testenv::TempFolder("fscopy_target");
  // Three known bytes instead of a picture, so that any overwriting of the target shows when they
  // are read back.
  testenv::WriteBytes(target + "/f0.png", {'o', 'l', 'd'});
  CFullScreenView view(nullptr, e.env);
  view.screenRect = QRect(0, 0, 320, 240);
  view.m_Files = files;
  std::string title;
  view.chooseFolder = [&](const std::string& t, const std::string&) {
    title = t;
    return target;
  };
  e.prompter.answers = {plat::IDNO};
  RunWithKeys(view, {Qt::Key_F5, Qt::Key_F6, Qt::Key_Escape});
  // F6 overwrote the title that F5 had left, which shows that the second key reached the folder
  // choice too.
  EXPECT_EQ(title, "Move file");
  ASSERT_EQ(e.prompter.asked.size(), 2u) << "both asked";
  EXPECT_NE(e.prompter.asked[0].text.find("already exists"), std::string::npos);
  EXPECT_EQ(testenv::ReadBytes(target + "/f0.png"), (std::vector<uint8_t>{'o', 'l', 'd'}));
  EXPECT_TRUE(QFile::exists(QString::fromStdString(files[0])));
  EXPECT_EQ(e.store.GetString("Options", "FSPath", ""), "") << "nothing done, nothing stored";
}

TEST(FullScreenView, F5CopiesIntoTheFolderTheChooserShowed) {
  using testenv::PressOk;
  const std::vector<std::string> files = Pictures("fschoose", 1);
  const std::string stored = testenv::TempFolder("fschoose_stored"), typed = testenv::TempFolder("fschoose_typed");
  const std::string missing = typed + "/neu/da";
  const struct {
    std::string typed;  // empty: OK on the folder the chooser opens with
    PressOk how;
    std::string shown;
  } cases[] = {{"", PressOk::kButton, stored}, {typed + "/", PressOk::kEnter, typed}, {missing, PressOk::kButton, missing}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    // A fresh store and prompter for each case, so that a path stored or a question asked by one
    // does not count in the next.
    Env e;
    e.store.values[{"Options", "FSPath"}] = stored + "/";
    CFullScreenView view(nullptr, e.env);
    view.screenRect = QRect(0, 0, 320, 240);
    view.m_Files = files;
    testenv::ChooserSeen seen;
    // Set up before the keys are pressed, since F5 stays inside the chooser until it is answered.
    testenv::AnswerChooser(c.typed, c.shown, c.how, &seen);
    RunWithKeys(view, {Qt::Key_F5, Qt::Key_Escape});
    ASSERT_TRUE(seen.opened);
    EXPECT_EQ(seen.title, "Copy file");
    EXPECT_EQ(seen.line, c.shown);
    const bool copied = c.shown != missing;
    EXPECT_EQ(seen.tree, copied ? std::vector<std::string>{c.shown} : std::vector<std::string>{});
    EXPECT_EQ(QFile::exists(QString::fromStdString(c.shown + "/f0.png")), copied);
    // A successful copy stores the folder as the chooser showed it, without the trailing slash.
    // After a failure the old value must still be there, slash included.
    EXPECT_EQ(e.store.GetString("Options", "FSPath", ""), copied ? c.shown : stored + "/");
    // A copy that fails says so, naming the file.
    ASSERT_EQ(e.prompter.asked.size(), copied ? 0u : 1u);
    if (!copied) {
      // rfind() from position 0 that returns 0 means "starts with"; the reason after the line
      // break is left open.
      EXPECT_EQ(e.prompter.asked[0].text.rfind("The file <" + files[0] + "> could not be copied:\n", 0), 0u);
    }
  }
}

TEST(FullScreenBrowser, NewThumbnailsReplaceThePlaceholdersAndAClickPicks) {
  Env e;
  e.settings.ThumbWidth = 80;
  WindowBroadcast broadcast;
  CThumbCache cache(CThumbCache::Config::Kalvero(75, 0, &broadcast));
  ASSERT_TRUE(cache.Open((testenv::TempFolder("fsbthumbs") + "/KXThumb").c_str()));
  const std::vector<std::string> files = Pictures("fsbrowser", 30);
  CKalveroBrowser browser(nullptr, e.env);
  browser.m_pList = &files;
  browser.m_pCache = &cache;
  browser.m_Current = 3;
  browser.screenRect = QRect(0, 0, 400, 300);  // 5 x 3 cells, margins 0 and 30
  // The test calls Blink() itself, so exactly two blinks are counted however long the run takes.
  browser.ownBlinkClock = true;
  int cachedBefore = -1, cachedAfter = -1, blinks = 0;
  QImage mixed, back;
  QTimer::singleShot(0, &browser, [&] {
    // Up and painted first, so that no first paint renders the cells again below.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser, testenv::kHangMs));
    QApplication::processEvents();
    browser.Frame();
    cachedBefore = browser.CachedCells();
    static const QEvent::Type newThumbs = WindowBroadcast::RegisterMessage(WindowBroadcast::kNewThumbs);
    broadcast.PostToAll(newThumbs);
    // That event alone: a paint now would render the cells again.
    QCoreApplication::sendPostedEvents(&browser, newThumbs);
    cachedAfter = browser.CachedCells();
    // Painting renders the dropped cells again, so this frame is a full one to compare the first
    // blink with.
    const QImage before = browser.Frame();
    browser.Blink();
    mixed = browser.Frame();
    browser.Blink();
    back = browser.Frame();
    blinks = browser.BlinkCount();
    EXPECT_NE(mixed, before) << "the first tick mixes the current cell";
    EXPECT_NE(back, mixed) << "the second tick takes the mix away";
    // x = 170 lies in column 170 / 80 = 2, and y = 120 in row (120 - 30) / 80 = 1, so the click
    // picks index 1 * 5 + 2 = 7.
    QTest::mouseClick(&browser, Qt::LeftButton, {}, QPoint(2 * 80 + 10, 30 + 80 + 10));
  });
  EXPECT_EQ(browser.DoModal(), plat::IDOK);
  EXPECT_EQ(browser.Geometry().columns, 5);
  EXPECT_EQ(browser.Geometry().top, 30);
  // Of the 30 files only the 5 x 3 = 15 cells on the screen have been rendered.
  EXPECT_EQ(cachedBefore, 15);
  EXPECT_EQ(cachedAfter, 0);
  EXPECT_EQ(blinks, 2);
  EXPECT_EQ(browser.m_Current, 7);
}

TEST(MultiView, LoadsUntilAFailureAndOpensOnDoubleClick) {
  Env e;
  std::vector<std::string> opened;
  e.env.openImage = [&](const std::string& p) {
    opened.push_back(p);
    return 1;
  };
  const std::string dir = testenv::TempFolder("multi");
  CMultiView multi(nullptr, e.env);
  multi.area = QRect(0, 0, 800, 600);
  multi.m_Paths = {Picture(dir, "a.png", {400, 300}, Qt::red), Picture(dir, "b.png", {400, 300}, Qt::green),
                   dir + "/broken.png", Picture(dir, "d.png", {400, 300}, Qt::blue)};
  // Not a picture, and placed third so that a good file follows it: the fourth must stay unloaded
  // as well.
  testenv::WriteBytes(dir + "/broken.png", {1, 2, 3});
  multi.LoadImages();
  EXPECT_EQ(multi.Columns(), 2);
  EXPECT_EQ(multi.Rows(), 2);
  EXPECT_EQ(multi.Images().size(), 2u) << "the third file ends the loading";
  // Four paths make 2 x 2 cells of 400 x 300. Less 4 pixels each way that leaves 396 x 296, and
  // the height is the tighter limit for a 4:3 picture.
  EXPECT_EQ(multi.Images()[0]->Lines(), 296);
  e.settings.FullScreenText = 1;
  QTest::keyClick(&multi, Qt::Key_T);
  EXPECT_EQ(e.settings.FullScreenText, 0);
  // Column 450 / 400 = 1 and row 350 / 300 = 1 give index 3, a cell without a loaded image.
  multi.OnDoubleClick(QPoint(450, 350));  // the fourth cell: it still names its path
  EXPECT_EQ(opened, std::vector<std::string>{dir + "/d.png"});
  EXPECT_EQ(multi.result(), QDialog::Accepted);

  CMultiView one(nullptr, e.env);
  one.area = QRect(0, 0, 800, 600);
  one.m_Paths = {Picture(dir, "tiny.png", {40, 30}, Qt::red)};
  one.LoadImages();
  ASSERT_EQ(one.Images().size(), 1u);
  // 796 x 596 is free; 596 / 30 is the smaller factor, so the height decides.
  EXPECT_EQ(one.Images()[0]->Lines(), 596) << "enlarged into the client less 4 pixels";
}

TEST(ViewerBrowser, BlackFramedCellsBlinkWhiteAndTheCacheIsKalverosFiles) {
  const std::vector<std::string> files = Pictures("viewerbrowser", 3);
  // Kalvero's thumbnails first, as Kalvero's own cache makes them.
  testenv::RecordingStore kalvero;
  const std::string data = testenv::TempFolder("viewerdata");
  const std::string base = CThumbCache::BasePath(kalvero, data);
  EXPECT_EQ(base, data + "/KXThumb") << "\"ThumbNails\" empty: Kalvero's data folder";
  {
    // Lives in its own block so that it is gone before the viewer's cache opens the same base path
    // below.
    CThumbCache made(CThumbCache::Config::Kalvero(75, 0, nullptr));
    ASSERT_TRUE(made.Open(base.c_str()));
    for (const std::string& f : files) {
      int w = 0, h = 0;
      made.GetThumb(f.c_str(), w, h);
    }
    // GetThumb() only has to ask here; the thumbnails may come later, so the cache is kept until
    // all three are counted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return made.Count() == files.size(); }, testenv::kHangMs));
  }
  WindowBroadcast broadcast;
  CThumbCache cache(CThumbCache::Config::Kvshow(&broadcast));
  ASSERT_TRUE(cache.Open(base.c_str()));
  CFullScreenBrowser browser;
  browser.m_pList = &files;
  browser.m_pCache = &cache;
  browser.screenRect = QRect(0, 0, 640, 480);
  browser.ownBlinkClock = true;
  QImage cell, blinkFrame;
  QRect first;
  QTimer::singleShot(0, &browser, [&] {
    cell = browser.Cell(files[0]);
    browser.Frame();
    browser.Blink();
    blinkFrame = browser.Frame();
    // Read before the Right key moves the current cell, so that it names the place that was
    // blinking in blinkFrame.
    first = browser.CurrentCell();
    browser.OnKey(Qt::Key_Space);  // nothing in the viewer
    browser.OnKey(Qt::Key_Right);
    // Space must change nothing and Right goes from 0 to 1, so Return ends the run with index 1.
    browser.OnKey(Qt::Key_Return);
  });
  EXPECT_EQ(browser.DoModal(), plat::IDOK);
  EXPECT_EQ(browser.m_Current, 1);
  EXPECT_EQ(browser.Geometry().cell, 160);
  ASSERT_EQ(cell.size(), QSize(160, 160));
  // The corner belongs to the black frame. The blink check below reads the same corner of the
  // current cell, where half black and half white give (0 + 255) / 2 = 127 in each channel.
  EXPECT_EQ(cell.pixelColor(0, 0), QColor(Qt::black));
  const QColor middle = cell.pixelColor(80, 80);
  EXPECT_NE(middle, QColor(Qt::black)) << "the thumbnail in the middle";
  // The first blink mixes the current cell half and half with white.
  EXPECT_EQ(blinkFrame.pixelColor(first.topLeft()), QColor(127, 127, 127));
  int index = 0;
  // An empty list has to be refused without a modal run, as nothing is queued here that would
  // close a window.
  EXPECT_FALSE(RunViewerBrowser(nullptr, {}, index, kalvero, data)) << "no list";
}
