// Every window with an owner, under a window manager: it is transient for
// the main window itself (not for a hidden group leader), twelve clicks into
// the main window at different places leave it above the main window in the
// manager's stacking (_NET_CLIENT_LIST_STACKING), and a question box asked
// with it open comes topmost, transient for the window that asked. The
// clicks are real ones through the X server (xdotool), which the window
// manager answers as a user's. CI runs this under openbox.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>
#include <QPrinter>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "editor/app/ui/MainFrame.h"
#include "editor/browse/ui/ComputerList.h"
#include "editor/browse/ui/ComputerTree.h"
#include "editor/browse/ui/DiaShowDlg.h"
#include "editor/browse/ui/FileShellList.h"
#include "editor/print/ui/IndexPrint.h"
#include "editor/print/ui/PrinterOutput.h"
#include "editor/print/ui/PrinterOutputCommands.h"
#include "editor/print/ui/QtPrinterDevice.h"
#include "editor/shell/ui/CommandHandlers.h"
#include "editor/shell/ui/HelpWindow.h"
#include "editor/shell/ui/QtPrompter.h"
#include "editor/shell/ui/WidgetAtPoint.h"
#include "editor/tools_retouch/ui/Marker.h"
#include "editor/tools_retouch/ui/MeasuringDlg.h"
#include "editor/view/ChildView.h"
#include "editor/view/ViewModes.h"
#include "editor/view/ui/Interaction.h"
#include "tests/editor/app/ui/FrameOnFakes.h"
#include "tests/support/TestEnv.h"
#include "tests/support/WmStacking.h"

namespace {

bool UnderWindowManager() {
  return QGuiApplication::platformName() == QStringLiteral("xcb") && qEnvironmentVariableIsSet("KALVERO_TEST_WM");
}

// Counts the button releases the program gets, so that a click is waited
// for as an event.
class Releases : public QObject {
 public:
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::MouseButtonRelease) ++count;
    return false;
  }
};

// A user's click at a screen point: through the X server, so the window
// manager sees it first; returns once the program has the release.
bool UserClicksAt(QPoint global, Releases& releases) {
  const int before = releases.count;
  const int rc = QProcess::execute(QStringLiteral("xdotool"),
                                   {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(global.x()),
                                    QString::number(global.y()), QStringLiteral("click"), QStringLiteral("1")});
  if (rc != 0) return false;
  return QTest::qWaitFor([&] { return releases.count > before; }, 5000);
}

QRect Global(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

// Twelve points in the main window's view, file list and folder tree, none
// under the owned window's frame, spread over the three.
std::vector<QPoint> ClickPoints(CMainFrame& frame, const QWidget& owned) {
  std::vector<QRect> areas;
  if (QWidget* view = frame.ViewWidget()) areas.push_back(Global(view));
  if (CComputerList* list = frame.ComputerList(); list && list->List()) areas.push_back(Global(list->List()->viewport()));
  if (QWidget* tree = frame.ComputerTree()) areas.push_back(Global(tree));
  const QRect covered = owned.frameGeometry().adjusted(-4, -4, 4, 4);
  std::vector<QPoint> points;
  for (int step = 1; step < 40 && points.size() < 12; ++step)
    for (const QRect& a : areas) {
      if (points.size() >= 12) break;
      // Walks each area along its diagonal and back across.
      const int n = step % 9 + 1;
      const QPoint p(a.left() + a.width() * n / 10, a.top() + a.height() * ((step * 7) % 9 + 1) / 10);
      if (a.contains(p) && !covered.contains(p) &&
          std::none_of(points.begin(), points.end(), [&](QPoint q) { return (q - p).manhattanLength() < 30; }))
        points.push_back(p);
    }
  return points;
}

bool Framed(QWidget& w) {
  if (!QTest::qWaitForWindowExposed(&w)) return false;
  return QTest::qWaitFor([&] { return w.frameGeometry() != w.geometry(); }, 3000);
}

// The box the prompter asks with, looked at once it is shown and active,
// then answered.
void WithAskedBox(const std::function<void(QWidget& box)>& look) {
  bool looked = false;
  QTimer::singleShot(0, [&] {
    QWidget* box = QApplication::activeModalWidget();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(Framed(*box));
    EXPECT_TRUE(QTest::qWaitForWindowActive(box));
    look(*box);
    looked = true;
    if (auto* dialog = qobject_cast<QDialog*>(box)) dialog->reject();
  });
  CQtPrompter prompter;
  prompter.Ask({"Write dia-show directly to CD?", "", plat::MB_YESNO | plat::MB_ICONQUESTION});
  EXPECT_TRUE(looked);
}

struct Owned {
  std::string name;
  std::function<QWidget*()> open;
};

Owned SlideShow(CMainFrame& frame) {
  return {"slide show", [&frame]() -> QWidget* {
            frame.OnCommand(33024);
            return CDiaShowDlg::Instance();
          }};
}

Owned IndexPrint(CMainFrame& frame) {
  return {"index print", [&frame]() -> QWidget* {
            if (const CommandHandler* h = FindCommandHandler("printindex")) (*h)(frame, 32922);
            return CIndexPrint::Instance();
          }};
}

// The printer chosen for the test's print jobs: a PDF file in its temporary
// folder, for as long as it lives.
class PrintsToPdf {
 public:
  explicit PrintsToPdf(const char* name) : pdf_(testenv::TempPath(name)) {
    CQtPrinterDevice::SetDefaultChooser([this](QPrinter& p) {
      p.setOutputFormat(QPrinter::PdfFormat);
      p.setOutputFileName(QString::fromStdString(pdf_));
      return true;
    });
  }
  ~PrintsToPdf() { CQtPrinterDevice::SetDefaultChooser({}); }

 private:
  std::string pdf_;
};

}  // namespace

