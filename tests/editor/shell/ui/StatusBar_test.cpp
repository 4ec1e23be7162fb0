#include <gtest/gtest.h>

#include <QApplication>
#include <QResizeEvent>
#include <cstring>
#include <memory>

#include "editor/view/ui/ViewFrame.h"
#include "editor/app/ui/MainFrame.h"
#include "editor/shell/IClock.h"
#include "editor/shell/ProgressThrottle.h"
#include "editor/shell/StatusProgress.h"
#include "editor/shell/ui/MainStatusBar.h"
#include "editor/shell/ui/MainStatusPanes.h"
#include "editor/shell/ui/PointerState.h"
#include "editor/view/ui/StatusBarUpdate.h"
#include "editor/tools_retouch/Measuring.h"
#include "editor/tools_retouch/RetouchWindows.h"
#include "editor/tools_retouch/ui/MeasuringDlg.h"
#include "editor/view/ChildView.h"
#include "editor/view/ui/ChildViewWidget.h"
#include "imagelib/ops/Paint24.h"
#include <QTest>
#include <QProgressBar>
#include "tests/support/ScreenGrab.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace {

// Time as the test says.
class StepClock : public IClock {
 public:
  uint32_t TickCount() override { return now; }
  void SingleShot(int, std::function<void()>) override {}
  uint32_t now = 1000;
};

// Counts the resizes it is sent.
class ViewWidget : public QWidget {
 public:
  int resizes = 0;

 protected:
  void resizeEvent(QResizeEvent*) override { ++resizes; }
};

class StatusBarTest : public ::testing::Test {
 protected:
  // The job's bar on the screen, its throttle on clock.
  QProgressBar* ShowJobBar(StepClock& clock) {
    bar->SetClock(&clock);
    bar->EnableProgress(true, 100);
    testenv::OnScreen(bar);
    return bar->findChild<QProgressBar*>();
  }

  void SetUp() override {
    frame = std::make_unique<CMainFrame>(services, settings);
    bar = new CMainStatusBar;
    frame->setStatusBar(bar);
    widget = new ViewWidget;
    frame->setCentralWidget(widget);
    frame->SetActiveView(&view, widget);
    frame->show();
    QApplication::processEvents();
    SetPointerHook({[this] { return widget->mapToGlobal(mouse); }, [this] { return ctrl; }});
  }
  void TearDown() override { SetPointerHook({}); }

  // A 4 x 2 image in the given row order; (x, y) with row 0 at the top.
  void MakeImage(bool topDown) { ASSERT_TRUE(view.m_Dib.Create(4, topDown ? -2 : 2, 24)); }
  void Put(int x, int y, int r, int g, int b) {
    const int row = view.m_Dib.Height() < 0 ? y : view.m_Dib.Lines() - 1 - y;
    uint8_t* p = view.m_Dib.Adr() + row * view.m_Dib.BPL() + 3 * x;
    p[0] = uint8_t(b), p[1] = uint8_t(g), p[2] = uint8_t(r);
  }
  int W(const char* text) { return bar->TextWidth(QString::fromLatin1(text)); }

  CServices services;
  CProgramSettings settings;
  CChildView view{services, settings};
  std::unique_ptr<CMainFrame> frame;
  CMainStatusBar* bar = nullptr;
  ViewWidget* widget = nullptr;
  QPoint mouse{0, 0};
  bool ctrl = false;
};

}  // namespace

