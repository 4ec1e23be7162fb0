// Where the Masking window opens over the main window: at the view's top
// beside the picture, clear of the menu bar, wholly on the screen, and at
// its remembered place when it has one (pulled back onto the screen when
// that lies off it); and so every
// window the command table opens. Runs on the offscreen platform and, in CI,
// under a window manager.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QMenuBar>
#include <QScreen>
#include <QProcess>
#include <QTest>
#include <QToolBar>
#include <algorithm>
#include <iostream>
#include <map>
#include <set>

#include "editor/app/ui/MainFrame.h"
#include "editor/browse/ui/DiaShowDlg.h"
#include "editor/shell/AppFolders.h"
#include "editor/tools_retouch/ui/MaskEditWindow.h"
#include "editor/tools_tone/ui/PreviewDialog.h"
#include "editor/view/ChildView.h"
#include "editor/view/ui/ChildViewWidget.h"
#include "tests/editor/app/ui/CommandWalk.h"
#include "editor/shell/ui/WidgetAtPoint.h"
#include "tests/editor/app/ui/FrameOnFakes.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace {

QRect Global(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

// The window's outer rectangle once a window manager has framed it and it
// keeps still.
QRect SettledFrame(QWidget& w) {
  const bool wm = QGuiApplication::platformName() == QStringLiteral("xcb") && qEnvironmentVariableIsSet("KALVERO_TEST_WM");
  // Framed, unless it is a window without a frame (full screen).
  if (wm) (void)QTest::qWaitFor([&] { return w.frameGeometry() != w.geometry(); }, 1000);
  QRect last;
  int same = 0;
  const bool settled = QTest::qWaitFor(
      [&] {
        const QRect now = w.frameGeometry();
        same = now == last ? same + 1 : 0;
        last = now;
        return same >= 3;
      },
      3000);
  EXPECT_TRUE(settled) << appfix::WindowName(w) << " never kept still";
  return last;
}

}  // namespace

TEST(ToolWindowPlacement, MaskingOpensBesideThePictureClearOfTheMenuBarAndOnTheScreen) {
  const std::string dir = testenv::TempFolder("mask-place");
  const std::string file = dir + "/p.png";
  ASSERT_TRUE(appfix::WritePicture(file, 320, 240, plat::Rgb(90, 140, 60)));
  appfix::FrameOnFakes on;
  ASSERT_TRUE(on.Make(CAppFolders(dir + "/program", dir + "/data")));
  CMainFrame& frame = *on.frame;
  testenv::RecordingStore& store = on.store;
  frame.showMaximized();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  ASSERT_EQ(frame.ActiveView()->OpenImage(file.c_str()), 1);
  auto* view = qobject_cast<CChildViewWidget*>(frame.ViewWidget());
  ASSERT_NE(view, nullptr);
  const QRect screen = frame.screen()->availableGeometry();

  // Never placed: at the view's top beside the picture, as far as the screen allows.
  const auto open = [&] {
    frame.OnCommand(1107);
    CMaskEditWindow* w = CMaskEditWindow::Instance();
    EXPECT_NE(w, nullptr);
    if (w) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
    }
    return w;
  };
  CMaskEditWindow* w = open();
  ASSERT_NE(w, nullptr);
  const QRect menu = Global(frame.menuBar());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !w->frameGeometry().intersects(menu); }, 5000))
      << "the window covers the menu bar";
  EXPECT_TRUE(screen.contains(w->frameGeometry()));
  // Its polygons are clicked into the picture: at the view's top, beside the
  // picture.
  const plat::Rect image = frame.ActiveView()->ImageRectOnScreen();
  const QRect picture(view->viewport()->mapToGlobal(QPoint(image.left, image.top)),
                      QSize(image.right - image.left, image.bottom - image.top));
  EXPECT_TRUE(!picture.intersects(w->frameGeometry()) && w->frameGeometry().top() == Global(view->viewport()).top())
      << "at " << w->frameGeometry().x() << "," << w->frameGeometry().y() << ", the view at "
      << Global(view->viewport()).x() << "," << Global(view->viewport()).y() << ", the picture at " << picture.x()
      << "," << picture.y();
  w->close();
  QApplication::processEvents();
  ASSERT_EQ(CMaskEditWindow::Instance(), nullptr);

  // A remembered place is taken; one off the screen is pulled back onto it.
  const struct {
    QPoint stored;
    QPoint expected;  // the frame's top-left
  } rows[] = {{screen.topLeft() + QPoint(120, 160), screen.topLeft() + QPoint(120, 160)},
              {QPoint(screen.left() - 900, screen.bottom() + 900), QPoint()}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.stored.x());
    store.WriteInt("Options", "MaskEditLeft", row.stored.x());
    store.WriteInt("Options", "MaskEditTop", row.stored.y());
    w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen.contains(w->frameGeometry()); }, 5000))
        << "off the screen at " << w->frameGeometry().x() << "," << w->frameGeometry().y();
    if (!row.expected.isNull()) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return w->frameGeometry().topLeft() == row.expected; }, 5000))
          << "at " << w->frameGeometry().x() << "," << w->frameGeometry().y();
    } else {
      EXPECT_EQ(w->frameGeometry().left(), screen.left());
      EXPECT_EQ(w->frameGeometry().bottom(), screen.bottom());
    }
    const QPoint shown = w->pos();
    w->close();
    QApplication::processEvents();
    EXPECT_EQ(QPoint(store.GetInt("Options", "MaskEditLeft", 0), store.GetInt("Options", "MaskEditTop", 0)), shown);
  }
  frame.ActiveView()->m_Modified = false;
}