TEST(OwnedWindowStacking, EveryOwnedWindowStaysAboveTheMainWindowAndQuestionsComeTopmost) {
  if (!UnderWindowManager()) KALVERO_SKIP(testenv::SkipKind::kNotHere) << "stacking exists under a window manager";
  const std::string dir = testenv::TempFolder("owned-stacking");
  std::vector<std::string> files;
  for (int i = 0; i < 3; ++i) {
    files.push_back(dir + "/p" + std::to_string(i) + ".png");
    ASSERT_TRUE(appfix::WritePicture(files.back(), 320, 240, plat::Rgb(60 + 60 * i, 120, 200 - 50 * i)));
  }
  const PrintsToPdf printer("owned-stacking.pdf");
  const std::string helpPage = dir + "/help.htm";
  {
    FILE* f = std::fopen(helpPage.c_str(), "w");
    ASSERT_TRUE(f);
    std::fputs("<html><body><h1>Help</h1></body></html>", f);
    std::fclose(f);
  }
  appfix::FrameOnFakes on;
  ASSERT_TRUE(on.Make(CAppFolders(dir + "/program", dir + "/data")));
  CMainFrame& frame = *on.frame;
  RegisterPrinterOutputCommands();
  frame.showMaximized();
  ASSERT_TRUE(Framed(frame));
  frame.ComputerTree()->SelectPath(dir.c_str());
  ASSERT_EQ(frame.ActiveView()->OpenImage(files[0].c_str()), 1);
  frame.ComputerList()->List()->selectionModel()->select(frame.ComputerList()->List()->model()->index(1, 0),
                                                          QItemSelectionModel::ClearAndSelect);
  Releases releases;
  qApp->installEventFilter(&releases);
  CHelpWindow* help = nullptr;

  const auto command = [&](const char* handler, int id) {
    const CommandHandler* h = FindCommandHandler(handler);
    if (h) (*h)(frame, id);
  };
  const std::vector<Owned> windows = {
      SlideShow(frame),
      IndexPrint(frame),
      {"layout editor",
       [&]() -> QWidget* {
         command("print", 32891);
         return CPrinterOutput::Instance();
       }},
      {"measuring",
       [&]() -> QWidget* {
         frame.OnCommand(32972);
         return CMeasuringDlg::Instance();
       }},
      {"marker",
       [&]() -> QWidget* {
         frame.OnCommand(33115);
         return CMarker::Instance();
       }},
      {"help",
       [&]() -> QWidget* {
         help = new CHelpWindow(&frame);
         help->ShowPage(QString::fromStdString(helpPage), QString());
         return help;
       }},
  };
  std::string table;
  for (const Owned& o : windows) {
    SCOPED_TRACE(o.name);
    QWidget* w = o.open();
    ASSERT_NE(w, nullptr) << o.name << " did not open";
    ASSERT_TRUE(Framed(*w)) << o.name;
    EXPECT_EQ(wmstack::TransientFor(*w), wmstack::Id(frame)) << o.name << " is not transient for the main window";
    EXPECT_TRUE(QTest::qWaitFor([&] { return wmstack::Above(*w, frame); }, 3000)) << o.name << " opened under the main window";

    // A question asked for the owned window comes over it, its own.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    WithAskedBox([&](QWidget& box) {
      EXPECT_EQ(wmstack::TransientFor(box), wmstack::Id(*w)) << "the box asked for " << o.name << " is not its own";
      EXPECT_TRUE(wmstack::Topmost(box)) << "the box asked for " << o.name << " is not topmost";
    });

    int above = 0;
    const std::vector<QPoint> points = ClickPoints(frame, *w);
    EXPECT_EQ(points.size(), 12u);
    for (const QPoint p : points) {
      ASSERT_TRUE(UserClicksAt(p, releases)) << "no click at " << p.x() << "," << p.y();
      if (QTest::qWaitFor([&] { return wmstack::Above(*w, frame); }, 1000))
        ++above;
      else
        ADD_FAILURE() << o.name << " lies under the main window after the click at " << p.x() << "," << p.y();
    }
    // The main window's question (File > Exit's, Settings) with it open
    // comes over both.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    WithAskedBox([&](QWidget& box) {
      EXPECT_EQ(wmstack::TransientFor(box), wmstack::Id(frame)) << "the main window's box with " << o.name;
      EXPECT_TRUE(wmstack::Topmost(box)) << "the main window's box is under " << o.name;
    });
    table += "\n  " + o.name + ": transient for the main window, above it after " + std::to_string(above) + " of " +
             std::to_string(points.size()) + " clicks";
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
  }

  // Asked when the asking window has closed: the box goes to the topmost
  // window of the program and comes over it.
  CDiaShowDlg* slides = (frame.OnCommand(33024), CDiaShowDlg::Instance());
  ASSERT_TRUE(slides);
  ASSERT_TRUE(Framed(*slides));
  slides->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(slides));
  {
    QDialog asker(slides);
    asker.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&asker));
    asker.hide();
  }
  WithAskedBox([&](QWidget& box) {
    EXPECT_TRUE(box.parentWidget() && box.parentWidget()->window() != &box) << "the box has no owner";
    EXPECT_NE(wmstack::TransientFor(box), wmstack::Id());
    EXPECT_TRUE(wmstack::Topmost(box)) << "the box asked after its window closed is not topmost";
  });
  slides->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  qApp->removeEventFilter(&releases);
  delete help;
  frame.ActiveView()->m_Modified = false;
  std::cout << "Owned windows over the maximised main window:" << table << std::endl;
}