TEST_F(StatusBarTest, TwelvePanes) {
  EXPECT_EQ(GetMainFrame(), frame.get());
  EXPECT_EQ(GetActiveImageView(), &view);
  EXPECT_EQ(frame->MainStatusBar(), bar);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(bar->PaneId(i), 105) << i;
  EXPECT_EQ(bar->PaneId(9), 59137);
  EXPECT_EQ(bar->PaneId(10), 59138);
  EXPECT_EQ(bar->PaneId(11), 59139);
  EXPECT_EQ(bar->PaneId(12), 0);
  EXPECT_EQ(bar->TextWidth("255."), QFontMetrics(bar->font()).horizontalAdvance("255.") + 2);
  EXPECT_EQ(GetStatusTextWidth("255."), bar->TextWidth("255."));
  // The progress pane stretches over what the others leave.
  bar->SetPaneWidth(0, 16);
  QApplication::processEvents();
  EXPECT_GT(bar->PaneWidth(8), bar->width() / 2);
  bar->EnableProgress(true, 40);
  bar->SetProgress(10);
  EXPECT_TRUE(bar->IsProgressOn());
  EXPECT_EQ(bar->Progress(), 10);
  EXPECT_EQ(bar->ProgressTotal(), 40);
  bar->SetPaneText(8, "Saving");
  UpdateStatusBar(STATUS_PROGRESS, 0);
  EXPECT_FALSE(bar->IsProgressOn());
  EXPECT_EQ(bar->PaneText(8), "");
}

// A job that never returns to the event loop still sees its text and bar,
// but the bar is not repainted for every change (a camera import makes
// hundreds a second); what changed within the interval the event loop shows
// at its end.
TEST_F(StatusBarTest, ChangesShowAtOnceAtMostOncePerInterval) {
  StepClock clock;
  bar->SetClock(&clock);
  bar->SetPaneWidth(7, 200);
  bar->EnableProgress(true, 100);
  const auto painted = [this] { return bar->grab().toImage(); };
  const auto same = [](const QImage& a, const QImage& b) { return testenv::MaxChannelDifference(a, b) <= 2; };
  testenv::OnScreen(bar);
  bar->SetPaneText(7, "first.jpg");
  const QImage first = painted();
  EXPECT_TRUE(same(testenv::OnScreenAsIs(bar), first));
  clock.now += 10;
  bar->SetPaneText(7, "second.jpg");
  bar->SetProgress(60);
  EXPECT_EQ(bar->PaneText(7), "second.jpg");
  EXPECT_TRUE(same(testenv::OnScreen(bar), first)) << "shown within the interval";
  clock.now += CMainStatusBar::kRepaintMs;
  bar->SetProgress(61);
  EXPECT_FALSE(same(testenv::OnScreenAsIs(bar), first)) << "the text and bar of the interval are not shown";
  EXPECT_TRUE(same(testenv::OnScreenAsIs(bar), painted()));
  clock.now += 1;
  const QImage second = testenv::OnScreen(bar);
  bar->SetPaneText(7, "third.jpg");
  EXPECT_EQ(bar->PaneText(7), "third.jpg");
  EXPECT_TRUE(same(testenv::OnScreen(bar), second)) << "shown within the interval";
  clock.now += CMainStatusBar::kRepaintMs;
  EXPECT_TRUE(QTest::qWaitFor([&] { return !same(testenv::OnScreen(bar), second); }))
      << "the event loop never showed what is held";
  EXPECT_TRUE(same(testenv::OnScreen(bar), painted()));
  bar->SetClock(nullptr);
}