// Every window the command table opens, for a new user: over the view, clear
// of the menu bar and the tool bars where it fits below them, wholly on the
// screen, at its content's size.
TEST(ToolWindowPlacement, EveryWindowOfTheCommandTableOpensOverTheViewOnTheScreen) {
  const std::string dir = testenv::TempFolder("window-places");
  appfix::FrameOnFakes on;
  testenv::ScriptedChooser chooser;
  on.services.files = &chooser;
  ASSERT_TRUE(on.Make(CAppFolders(dir + "/program", dir + "/data")));
  CMainFrame& frame = *on.frame;
  frame.showMaximized();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  const QRect area = frame.screen()->availableGeometry();
  // The pointer in the view just under the tool bars, where windows that
  // open at the pointer are drawn over the bars.
  QCursor::setPos(Global(frame.centralWidget()).topLeft() + QPoint(30, 10));
  std::vector<std::string> faults;
  int previews = 0;
  appfix::CommandWalk walk(dir);
  ASSERT_TRUE(walk.Run(frame, [&](QWidget& w, const CommandInfo& command) {
    const QRect outer = SettledFrame(w);
    QRect bars = frame.menuBar()->isVisible() ? Global(frame.menuBar()) : QRect();
    for (const QToolBar* bar : frame.findChildren<QToolBar*>())
      if (bar->isVisible() && !bar->isFloating() && frame.toolBarArea(bar) == Qt::TopToolBarArea) bars |= Global(bar);
    const QRect view = Global(frame.centralWidget());
    std::string fault;
    // Off the screen, a window that fits it (its frame counted).
    if (!area.contains(outer) && outer.width() <= area.width() && outer.height() <= area.height())
      fault += " off the screen";
    if (outer.intersects(bars) && outer.height() <= area.bottom() - bars.bottom()) fault += " over the menu bar";
    if (!outer.intersects(view)) fault += " beside the view";
    // A preview dialog as high as its content: the picture fitted into the
    // preview leaves no empty band under it, unless the dialog is as low as
    // its controls let it be.
    if (auto* dialog = qobject_cast<CPreviewDialog*>(&w); dialog && dialog->PreviewControl()) {
      ++previews;
      const CDib& image = frame.ActiveView()->m_Image;
      const QSize box = dialog->PreviewControl()->size() - QSize(4, 4);
      const int band = box.height() - std::min(box.height(), box.width() * image.Lines() / std::max(1, image.Width()));
      if (band > 4 && dialog->height() > dialog->minimumHeight())
        fault += " " + std::to_string(band) + " px empty under the preview's picture";
    }
    if (!fault.empty())
      faults.push_back(appfix::WindowName(w) + " of " + std::to_string(command.id) + " at " +
                       std::to_string(outer.x()) + "," + std::to_string(outer.y()) + " " +
                       std::to_string(outer.width()) + "x" + std::to_string(outer.height()) + ":" + fault);
  }));
  EXPECT_GT(walk.seen.size(), 40u);
  EXPECT_GT(previews, 10);
  for (const std::string& f : faults)
    ADD_FAILURE() << f << " (the screen's area " << area.width() << "x" << area.height() << ")";
}