// While the slide show is open it counts as an open modeless tool: the
// tool toggles (Measuring, Marker, Touch up, Masking) open nothing.
TEST(OwnedWindowStacking, TheSlideShowKeepsTheToolsClosed) {
  const std::string dir = testenv::TempFolder("slides-tools");
  const std::string file = dir + "/p.png";
  ASSERT_TRUE(appfix::WritePicture(file, 320, 240, plat::Rgb(90, 140, 60)));
  appfix::FrameOnFakes on;
  ASSERT_TRUE(on.Make(CAppFolders(dir + "/program", dir + "/data")));
  CMainFrame& frame = *on.frame;
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  ASSERT_EQ(frame.ActiveView()->OpenImage(file.c_str()), 1);
  frame.OnCommand(33024);
  CDiaShowDlg* slides = CDiaShowDlg::Instance();
  ASSERT_TRUE(slides);
  EXPECT_TRUE(IsModelessToolOpen());
  const auto windows = [] {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->isWindow() && w->windowType() != Qt::ToolTip && w->windowType() != Qt::Popup) ++n;
    return n;
  };
  const int before = windows();
  for (const int id : {32972, 33115, 32931, 1107}) {
    frame.OnCommand(id);
    QApplication::processEvents();
    EXPECT_EQ(windows(), before) << "command " << id << " opened a window beside the slide show";
  }
  slides->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(IsModelessToolOpen()) << "the closed slide show still counts as open";
  frame.ActiveView()->m_Modified = false;
}

namespace {

// The share of the window's frame the user sees: points of a grid over it
// at which the X server shows the window (its own stacking decides).
double ShareInSight(QWidget& w) {
  const QRect r = w.frameGeometry();
  int seen = 0, all = 0;
  for (int i = 0; i < 24; ++i)
    for (int j = 0; j < 12; ++j, ++all) {
      const QPoint p(r.left() + r.width() * (2 * i + 1) / 48, r.top() + r.height() * (2 * j + 1) / 24);
      QWidget* at = WidgetAtScreenPoint(p);
      if (at && at->window() == &w) ++seen;
    }
  return double(seen) / all;
}

}  // namespace