TEST_F(StatusBarTest, PixelUnderTheMouseInBothRowOrders) {
  struct Case {
    QPoint at;
    bool ctrl;
    const char *p4, *p5, *p6;
    QColor c4, c5;
  };
  const QColor grey(64, 64, 64), black(0, 0, 0), red(128, 0, 0), green(0, 128, 0);
  const Case cases[] = {
      {{0, 0}, false, "W:0", "K:100", "", grey, black},  {{1, 0}, false, "W:255", "K:0", "", grey, black},
      {{2, 0}, false, "W:128", "K:49", "", grey, black}, {{3, 0}, false, "171", "16", "0", red, green},
      {{3, 0}, true, "AB", "10", "00", red, green},      {{0, 1}, false, "1", "2", "3", red, green},
  };
  for (bool topDown : {false, true}) {
    MakeImage(topDown);
    Put(0, 0, 0, 0, 0);
    Put(1, 0, 255, 255, 255);
    Put(2, 0, 128, 128, 128);
    Put(3, 0, 171, 16, 0);
    Put(0, 1, 1, 2, 3);
    view.m_Path = "/photos/a.jpg";
    for (const Case& c : cases) {
      mouse = c.at;
      ctrl = c.ctrl;
      UpdateStatusBar(STATUS_PIXEL, 0);
      const auto where = QStringLiteral("%1,%2 topDown %3").arg(c.at.x()).arg(c.at.y()).arg(topDown).toStdString();
      EXPECT_EQ(bar->PaneText(4), c.p4) << where;
      EXPECT_EQ(bar->PaneText(5), c.p5) << where;
      EXPECT_EQ(bar->PaneText(6), c.p6) << where;
      EXPECT_EQ(bar->PaneTextColor(4), c.c4) << where;
      EXPECT_EQ(bar->PaneTextColor(5), c.c5) << where;
      EXPECT_EQ(bar->PaneText(7), QStringLiteral("X:%1,Y:%2").arg(c.at.x()).arg(c.at.y())) << where;
      EXPECT_EQ(bar->PaneWidth(7), W("X:8888,Y:8888"));
      EXPECT_EQ(g_LastImagePoint, (plat::Point{c.at.x(), c.at.y()}));
      if (*c.p6) {
        EXPECT_EQ(bar->PaneTextColor(6), QColor(0, 0, 128));
        EXPECT_EQ(bar->PaneWidth(4), W("255."));
      } else {
        EXPECT_EQ(bar->PaneWidth(4), W("W:888"));
        EXPECT_EQ(bar->PaneWidth(5), W("K:100"));
        EXPECT_EQ(bar->PaneWidth(6), 3 * W("255.") - W("K:100") - W("W:888"));
      }
    }
  }
  // Outside the image, and an image without a file: panes 4 to 7 empty
  // (view x -1 is image x trunc(-1 + 0.5) = 0; -2 lies outside).
  for (QPoint outside : {QPoint(4, 0), QPoint(-2, 1), QPoint(0, 2)}) {
    mouse = outside;
    UpdateStatusBar(STATUS_PIXEL, 0);
    for (int pane = 4; pane <= 7; ++pane) {
      EXPECT_EQ(bar->PaneText(pane), "");
      EXPECT_EQ(bar->PaneWidth(pane), 0);
    }
  }
  mouse = {3, 0};
  view.m_Path.clear();
  UpdateStatusBar(STATUS_PIXEL, 0);
  EXPECT_EQ(bar->PaneText(4), "");
}

TEST_F(StatusBarTest, GivenColour) {
  bar->SetPaneText(7, "X:1,Y:1");
  UpdateStatusBar(STATUS_COLOR, plat::Rgb(10, 20, 30));
  EXPECT_EQ(bar->PaneText(4), "10");
  EXPECT_EQ(bar->PaneText(5), "20");
  EXPECT_EQ(bar->PaneText(6), "30");
  EXPECT_EQ(bar->PaneText(7), "");
  EXPECT_EQ(bar->PaneWidth(7), 0);
  UpdateStatusBar(STATUS_COLOR, plat::Rgb(128, 128, 128));
  EXPECT_EQ(bar->PaneText(4), "W:128");
  EXPECT_EQ(bar->PaneText(5), "K:49");
  // With flag 8 the colour is not shown.
  UpdateStatusBar(STATUS_PIXEL | STATUS_COLOR, plat::Rgb(10, 20, 30));
  EXPECT_EQ(bar->PaneText(4), "");
}