// Every window that keeps its place, moved by the user and then opened five
// times more, comes back where it was moved: the frame's place is what is
// kept and what is given back. A window keeps its place in the settings
// when it wrote a "<key>Left" and "<key>Top" pair on closing (windows of one
// key come back where the last of them was); these keep it for the run.
TEST(ToolWindowPlacement, EveryWindowThatKeepsItsPlaceComesBackWhereItWasMovedOverSixOpens) {
  const std::set<std::string> keptForTheRun{"COptionsDlg", "CBatchDialog", "CKeyboardMapDlg"};
  const std::string dir = testenv::TempFolder("window-keeps");
  appfix::FrameOnFakes on;
  testenv::ScriptedChooser chooser;
  on.services.files = &chooser;
  ASSERT_TRUE(on.Make(CAppFolders(dir + "/program", dir + "/data")));
  CMainFrame& frame = *on.frame;
  testenv::RecordingStore& store = on.store;
  frame.showMaximized();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  const QRect area = frame.screen()->availableGeometry();

  struct Window {
    int command;
    std::string className;
    QRect moved;      // its frame where the user moved it
    std::string key;  // of its place; windows of one key share it
    int largest = 0;
    QRect worst;
    int opens = 1;
  };
  std::map<std::string, Window> moved, kept;
  // The window looked at last and the settings written since its look:
  // what it wrote on closing.
  std::string last;
  size_t mark = 0;
  const auto placeKey = [&]() -> std::string {
    std::set<std::string> left, top;
    for (size_t i = mark; i < store.writes.size(); ++i) {
      const std::string& key = store.writes[i].key;
      if (store.writes[i].section != "Options") continue;
      if (key.size() > 4 && key.ends_with("Left")) left.insert(key.substr(0, key.size() - 4));
      if (key.size() > 3 && key.ends_with("Top")) top.insert(key.substr(0, key.size() - 3));
    }
    for (const std::string& k : left)
      if (top.count(k)) return k;
    return keptForTheRun.count(moved[last].className) ? moved[last].className : std::string();
  };
  // Where a window of each key was closed last: where the next one opens.
  std::map<std::string, QRect> placeOfKey;
  const auto closed = [&] {
    if (last.empty()) return;
    if (const std::string key = placeKey(); !key.empty()) {
      kept[last] = moved[last];
      kept[last].key = key;
      placeOfKey[key] = moved[last].moved;
    }
    last.clear();
  };
  appfix::CommandWalk first(dir);
  ASSERT_TRUE(first.Run(frame, [&](QWidget& w, const CommandInfo& command) {
    closed();
    const QRect at = SettledFrame(w);
    // Dragged by its title bar, towards where the screen has room (kept on it).
    const auto step = [](int low, int high, int lowest, int highest, int d) {
      return high + d <= highest ? d : low - d >= lowest ? -d : 0;
    };
    const QPoint by(step(at.left(), at.right(), area.left(), area.right(), 40),
                    step(at.top(), at.bottom(), area.top(), area.bottom(), 30));
    w.move(at.topLeft() + by);
    const std::string name = appfix::WindowName(w);
    moved[name] = {command.id, w.metaObject()->className(), SettledFrame(w), {}, 0, {}, 1};
    last = name;
    mark = store.writes.size();
  }));
  closed();
  std::set<int> commands;
  for (const auto& [name, w] : kept) commands.insert(w.command);
  for (int round = 1; round < 6; ++round) {
    appfix::CommandWalk walk(dir);
    walk.only = commands;
    ASSERT_TRUE(walk.Run(frame, [&](QWidget& w, const CommandInfo&) {
      const auto it = kept.find(appfix::WindowName(w));
      if (it == kept.end()) return;
      QRect& was = placeOfKey[it->second.key];
      const QRect at = SettledFrame(w);
      const int change = std::max({std::abs(at.left() - was.left()), std::abs(at.top() - was.top()),
                                   std::abs(at.width() - was.width()), std::abs(at.height() - was.height())});
      if (change > it->second.largest) it->second.worst = at;
      it->second.largest = std::max(it->second.largest, change);
      ++it->second.opens;
      was = at;
    }));
  }
  EXPECT_GT(kept.size(), 20u);
  std::string table;
  for (const auto& [name, w] : kept) {
    table += "\n  " + name + " (" + std::to_string(w.command) + "): " + std::to_string(w.opens) +
             " opens, largest change " + std::to_string(w.largest) + " px";
    if (w.opens != 6 || w.largest > 2)
      ADD_FAILURE() << name << " of " << w.command << ": " << w.opens << " opens, largest change " << w.largest
                    << " px, moved to " << w.moved.x() << "," << w.moved.y() << " " << w.moved.width() << "x"
                    << w.moved.height() << ", at worst " << w.worst.x() << "," << w.worst.y() << " "
                    << w.worst.width() << "x" << w.worst.height();
  }
  std::cout << "Windows that keep their place (the screen's area " << area.width() << "x" << area.height() << "):"
            << table << std::endl;
}