// With Measuring open, the slide show and the index print open beside it:
// through three clicks into the picture (measuring) or, where the window
// covers it, into the main window, at least half of Measuring stays in
// sight, and each of them is whole on the screen.
TEST(OwnedWindowStacking, MeasuringStaysHalfInSightBesideTheSlideShowAndTheIndexPrint) {
  if (!UnderWindowManager()) KALVERO_SKIP(testenv::SkipKind::kNotHere) << "stacking exists under a window manager";
  const std::string dir = testenv::TempFolder("measuring-sight");
  const std::string file = dir + "/p.png";
  ASSERT_TRUE(appfix::WritePicture(file, 800, 600, plat::Rgb(90, 140, 60)));
  const PrintsToPdf printer("measuring-sight.pdf");
  appfix::FrameOnFakes on;
  ASSERT_TRUE(on.Make(CAppFolders(dir + "/program", dir + "/data")));
  CMainFrame& frame = *on.frame;
  RegisterPrinterOutputCommands();
  frame.showMaximized();
  ASSERT_TRUE(Framed(frame));
  frame.ComputerTree()->SelectPath(dir.c_str());
  ASSERT_EQ(frame.ActiveView()->OpenImage(file.c_str()), 1);
  frame.ComputerList()->List()->selectionModel()->select(frame.ComputerList()->List()->model()->index(0, 0),
                                                          QItemSelectionModel::ClearAndSelect);
  Releases releases;
  qApp->installEventFilter(&releases);
  frame.OnCommand(32972);
  CMeasuringDlg* measuring = CMeasuringDlg::Instance();
  ASSERT_NE(measuring, nullptr);
  ASSERT_TRUE(Framed(*measuring));
  const QRect area = frame.screen()->availableGeometry();
  const std::vector<Owned> windows = {SlideShow(frame), IndexPrint(frame)};
  for (const Owned& o : windows) {
    SCOPED_TRACE(o.name);
    QWidget* w = o.open();
    ASSERT_NE(w, nullptr) << o.name << " did not open";
    ASSERT_TRUE(Framed(*w));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ShareInSight(*measuring) >= 0.5; }, 3000))
        << o.name << " at " << w->frameGeometry().x() << "," << w->frameGeometry().y() << " "
        << w->frameGeometry().width() << "x" << w->frameGeometry().height() << " leaves "
        << int(100 * ShareInSight(*measuring)) << "% of Measuring at " << measuring->frameGeometry().x() << ","
        << measuring->frameGeometry().y() << " in sight";
    EXPECT_TRUE(area.contains(w->frameGeometry())) << o.name << " is not whole on the screen";
    // Three clicks into the picture where neither window lies.
    const plat::Rect image = frame.ActiveView()->ImageRectOnScreen();
    QWidget* viewport = qobject_cast<QAbstractScrollArea*>(frame.ViewWidget())->viewport();
    const QRect picture(viewport->mapToGlobal(QPoint(image.left, image.top)),
                        QSize(image.right - image.left, image.bottom - image.top));
    // Three clicks into the picture where neither window lies; where the
    // window covers all of the picture (the index print lies over the
    // view), into the main window beside it.
    std::vector<QPoint> points;
    for (int i = 1; i < 100; i += 7)
      points.emplace_back(picture.left() + picture.width() * (i % 10) / 10 + 5,
                          picture.top() + picture.height() * (i / 10) / 10 + 5);
    for (const QPoint p : ClickPoints(frame, *w)) points.push_back(p);
    int clicks = 0;
    for (const QPoint p : points) {
      if (clicks == 3) break;
      if (w->frameGeometry().contains(p) || measuring->frameGeometry().contains(p)) continue;
      ASSERT_TRUE(UserClicksAt(p, releases)) << "no click at " << p.x() << "," << p.y();
      ++clicks;
      EXPECT_GE(ShareInSight(*measuring), 0.5) << "after click " << clicks << " at " << p.x() << "," << p.y();
    }
    EXPECT_EQ(clicks, 3);
    for (int i = 0; i < 5 && CInteraction::AnyRunning(); ++i) QTest::keyClick(viewport, Qt::Key_Escape);
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
  }
  qApp->removeEventFilter(&releases);
  measuring->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  frame.ActiveView()->m_Modified = false;
}