TEST_F(StatusBarTest, FileSizeResolutionAndZoom) {
  UpdateStatusBar(STATUS_ALL, 0);  // no image
  EXPECT_EQ(bar->PaneText(0), "");
  EXPECT_EQ(bar->PaneWidth(0), 16);
  EXPECT_EQ(bar->PaneWidth(1), 0);
  EXPECT_EQ(bar->PaneWidth(2), 0);
  EXPECT_EQ(bar->PaneText(3), "");

  ASSERT_TRUE(view.m_Dib.Create(3000, 2000, 24));
  view.m_Dib.m_DpiX = view.m_Dib.m_DpiY = 300;
  view.m_Zoom = 0.333;
  UpdateStatusBar(STATUS_ALL, 0);  // an image without a file
  EXPECT_EQ(bar->PaneText(0), "");
  EXPECT_EQ(bar->PaneWidth(0), 16);
  EXPECT_EQ(bar->PaneTipText(0), "");
  EXPECT_EQ(bar->PaneText(2), "3000x2000");
  EXPECT_EQ(bar->PaneWidth(2), W("3000x2000"));
  EXPECT_EQ(bar->PaneTipText(2), "300 DPI, 25.40 x 16.93 cm");
  EXPECT_EQ(bar->PaneText(3), "33%");

  const std::string path = testenv::TempDir() + "/status photo.jpg";
  ASSERT_TRUE(testenv::WriteBytes(path, std::vector<uint8_t>(1536, 7)));
  view.m_Path = path;
  view.m_Dib.m_DpiX = 0;
  UpdateStatusBar(STATUS_FILE | STATUS_SIZE, 0);
  EXPECT_EQ(bar->PaneText(0), "status photo.jpg");
  EXPECT_EQ(bar->PaneWidth(0), W("status photo.jpg") + 20);
  EXPECT_EQ(bar->PaneTipText(0), QString::fromStdString(path));
  EXPECT_EQ(bar->PaneText(1), "1.50 KB");
  EXPECT_EQ(bar->PaneWidth(1), W("1.50 KB"));
  EXPECT_EQ(bar->PaneTipText(1), "17.17 MB");  // 3000 x 2000 x 3
  EXPECT_EQ(bar->PaneTipText(2), "");          // 0 DPI
}

TEST_F(StatusBarTest, RefreshAndMeasuringLine) {
  ASSERT_TRUE(view.m_Dib.Create(8, 8, 24));
  RefreshImageView(nullptr, true, true, true);
  QApplication::processEvents();
  EXPECT_EQ(view.m_Geom.ImageWidth(), 8);  // laid out for the new image
  EXPECT_EQ(bar->PaneText(2), "8x8");  // the status bar follows
  ASSERT_TRUE(view.m_Dib.Create(6, 8, 24));
  RefreshImageView(nullptr, false, false, false);
  QApplication::processEvents();
  EXPECT_EQ(view.m_Geom.ImageWidth(), 8);  // no new layout asked for
  EXPECT_EQ(bar->PaneText(2), "6x8");

  CRetouchWindows tools;
  ShowCursorPosition(tools, QPoint(1, 2));  // closed: nothing
  CMeasuring measuring;
  std::string shown;
  measuring.m_ShowMouseText = [&shown](const std::string& t) { shown = t; };
  tools.measuring = &measuring;
  ShowCursorPosition(tools, QPoint(12, -3));
  EXPECT_EQ(shown, "  12,  -3");
  ShowCursorPosition(tools, QPoint(12345, 7));
  EXPECT_EQ(shown, "12345,   7");
}

// A main frame with its status bar and the real view widget, shown.
struct FrameOnTheView : ::testing::Test {
  void SetUp() override {
    frame.setStatusBar(bar);
    frame.setCentralWidget(widget);
    frame.SetActiveView(&view, widget);
    frame.resize(400, 300);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  }
  CServices services;
  CProgramSettings settings;
  CChildView view{services, settings};
  CMainFrame frame{services, settings};
  CMainStatusBar* bar = new CMainStatusBar;
  CChildViewWidget* widget = new CChildViewWidget(view, nullptr);
};

