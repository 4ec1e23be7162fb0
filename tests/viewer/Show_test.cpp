/*
 * Runs the slide show window on generated pictures and checks its image index, running state,
 * stored settings, drawn pixels and control window. Start() builds a show on the fixture's
 * recording store and opens it; tests then post keys, which take effect only once Settle() has
 * turned the event loop. Settings reach the store by the time a show has ended, so round trips are
 * checked after that. The last two tests need no fixture: one reads the labels of the information
 * window, the other draws overlay text straight onto an image.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestPictures.h"
#include "editor/browse/ui/ScreenText.h"
#include "viewer/Control.h"
#include "viewer/Info.h"
#include "viewer/ShowDlg.h"

namespace {

// A flat picture made by ImageMagick.
std::string Picture(const std::string& name, const std::string& size, const std::string& fill) {
  // An empty path stands for a failed tool run.
  const std::string path = testenv::TempPath(name);
  // PNG24: ImageMagick would write a flat grey as a grey-scale file.
  if (testenv::RunTool({testenv::tools::kMagick, "-size", size, "xc:" + fill, "PNG24:" + path}) != 0) return {};
  return path;
}

// A picture with detail, so that sharpening shows.
std::string Plasma(const std::string& name, const std::string& size) {
  // The blur turns the hard edges of the checkerboard into slopes, which sharpening visibly
  // steepens; a flat colour would come out unchanged.
  const std::string path = testenv::TempPath(name);
  if (testenv::RunTool({testenv::tools::kMagick, "-size", size, "pattern:checkerboard", "-blur", "0x1", path}) != 0)
    return {};
  return path;
}

// Several passes, because handling one event can post the next. It does not wait: a show timer of
// a second or more is not sat out here, so tests post the keys themselves.
void Settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// The store is a fixture member and so outlives the shows, which are locals of the test bodies and
// hold a pointer to it.
struct ShowFixture : ::testing::Test {
  void SetUp() override { KALVERO_REQUIRE_TOOL(testenv::tools::kMagick); }
  // The order matters: delay and suppressed are set after ReadSettings() so that they win over
  // stored values, and the list must be in place before OnInitDialog() loads the first image. The
  // check is an EXPECT because ASSERT cannot be used in a function that returns a value.
  std::unique_ptr<CShowDlg> Start(std::vector<std::string> list, int delay = 0, bool suppressed = true) {
    auto show = std::make_unique<CShowDlg>(&store);
    show->ReadSettings();
    show->m_Set.delay = delay;
    show->m_Set.controlSuppressed = suppressed;
    show->m_List = std::move(list);
    EXPECT_TRUE(show->OnInitDialog());
    Settle();
    return show;
  }
  // The default "-" tells a key that was never written from one stored as 0.
  std::string Stored(const std::string& key) { return store.GetString("Options", key, "-"); }
  testenv::RecordingStore store;
};

TEST_F(ShowFixture, ListOfOneAndTheLastImage) {
  const std::string a = Picture("a.png", "64x48", "red");
  const std::string b = Picture("b.png", "64x48", "blue");
  auto one = Start({a});
  ASSERT_NE(one->Current().m_hBitmap, nullptr);
  // With delay 0 the show is stopped, so no key may leave the only image.
  for (int key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown}) {
    one->PostKey(key);
    Settle();
    EXPECT_EQ(one->m_Index, 0);
  }
  one->m_Set.delay = 1;
  one->SetRunning(true);
  one->PostKey(Qt::Key_Down);  // a tick on the last image starts over
  Settle();
  EXPECT_EQ(one->m_Index, 0);
  EXPECT_NE(one->Current().m_hBitmap, nullptr);

  // The neighbours are kept loaded as well: after End the index is 2 and Previous() must hold
  // image 1.
  auto three = Start({a, b, a});
  three->PostKey(Qt::Key_End);
  Settle();
  EXPECT_EQ(three->m_Index, 2);
  EXPECT_NE(three->Previous().m_hBitmap, nullptr);
  three->PostKey(Qt::Key_Down);
  Settle();
  EXPECT_EQ(three->m_Index, 2) << "stopped: Down on the last image does nothing";
  // Running changes what Down does at the end: from index 2 it wraps to 0, where Next() must be
  // ready, and the next Down reaches 1, which has a neighbour on both sides.
  three->m_Set.delay = 2;
  three->SetRunning(true);
  three->PostKey(Qt::Key_Down);
  Settle();
  EXPECT_EQ(three->m_Index, 0) << "running: the first image follows";
  EXPECT_NE(three->Next().m_hBitmap, nullptr);
  three->PostKey(Qt::Key_Down);
  Settle();
  EXPECT_EQ(three->m_Index, 1);
  EXPECT_NE(three->Previous().m_hBitmap, nullptr);
  EXPECT_NE(three->Next().m_hBitmap, nullptr);
}

TEST_F(ShowFixture, StartIndexInsideTheList) {
  const std::string a = Picture("a.png", "64x48", "red");
  const std::vector<std::string> five(5, a);
  // Pairs of requested start and index shown. Five images allow 0 to 4; 5, the first value past
  // the end, falls back to 0 just as -1 does.
  for (const auto& [start, shown] : {std::pair{2, 2}, {4, 4}, {5, 0}, {-1, 0}, {100000, 0}}) {
    // Built without Start(), since m_Set.start must be set before OnInitDialog() uses it.
    auto show = std::make_unique<CShowDlg>(&store);
    show->m_Set.start = start;
    show->m_Set.controlSuppressed = true;
    show->m_List = five;
    ASSERT_TRUE(show->OnInitDialog());
    Settle();
    EXPECT_EQ(show->m_Index, shown) << start;
    EXPECT_NE(show->Current().m_hBitmap, nullptr) << start;
  }
}

TEST_F(ShowFixture, DelayZeroNeverRuns) {
  const std::string a = Picture("a.png", "64x48", "red");
  auto show = Start({a, a}, 0);
  EXPECT_FALSE(show->IsRunning());
  // D toggles the show, but with a delay of 0 there is no interval to run with, so it stays
  // stopped.
  show->PostKey(Qt::Key_D);
  Settle();
  EXPECT_FALSE(show->IsRunning());
  show->OpenPicker();
  EXPECT_FALSE(show->IsRunning());

  // The delay is in seconds and the interval in milliseconds: 3 becomes 3000.
  auto timed = Start({a, a}, 3);
  EXPECT_TRUE(timed->IsRunning());
  EXPECT_EQ(timed->m_Interval, 3000);
  timed->PostKey(Qt::Key_D);
  Settle();
  EXPECT_FALSE(timed->IsRunning());
  // D has stopped the show above, yet the picker starts it again because the delay is not 0.
  timed->OpenPicker();  // the show runs after the picker
  EXPECT_TRUE(timed->IsRunning());
}

TEST_F(ShowFixture, OverlayKeysCycleAndSettingsRoundTrip) {
  store.WriteInt("Options", "Delay", 7);
  store.WriteInt("Options", "Sharpen", 12);
  store.WriteInt("Options", "NameSize", 3);
  const std::string a = Picture("a.png", "64x48", "red");
  {
    auto show = std::make_unique<CShowDlg>(&store);
    show->ReadSettings();
    EXPECT_EQ(show->m_Set.delay, 7);
    EXPECT_EQ(show->m_Set.sharpen, 12);
    EXPECT_EQ(show->m_Set.nameSize, 3);
    show->m_List = {a};
    ASSERT_TRUE(show->OnInitDialog());
    Settle();
    std::vector<int> sizes;
    // Starting from the stored 3, N steps to 0, 1, 2 and 3: a full cycle that leaves NameSize at
    // its old value for the check at the end.
    for (int i = 0; i < 4; ++i) {
      show->PostKey(Qt::Key_N);
      Settle();
      sizes.push_back(show->m_Set.nameSize);
    }
    EXPECT_EQ(sizes, (std::vector<int>{0, 1, 2, 3}));
    show->PostKey(Qt::Key_E);
    Settle();
  }
  // The block above has destroyed the show, so these are the values it left behind. ExifSize is 1
  // after the single E.
  EXPECT_EQ(Stored("Delay"), "7");
  EXPECT_EQ(Stored("Sharpen"), "12");
  EXPECT_EQ(Stored("NameSize"), "3");
  EXPECT_EQ(Stored("ExifSize"), "1");
  // Looks at the recorded keys directly, to prove that no colour was written at all.
  EXPECT_EQ(store.values.count(std::make_pair(std::string("Options"), std::string("FSBColor"))), 0u);
}

TEST_F(ShowFixture, SharpensOnlyImagesLargerThanTheScreen) {
  const std::string big = Plasma("big.png", "1700x1300");
  const std::string small = Plasma("small.png", "300x200");
  // Uses a new show for each call, so no image prepared with another sharpen value can be reused.
  // The screen size is returned because the scaled picture has to match it in one direction.
  auto render = [&](const std::string& path, int sharpen, CDib& out) {
    auto show = Start({path});
    show->m_Set.sharpen = sharpen;
    EXPECT_TRUE(show->Render(0, out, false));
    return std::make_pair(show->m_ScreenWidth, show->m_ScreenHeight);
  };
  CDib plain, sharp, smallPlain, smallSharp;
  const auto screen = render(big, 0, plain);
  render(big, 100, sharp);
  EXPECT_TRUE(sharp.Width() == screen.first || sharp.Lines() == screen.second);
  EXPECT_EQ(plain.Width(), sharp.Width());
  // MaxDiff() records a failure of its own when the sizes differ, so its huge mismatch value
  // cannot pass here as a strong sharpening effect.
  EXPECT_GT(testenv::MaxDiff(plain, sharp), 8) << "reduced after sharpening";
  // The 300x200 picture is enlarged, and then a sharpen value of 100 must not change a single byte
  // compared with 0.
  render(small, 0, smallPlain);
  render(small, 100, smallSharp);
  EXPECT_TRUE(smallPlain.Width() == screen.first || smallPlain.Lines() == screen.second) << "scaled up";
  EXPECT_EQ(testenv::MaxDiff(smallPlain, smallSharp), 0) << "not sharpened";
}

TEST_F(ShowFixture, KeyDuringSlowLoadShowsTheImageAskedFor) {
  const std::string corpus = testenv::CorpusDir();
  if (corpus.empty()) KALVERO_SKIP(testenv::SkipKind::kCorpus) << "no corpus";
  const std::string big = corpus + "/jpeg/camera/exif-samples/67-0_length_string.jpg";
  const std::string red = Picture("a.png", "64x48", "red");
  auto show = Start({red, big, red});
  ASSERT_EQ(show->m_Index, 0);
  // The second Down is waiting while the first one decodes the large file.
  show->PostKey(Qt::Key_Down);
  // Both keys are queued before the event loop turns, so the second is already pending when the
  // first is handled.
  show->PostKey(Qt::Key_Down);
  // Gives the large file up to 50 rounds to load, but stops as soon as the third image is reached.
  for (int i = 0; i < 50 && show->m_Index != 2; ++i) Settle();
  EXPECT_EQ(show->m_Index, 2);
  ASSERT_NE(show->Current().m_hBitmap, nullptr);
  // Pixels are stored blue, green, red, so bgr[2] is the red value. The index alone could be right
  // while the bitmap still belonged to the large photo.
  const uint8_t* bgr = show->Current().Adr();
  EXPECT_TRUE(bgr[2] > 200 && bgr[0] < 50) << "the red third image";
}

// The colours of the name overlay over a flat background of grey level g.
struct OverlayLook {
  // The last two count rows of pixels, by whether the first pixel that stands out is lighter or
  // darker than the background.
  int darkest = 255, lightest = 0, firstLighter = 0, firstDarker = 0;
};

// Scans only the top left part, where the name is drawn; the frame must be at least 300 by 40
// pixels.
OverlayLook LookOf(const QImage& frame, int grey) {
  OverlayLook look;
  for (int y = 2; y < 40; ++y) {
    bool first = true;
    for (int x = 2; x < 300; ++x) {
      const int v = qGray(frame.pixel(x, y));
      look.darkest = std::min(look.darkest, v);
      look.lightest = std::max(look.lightest, v);
      // Going from the left, the outline is met before the letter, so this pixel tells the
      // outline's side. Over grey 200 a value of 255 is 55 off and counts as lighter; a value of
      // 205 is within 8 and is passed over. Rows without text count for neither.
      if (first && std::abs(v - grey) > 8) {
        (v > grey ? look.firstLighter : look.firstDarker)++;
        first = false;
      }
    }
  }
  return look;
}

TEST_F(ShowFixture, OverlayContrastsWithTheImage) {
  const std::string bright = Picture("bright.png", "2000x2000", "rgb(200,200,200)");
  const std::string dark = Picture("dark.png", "2000x2000", "rgb(60,60,60)");
  auto show = Start({bright, dark});
  // Set directly rather than by key; Frame() draws the overlay with the value it finds.
  show->m_Set.nameSize = 3;
  ASSERT_NE(show->Current().m_hBitmap, nullptr);
  const OverlayLook b = LookOf(show->Frame(), 200);
  EXPECT_LE(b.darkest, 10) << "black letters";
  EXPECT_GE(b.lightest, 245) << "white outline";
  EXPECT_GT(b.firstLighter, b.firstDarker) << "the outline comes first";
  show->PostKey(Qt::Key_Down);
  Settle();
  const OverlayLook d = LookOf(show->Frame(), 60);
  EXPECT_GE(d.lightest, 245) << "white letters";
  EXPECT_LE(d.darkest, 10) << "black outline";
  EXPECT_GT(d.firstDarker, d.firstLighter);
  // The text is the last folder, a bullet and the file name without its final extension, so the
  // dot inside beach.1 stays.
  EXPECT_EQ(CShowDlg::NameText("/photos/summer/beach.1.jpg").toStdString(), "summer \u2022 beach.1");
}

// The box of the white pixels of frame (the letters on a dark screen).
QRect WhiteBox(const QImage& frame) {
  // Starts as a null rectangle and grows by one pixel at a time, so a frame without white gives an
  // empty box. Pure red fails on green and blue, which keeps the red test picture out.
  QRect box;
  for (int y = 0; y < frame.height(); ++y)
    for (int x = 0; x < frame.width(); ++x) {
      const QColor c = frame.pixelColor(x, y);
      if (c.red() >= 245 && c.green() >= 245 && c.blue() >= 245) box |= QRect(x, y, 1, 1);
    }
  return box;
}

TEST_F(ShowFixture, TheNameOverlayStaysClearOfTheControlWindow) {
  ASSERT_FALSE(CControl::GlyphFamily().isEmpty()) << "no installed font has the media symbols";
  const std::string red = Picture("name-red.png", "64x48", "red");
  auto show = Start({red, red}, 0, false);
  show->m_Set.nameSize = 3;
  CControl* control = show->Control();
  ASSERT_NE(control, nullptr);
  Settle();
  // The control is a window of its own, so its global position is mapped into the show's
  // coordinates. It is worked out anew at each call because the control moves during the test.
  const auto cover = [&] {
    const QRect g = control->frameGeometry();
    return QRect(show->mapFromGlobal(g.topLeft()), g.size());
  };
  ASSERT_TRUE(cover().contains(QPoint(3, 3))) << "the control opens at the top left";
  const QRect name = WhiteBox(show->Frame());
  ASSERT_FALSE(name.isEmpty()) << "the name is drawn";
  EXPECT_FALSE(name.intersects(cover())) << "name at " << name.x() << "," << name.y();
  // Away from the corner, the name goes back to its place.
  control->move(show->mapToGlobal(QPoint(show->width() - control->frameGeometry().width() - 20, show->height() / 2)));
  Settle();
  const QRect back = WhiteBox(show->Frame());
  EXPECT_FALSE(back.intersects(cover()));
  // With the control gone, nothing can push the name aside; this box is the reference for the one
  // measured before.
  show->ToggleControl();  // closed: the name's own place
  Settle();
  const QRect own = WhiteBox(show->Frame());
  EXPECT_EQ(back, own);
  EXPECT_LE(own.top(), 12);
  // Proves that the name really had been moved while the control covered the corner.
  EXPECT_NE(name.topLeft(), own.topLeft());
}

TEST_F(ShowFixture, ControlWindow) {
  ASSERT_FALSE(CControl::GlyphFamily().isEmpty()) << "no installed font has the media symbols";
  std::vector<std::string> ten(10, Picture("a.png", "64x48", "red"));
  auto show = Start(ten, 0, false);
  CControl* control = show->Control();
  ASSERT_NE(control, nullptr);
  // The bar starts at 1 and cannot show a delay of 0, so only the field tells the real value.
  EXPECT_EQ(control->DelayBar()->value(), 1);
  EXPECT_EQ(control->DelayEdit()->text(), "0");
  EXPECT_EQ(control->windowTitle(), "Slideshow Control  1/10");
  // The bar's value does not change, but Qt still reports the action, and that is enough to turn
  // the delay from 0 to 1 and start the show.
  control->DelayBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);  // already at 1
  EXPECT_EQ(show->m_Set.delay, 1);
  EXPECT_TRUE(show->IsRunning());
  // A page step is 3 here: 1 becomes 4, and the interval follows as 4000 ms.
  control->DelayBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(show->m_Set.delay, 4);
  EXPECT_EQ(show->m_Interval, 4000);
  EXPECT_EQ(control->DelayEdit()->text(), "4");
  control->SharpenBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(show->m_Set.sharpen, 8);

  show->PostKey(Qt::Key_Down);
  show->PostKey(Qt::Key_Down);
  Settle();
  // The title counts from one: two Downs from index 0 lead to index 2, shown as 3.
  EXPECT_EQ(control->windowTitle(), "Slideshow Control  3/10");

  control->close();  // the close box closes the control window only
  Settle();
  EXPECT_EQ(show->Control(), nullptr);
  EXPECT_TRUE(show->isVisible());
  // The control's position is stored when it closes, while the show itself is still open.
  EXPECT_EQ(store.values.count(std::make_pair(std::string("Options"), std::string("Kvshow_ControlLeft"))), 1u);

  show->PostKey(Qt::Key_Space);
  Settle();
  ASSERT_NE(show->Control(), nullptr);
  bool finished = false;
  QObject::connect(show.get(), &CShowDlg::finished, [&] { finished = true; });
  // The key goes to the control window, yet it has to end the whole show and store the values set
  // with the bars.
  QTest::keyClick(show->Control(), Qt::Key_Escape);  // ends the viewer
  Settle();
  EXPECT_TRUE(finished);
  EXPECT_EQ(Stored("Delay"), "4");
  EXPECT_EQ(Stored("Sharpen"), "8");
}

// Esc ends the show whichever window or widget of it has the keyboard: the
// show window, the control window and each of its controls.
TEST_F(ShowFixture, EscapeEndsTheShowFromEveryWindowOfIt) {
  ASSERT_FALSE(CControl::GlyphFamily().isEmpty()) << "no installed font has the media symbols";
  const std::vector<std::string> list(3, Picture("esc.png", "64x48", "blue"));
  // Functions rather than pointers, because the widgets exist only after Start() has made the show
  // they belong to.
  const std::vector<std::pair<std::string, std::function<QWidget*(CShowDlg&)>>> targets = {
      {"show window", [](CShowDlg& s) { return static_cast<QWidget*>(&s); }},
      {"control window", [](CShowDlg& s) { return static_cast<QWidget*>(s.Control()); }},
      {"play button", [](CShowDlg& s) { return static_cast<QWidget*>(s.Control()->Button(1000)); }},
      {"last button", [](CShowDlg& s) { return static_cast<QWidget*>(s.Control()->Button(1005)); }},
      {"delay bar", [](CShowDlg& s) { return static_cast<QWidget*>(s.Control()->DelayBar()); }},
      {"sharpen bar", [](CShowDlg& s) { return static_cast<QWidget*>(s.Control()->SharpenBar()); }},
      {"delay field", [](CShowDlg& s) { return static_cast<QWidget*>(s.Control()->DelayEdit()); }},
  };
  for (const auto& [name, target] : targets) {
    SCOPED_TRACE(name);
    // Each target needs a new show, since Esc ends the one it is tried on.
    auto show = Start(list, 0, false);
    ASSERT_NE(show->Control(), nullptr);
    bool finished = false;
    QObject::connect(show.get(), &CShowDlg::finished, [&] { finished = true; });
    QWidget* widget = target(*show);
    ASSERT_NE(widget, nullptr);
    widget->window()->activateWindow();
    widget->setFocus();
    QTest::keyClick(widget, Qt::Key_Escape);
    // Waits for the signal for up to two seconds, so the show may also finish a little after the
    // key was handled.
    EXPECT_TRUE(QTest::qWaitFor([&] { return finished; }, 2000));
    EXPECT_FALSE(show->isVisible());
  }
}

// The control window closed from the keyboard (Space) or its close box: the
// show window has the keyboard again, so the next Esc reaches the show.
TEST_F(ShowFixture, TheKeyboardComesBackToTheShowWhenTheControlWindowCloses) {
  ASSERT_FALSE(CControl::GlyphFamily().isEmpty()) << "no installed font has the media symbols";
  const std::vector<std::string> list(3, Picture("esc.png", "64x48", "blue"));
  for (const bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox ? "close box" : "Space");
    auto show = Start(list, 0, false);
    CControl* control = show->Control();
    ASSERT_NE(control, nullptr);
    control->activateWindow();
    // The control must really be active first; otherwise the show could have kept the keyboard all
    // along and the checks below would prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == control; }, 2000));
    if (closeBox)
      control->close();
    else
      QTest::keyClick(control, Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return show->Control() == nullptr; }, 2000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == show.get(); }, 2000));
    // An active window is not enough: keys go to the focus widget, which must be the show itself.
    EXPECT_EQ(QApplication::focusWidget(), show.get());
  }
}

}  // namespace

// The information window explains the call in the program's own words.
TEST(ShowInfo, ShowsTheKeysAndTheCallAsWritten) {
  CInfo info;
  QStringList shown;
  for (const QLabel* label : info.findChildren<QLabel*>()) shown << label->text();
  // QStringList::contains compares whole strings, so each text must be the complete text of one
  // label.
  for (const char* text : {"call: Kvshow list /t4", "Quit Slideshow", "This Program is Part of Kalvero"})
    EXPECT_TRUE(shown.contains(QString::fromUtf8(text))) << text;
}

// White letters chosen by a box that is dark on the whole (trees) stay
// readable where the picture under them is bright (the sky beside them):
// the box lies on a band of the outline colour.
TEST(ShowOverlay, LettersOverABrightPartOfADarkBoxStandOnABand) {
  QImage frame(600, 100, QImage::Format_RGB32);
  frame.fill(Qt::black);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setBold(true);
  font.setPixelSize(40);
  const QString text = QStringLiteral("summer \u2022 IMG_0001");
  const int width = QFontMetrics(font).horizontalAdvance(text);
  // About three quarters of the text lies over black, which makes the box dark on average and the
  // letters white. They would be hard to read on the 235 grey of the last quarter.
  const int sky = width * 3 / 4;  // the box's last quarter over the bright sky
  for (int y = 0; y < frame.height(); ++y)
    for (int x = sky; x < frame.width(); ++x) frame.setPixel(x, y, qRgb(235, 235, 235));
  DrawOutlinedText(frame, font, 2, 2, text);
  const int height = QFontMetrics(font).height();
  int letters = 0, dark = 0, all = 0;
  // Looks only at the part of the text box over the sky, starting two pixels in from the edge.
  for (int y = 2; y < 2 + height; ++y)
    for (int x = sky + 2; x < 2 + width; ++x) {
      const int v = qGray(frame.pixel(x, y));
      ++all;
      letters += v >= 245;
      // Bare sky is 235 and falls in neither group, as it is above 140 and below 245.
      dark += v <= 140;
    }
  ASSERT_GT(letters, 0) << "white letters";
  // One pixel in ten may be in between, which leaves room for the soft edges of the letters: of
  // 1000 pixels, 900 must be band or letter.
  EXPECT_GE(dark + letters, all * 9 / 10) << "the sky shows through between the letters";
}