// Minimising the slide-show window follows the window manager (openbox
// minimises the main window it is transient for with it); brought back, it
// lies over the main window again.
TEST(ToolWindowPlacement, TheSlideShowWindowComesBackOverTheMainWindowAfterMinimising) {
  const std::string dir = testenv::TempFolder("slides-minimise");
  const std::string file = dir + "/p.png";
  ASSERT_TRUE(appfix::WritePicture(file, 320, 240, plat::Rgb(90, 140, 60)));
  appfix::FrameOnFakes on;
  ASSERT_TRUE(on.Make(CAppFolders(dir + "/program", dir + "/data")));
  CMainFrame& frame = *on.frame;
  frame.showMaximized();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  ASSERT_EQ(frame.ActiveView()->OpenImage(file.c_str()), 1);
  frame.OnCommand(33024);
  CDiaShowDlg* slides = CDiaShowDlg::Instance();
  ASSERT_NE(slides, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(slides));
  (void)SettledFrame(*slides);
  const bool wm = QGuiApplication::platformName() == QStringLiteral("xcb") && qEnvironmentVariableIsSet("KALVERO_TEST_WM");
  slides->showMinimized();
  EXPECT_TRUE(QTest::qWaitFor([&] { return slides->isMinimized(); }, 3000));
  // Where the window manager takes the main window along, it has gone too.
  (void)QTest::qWaitFor([&] { return frame.isMinimized() || !frame.windowHandle()->isExposed(); }, 1000);
  // The user brings the main window back (its task-bar entry): the window
  // manager restores it with the windows transient for it.
  if (wm)
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QString::number(frame.winId())});
  else
    slides->showNormal();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(slides));
  const QPoint middle = slides->mapToGlobal(slides->rect().center());
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        QWidget* seen = WidgetAtScreenPoint(middle);
        return seen && seen->window() == slides;
      },
      5000))
      << "the slide show came back under the main window";
  slides->close();
  QApplication::processEvents();
  frame.ActiveView()->m_Modified = false;
}