// The refresh a tool asks for shows its new pixels and size on the real
// view, without a zoom or a re-fit.
TEST_F(FrameOnTheView, RefreshRepaintsTheViewportWithTheNewPixels) {
  ASSERT_TRUE(view.m_Dib.Create(40, 30, 24));
  view.m_Dib.Clear(plat::Rgb(200, 0, 0));
  view.RefreshOrFit();
  QApplication::processEvents();
  auto shown = [&](int x, int y) {
    const QImage shot = testenv::OnScreen(widget->viewport());
    const plat::Point o = view.CentringOffset();
    return QColor(shot.pixel(o.x + x, o.y + y));
  };
  ASSERT_EQ(shown(5, 5), QColor(200, 0, 0));
  // A tool's result: other pixels, then a smaller image.
  view.m_Dib.Clear(plat::Rgb(0, 0, 200));
  RefreshImageView(nullptr, true, false, true);
  QApplication::processEvents();
  EXPECT_EQ(shown(5, 5), QColor(0, 0, 200));
  ASSERT_TRUE(view.m_Dib.Create(20, 10, 24));
  view.m_Dib.Clear(plat::Rgb(0, 150, 0));
  RefreshImageView(nullptr, true, false, true);
  QApplication::processEvents();
  EXPECT_EQ(shown(19, 9), QColor(0, 150, 0));
  EXPECT_EQ(bar->PaneText(2), "20x10");
  // Only pixels changed: the viewport repaints all the same.
  view.m_Dib.Clear(plat::Rgb(90, 90, 0));
  RefreshImageView(nullptr, false, false, false);
  QApplication::processEvents();
  EXPECT_EQ(shown(0, 0), QColor(90, 90, 0));
}

// On the real view the pointer is read where the picture is painted, in
// the scroll area's viewport inside its frame: the position and the colour
// are those of the pixel under the pointer.
TEST_F(FrameOnTheView, StatusBarNamesThePixelUnderThePointer) {
  ASSERT_NE(widget->viewport()->pos(), QPoint(0, 0));  // the frame the old reading missed
  ASSERT_TRUE(view.m_Dib.Create(40, 30, 24));
  view.m_Dib.Clear(plat::Rgb(0, 0, 0));
  CPaint24 paint;
  ASSERT_TRUE(paint.Init(view.m_Dib));
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) paint.SetPixel(x, y, plat::Rgb(uint8_t(x), uint8_t(y), 7));
  view.m_Path = "/photos/a.jpg";
  view.RefreshOrFit();
  QApplication::processEvents();
  plat::Point at{12, 9};
  view.m_Geom.ImageToScreen(at);
  SetPointerHook({[&] { return widget->viewport()->mapToGlobal(QPoint(at.x, at.y)); }, [] { return false; }});
  UpdateStatusBar(STATUS_PIXEL, 0);
  SetPointerHook({});
  EXPECT_EQ(bar->PaneText(7), "X:12,Y:9");
  EXPECT_EQ(bar->PaneText(4), "12");
  EXPECT_EQ(bar->PaneText(5), "9");
}

// The free pane shows the view's status line (a warning, an input's hint)
// and keeps it through the updates that empty it of progress.
TEST_F(StatusBarTest, FreePaneShowsTheViewsStatusLine) {
  view.onStatusLine = [] { UpdateStatusBar(STATUS_PROGRESS, 0); };  // as the view's widget sets it
  view.SetStatusLine("Right click: apply, Esc: cancel");
  EXPECT_EQ(bar->PaneText(8), "Right click: apply, Esc: cancel");
  bar->EnableProgress(true, 10);
  UpdateStatusBar(STATUS_ALL, 0);
  EXPECT_FALSE(bar->IsProgressOn());
  EXPECT_EQ(bar->PaneText(8), "Right click: apply, Esc: cancel");
  view.SetStatusLine("");
  EXPECT_EQ(bar->PaneText(8), "");
}

TEST_F(StatusBarTest, AJobsProgressBarShowsWithoutResizingTheView) {
  const int height = bar->height();
  const int resizes = widget->resizes;
  StatusProgress progress(MainStatusPanes());
  progress.SetTotal(10);
  progress.SetPos(5);
  QApplication::processEvents();
  // A taller bar would grow the status bar, and the view's refit on that
  // resize would hide the progress again.
  EXPECT_EQ(bar->height(), height);
  EXPECT_EQ(widget->resizes, resizes);
  EXPECT_TRUE(bar->IsProgressOn());
  EXPECT_EQ(bar->Progress(), 50);
}

// The millisecond clock starts again at 0 after 49.7 days: a change after
// the wrap shows at once, as any change after the interval does.
TEST_F(StatusBarTest, ChangesShowAcrossTheClocksWrap) {
  StepClock clock;
  clock.now = 0xFFFFFFFFu - 10;
  bar->SetClock(&clock);
  bar->SetPaneWidth(7, 200);
  testenv::OnScreen(bar);
  bar->SetPaneText(7, "before.jpg");
  const QImage before = bar->grab().toImage();
  clock.now += CMainStatusBar::kRepaintMs;
  bar->SetPaneText(7, "after.jpg");
  const QImage after = bar->grab().toImage();
  ASSERT_GT(testenv::MaxChannelDifference(before, after), 2);
  EXPECT_LE(testenv::MaxChannelDifference(testenv::OnScreenAsIs(bar), after), 2) << "not shown after the wrap";
  bar->SetClock(nullptr);
}

// A job on a thread of its own lets the event loop run between its
// changes: the bar on the screen still changes at most once an interval,
// and shows the job's last value when the interval ends.
TEST_F(StatusBarTest, TheEventLoopPaintsTheBarAtMostOncePerInterval) {
  StepClock clock;
  QProgressBar* shown = ShowJobBar(clock);
  ASSERT_TRUE(shown);
  clock.now += CMainStatusBar::kRepaintMs;
  bar->SetProgress(10);
  const QImage atTen = testenv::OnScreen(shown);
  for (int value = 11; value <= 90; ++value) {  // all within the interval
    bar->SetProgress(value);
    EXPECT_LE(testenv::MaxChannelDifference(testenv::OnScreen(shown), atTen), 2) << "repainted at " << value;
  }
  EXPECT_EQ(bar->Progress(), 90);
  // The interval's end shows 90, as a bar of 90 shown at once does.
  clock.now += CMainStatusBar::kRepaintMs;
  QImage last;
  EXPECT_TRUE(QTest::qWaitFor([&] {
    last = testenv::OnScreen(shown);
    return testenv::MaxChannelDifference(last, atTen) > 2;
  }));
  clock.now += CMainStatusBar::kRepaintMs;
  bar->SetProgress(90);
  bar->SetProgress(89);
  clock.now += CMainStatusBar::kRepaintMs;
  bar->SetProgress(90);
  EXPECT_LE(testenv::MaxChannelDifference(testenv::OnScreenAsIs(shown), last), 2);
  bar->SetClock(nullptr);
}

// The job's bar on the screen follows the job, change after change.
TEST_F(StatusBarTest, TheBarOnTheScreenFollowsTheJob) {
  StepClock clock;
  QProgressBar* shown = ShowJobBar(clock);
  ASSERT_TRUE(shown);
  std::vector<QImage> at;
  for (int value : {10, 50, 90}) {
    clock.now += CMainStatusBar::kRepaintMs;
    bar->SetProgress(value);
    at.push_back(testenv::OnScreen(shown));
  }
  EXPECT_GT(testenv::MaxChannelDifference(at[0], at[1]), 2) << "the bar stands still";
  EXPECT_GT(testenv::MaxChannelDifference(at[1], at[2]), 2) << "the bar stands still";
  bar->SetClock(nullptr);
}
