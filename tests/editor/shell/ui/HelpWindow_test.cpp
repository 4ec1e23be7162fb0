// The help window in front of the window that asked for it, modal dialogs
// included, and over the view of a main window that asked. Runs on the offscreen platform and, in CI, under a real X server
// with a window manager, where the screen itself must show the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <cstring>

#include "editor/shell/ui/HelpKey.h"
#include "editor/shell/ui/HelpWindow.h"
#include "editor/shell/ui/QtHelp.h"
#include "tests/support/TestEnv.h"

namespace {

const std::string kHelp = KALVERO_SOURCE_DIR "/editor/resources/help";

bool RealScreen() { return QGuiApplication::platformName() == QStringLiteral("xcb"); }

// On a real screen the pixels at the middle of w are w's own: no other
// window covers it. (The offscreen platform keeps no stacking order.)
bool ScreenShows(QWidget* w) {
  if (!RealScreen()) return true;
  return QTest::qWaitFor(
      [w] {
        const QImage own = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect area(w->mapToGlobal(QPoint(w->width() / 4, w->height() / 4)), QSize(w->width() / 2, w->height() / 2));
        const QImage screen =
            w->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage().convertToFormat(
                QImage::Format_RGB32);
        return screen == own.copy(w->width() / 4, w->height() / 4, area.width(), area.height());
      },
      5000);
}

// A key typed into w through the window system: blocked windows never get it.
void TypeInto(QWidget* w, Qt::Key key) { QTest::keyClick(w->window()->windowHandle(), key); }

// The user brings w to the front: on a real screen through the window
// manager, as a click on its title would.
void UserActivates(QWidget* w) {
  if (RealScreen())
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QString::number(w->window()->winId())});
  else
    w->activateWindow();
}

bool BecomesActive(QWidget* w) {
  return QTest::qWaitFor([w] { return w->isVisible() && w->isActiveWindow(); }, 5000);
}

// F1 in the dialog once it is active and framed, as it is by the time a
// user asks. False when it does not get there.
bool PressF1InFramedDialog(QDialog& dialog) {
  if (!QTest::qWaitForWindowActive(&dialog)) return false;
  if (RealScreen() && !QTest::qWaitFor([&] { return dialog.frameGeometry() != dialog.geometry(); }, 5000)) return false;
  TypeInto(&dialog, Qt::Key_F1);
  return true;
}

// The output of xwininfo with the arguments.
QByteArray XWinInfo(const QStringList& arguments) {
  QProcess xwininfo;
  xwininfo.start(QStringLiteral("xwininfo"), arguments);
  return xwininfo.waitForFinished(5000) ? xwininfo.readAllStandardOutput() : QByteArray();
}

// The value xwininfo gives after "name:" (a number, a window id in hex).
long long XWinInfoValue(const QByteArray& output, const char* name) {
  for (const QByteArray& line : output.split('\n')) {
    const QByteArray text = line.trimmed();
    if (!text.startsWith(name) || text.size() <= qsizetype(strlen(name)) || text[strlen(name)] != ':') continue;
    const QByteArray value = text.mid(strlen(name) + 1).trimmed().split(' ').value(0);
    return value.startsWith("0x") ? value.mid(2).toLongLong(nullptr, 16) : value.toLongLong();
  }
  return -1;
}

// The outer rectangle of w's window as the screen shows it: on a real
// screen the window manager's frame, the child of the root window that
// holds w's window, as the X server has it; else Qt's frame.
QRect ScreenFrame(QWidget* w) {
  if (!RealScreen()) return w->frameGeometry();
  long long id = static_cast<long long>(w->window()->winId());
  for (int depth = 0; depth < 8; ++depth) {
    const QByteArray tree = XWinInfo({QStringLiteral("-tree"), QStringLiteral("-id"), QString::number(id)});
    const long long parent = XWinInfoValue(tree, "Parent window id"), root = XWinInfoValue(tree, "Root window id");
    if (parent < 0 || root < 0) return {};
    if (parent != root) {
      id = parent;
      continue;
    }
    const QByteArray info = XWinInfo({QStringLiteral("-id"), QString::number(id)});
    return QRect(int(XWinInfoValue(info, "Absolute upper-left X")), int(XWinInfoValue(info, "Absolute upper-left Y")),
                 int(XWinInfoValue(info, "Width")), int(XWinInfoValue(info, "Height")));
  }
  return {};
}

// The user moves w's window so that its frame's top left is at: on a real
// screen the window manager moves the frame and tells the program, as it
// does at the end of a drag by the title bar; else Qt moves it.
void UserMoves(QWidget* w, QPoint at) {
  if (!RealScreen()) {
    w->window()->move(at);
    return;
  }
  // Gravity 1 (north west): the position is the frame's.
  QProcess::execute(QStringLiteral("wmctrl"),
                    {QStringLiteral("-i"), QStringLiteral("-r"), QString::number(w->window()->winId()),
                     QStringLiteral("-e"), QStringLiteral("1,%1,%2,-1,-1").arg(at.x()).arg(at.y())});
}

// The window state the window manager keeps on w's window.
QByteArray WindowState(QWidget* w) {
  QProcess xprop;
  xprop.start(QStringLiteral("xprop"),
              {QStringLiteral("-id"), QString::number(w->window()->winId()), QStringLiteral("_NET_WM_STATE")});
  return xprop.waitForFinished(5000) ? xprop.readAllStandardOutput() : QByteArray();
}

// True once the window manager has dealt with every request made so far: it
// has answered one more, a state of w's window that leaves it where it is.
bool WindowManagerCaughtUp(QWidget* w) {
  if (!RealScreen()) return true;
  QCoreApplication::processEvents();  // the program's own requests sent
  const QByteArray before = WindowState(w);
  QProcess::execute(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-r"),
                                               QString::number(w->window()->winId()), QStringLiteral("-b"),
                                               QStringLiteral("toggle,skip_pager")});
  return QTest::qWaitFor([&] { return WindowState(w) != before; }, 5000);
}

}  // namespace

// F1 in a modal dialog over a maximised main window: the help window opens
// in front, takes the keyboard, comes forward again on the second F1, and
// stays in front of the main window when the dialog closes.
TEST(HelpWindow, OpensInFrontOfTheModalDialogThatAsked) {
  for (const bool owned : {false, true}) {
    SCOPED_TRACE(owned ? "owned by the main window" : "no owner");
    QWidget main;
    main.setWindowTitle(QStringLiteral("main"));
    main.setAutoFillBackground(true);
    main.setPalette(QPalette(Qt::darkRed));
    main.showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    CQtHelp help(kHelp, owned ? &main : nullptr);
    CHelpKey key(&help);
    qApp->installEventFilter(&key);
    QDialog dialog(&main);
    dialog.setWindowTitle(QStringLiteral("dialog"));
    dialog.resize(320, 200);
    SetHelpTopic(&dialog, "Bild.htm", "GammaKorrektur");
    bool ran = false;
    QTimer::singleShot(0, &dialog, [&] {
      ran = true;
      EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
      TypeInto(&dialog, Qt::Key_F1);
      CHelpWindow* w = help.Window();
      ASSERT_TRUE(w);
      EXPECT_TRUE(BecomesActive(w));
      EXPECT_TRUE(ScreenShows(w));
      TypeInto(w, Qt::Key_End);
      EXPECT_GT(w->verticalScrollBar()->maximum(), 0);
      EXPECT_EQ(w->verticalScrollBar()->value(), w->verticalScrollBar()->maximum()) << "the help window takes no keys";
      // Back to the dialog, and F1 once more.
      UserActivates(&dialog);
      EXPECT_TRUE(BecomesActive(&dialog));
      TypeInto(&dialog, Qt::Key_F1);
      EXPECT_TRUE(BecomesActive(w));
      EXPECT_TRUE(ScreenShows(w));
      dialog.accept();
    });
    dialog.exec();
    EXPECT_TRUE(ran);
    ASSERT_TRUE(help.Window());
    EXPECT_TRUE(help.Window()->isVisible()) << "the help window closed with the dialog";
    EXPECT_TRUE(ScreenShows(help.Window()));
    TypeInto(help.Window(), Qt::Key_Home);
    EXPECT_EQ(help.Window()->verticalScrollBar()->value(), 0);
    qApp->removeEventFilter(&key);
  }
}

// Without a modal dialog the help window comes to the front of the window
// that asked, also when it was already open behind it.
TEST(HelpWindow, ComesForwardAgainWhenAskedAgain) {
  QWidget main;
  main.setAutoFillBackground(true);
  main.setPalette(QPalette(Qt::darkBlue));
  main.showMaximized();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  CQtHelp help(kHelp, &main);
  ASSERT_TRUE(help.ShowTopic("Bild.htm", "GammaKorrektur"));
  ASSERT_TRUE(BecomesActive(help.Window()));
  UserActivates(&main);
  ASSERT_TRUE(BecomesActive(&main));
  ASSERT_TRUE(help.ShowTopic("Bild.htm", ""));
  EXPECT_TRUE(BecomesActive(help.Window()));
  EXPECT_TRUE(ScreenShows(help.Window()));
  EXPECT_EQ(help.Window()->verticalScrollBar()->value(), 0);
}

// Escape closes the help window; asked again it comes back.
TEST(HelpWindow, EscapeClosesIt) {
  QWidget main;
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  CQtHelp help(kHelp, &main);
  ASSERT_TRUE(help.ShowTopic("Bild.htm", ""));
  ASSERT_TRUE(BecomesActive(help.Window()));
  QTest::keyClick(help.Window(), Qt::Key_Escape);
  EXPECT_FALSE(help.Window()->isVisible());
  ASSERT_TRUE(help.ShowTopic("Bild.htm", ""));
  EXPECT_TRUE(help.Window()->isVisible());
}

// F1 in a dialog opens the help beside it, not over it: to its right where
// the screen has room (narrowed to the room), else to its left, else
// against the screen's edge; a help window already clear of the dialog
// stays where it is.
TEST(HelpWindow, OpensBesideTheDialogThatAsked) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const int w = area.width() / 8, h = area.height() / 3, top = area.top() + area.height() / 4;
  enum Side { kRight, kLeft, kEdge };
  const struct {
    const char* what;
    QRect dialog;  // the frame
    Side side;
  } rows[] = {{"left of the middle", QRect(area.left() + w, top, w, h), kRight},
              {"near the right edge", QRect(area.right() + 1 - w - w / 2, top, w, h), kLeft},
              {"nearly as wide as the screen", QRect(area.left() + 60, top, area.width() - 120, h), kEdge}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    QWidget main;
    main.showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    CQtHelp help(kHelp, &main);
    CHelpKey key(&help);
    qApp->installEventFilter(&key);
    QDialog dialog(&main);
    SetHelpTopic(&dialog, "Bild.htm", "GammaKorrektur");
    dialog.resize(row.dialog.size());
    dialog.move(row.dialog.topLeft());
    bool ran = false;
    QTimer::singleShot(0, &dialog, [&] {
      ran = true;
      ASSERT_TRUE(PressF1InFramedDialog(dialog));
      CHelpWindow* helpWindow = help.Window();
      ASSERT_TRUE(helpWindow);
      ASSERT_TRUE(BecomesActive(helpWindow));
      const QRect d = dialog.frameGeometry();
      const auto placed = [&] {
        const QRect g = helpWindow->frameGeometry();
        if (!area.contains(g)) return false;
        switch (row.side) {
          case kRight: return g.left() == d.right() + 1 && g.top() == d.top();
          case kLeft: return g.right() == d.left() - 1 && g.top() == d.top();
          case kEdge:  // on the wider side
            return area.right() - d.right() >= d.left() - area.left() ? g.right() == area.right()
                                                                      : g.left() == area.left();
        }
        return false;
      };
      EXPECT_TRUE(QTest::qWaitFor(placed, 5000))
          << "the dialog at " << d.x() << "," << d.y() << " " << d.width() << "x" << d.height() << ", the help at "
          << helpWindow->frameGeometry().x() << "," << helpWindow->frameGeometry().y() << " "
          << helpWindow->frameGeometry().width() << "x" << helpWindow->frameGeometry().height();
      if (row.side != kEdge) {
        EXPECT_FALSE(helpWindow->frameGeometry().intersects(d));
        EXPECT_TRUE(ScreenShows(&dialog)) << "the help covers the dialog";
        // Asked again, the help clear of the dialog keeps its place.
        const QRect before = helpWindow->frameGeometry();
        UserActivates(&dialog);
        EXPECT_TRUE(BecomesActive(&dialog));
        TypeInto(&dialog, Qt::Key_F1);
        EXPECT_TRUE(BecomesActive(helpWindow));
        EXPECT_EQ(helpWindow->frameGeometry(), before);
      }
      dialog.accept();
    });
    dialog.exec();
    EXPECT_TRUE(ran);
    qApp->removeEventFilter(&key);
  }
}

// F1 in a modal dialog; the help window is put at the top of the screen and
// the dialog closes: the help window, now the main window's, keeps its frame
// where it was, its title bar on the screen (moved down onto it when it was
// above).
TEST(HelpWindow, KeepsItsPlaceWhenTheDialogCloses) {
  if (RealScreen()) KALVERO_REQUIRE_TOOL("wmctrl", "xwininfo", "xprop");
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const struct {
    const char* what;
    bool owned;      // the main window is the help's home owner
    bool openFirst;  // the help was open before the dialog
    int above;       // how far its frame is put above the top of the screen
  } rows[] = {{"moved to the top by the user, no owner", false, false, 0},
              {"moved to the top by the user, owned by the main window", true, false, 0},
              {"open before the dialog, moved to the top by the user", false, true, 0},
              {"put half its title bar above the top", false, false, 10}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    QWidget main;
    main.showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    CQtHelp help(kHelp, row.owned ? &main : nullptr);
    CHelpKey key(&help);
    qApp->installEventFilter(&key);
    if (row.openFirst) {
      ASSERT_TRUE(help.ShowTopic("Bild.htm", ""));
      ASSERT_TRUE(BecomesActive(help.Window()));
    }
    QDialog dialog(&main);
    SetHelpTopic(&dialog, "Bild.htm", "GammaKorrektur");
    dialog.resize(area.width() / 6, area.height() / 3);
    dialog.move(area.left() + area.width() / 8, area.top() + area.height() / 4);
    QRect shown;
    bool ran = false;
    // The steps in the dialog's loop; the dialog closes however they end.
    const auto inDialog = [&] {
      ran = true;
      ASSERT_TRUE(PressF1InFramedDialog(dialog));
      CHelpWindow* w = help.Window();
      ASSERT_TRUE(w);
      ASSERT_TRUE(BecomesActive(w));
      if (RealScreen()) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->frameGeometry() != w->geometry(); }, 5000));
      }
      const QPoint top(ScreenFrame(w).left(), area.top() - row.above);
      if (row.above)
        w->move(top);
      else
        UserMoves(w, top);
      const auto arrived = [&] { return ScreenFrame(w).topLeft() == top && w->frameGeometry() == ScreenFrame(w); };
      ASSERT_TRUE(QTest::qWaitFor(arrived, 5000))
          << "put at " << ScreenFrame(w).x() << "," << ScreenFrame(w).y();
      shown = ScreenFrame(w);
      TypeInto(w, Qt::Key_Home);
      EXPECT_EQ(w->verticalScrollBar()->value(), 0) << "the dialog blocks the help window";
    };
    QTimer::singleShot(0, &dialog, [&] {
      inDialog();
      dialog.accept();
    });
    dialog.exec();
    ASSERT_TRUE(ran);
    ASSERT_FALSE(shown.isNull());
    CHelpWindow* w = help.Window();
    const QRect expected = shown.translated(0, row.above);
    // Where it is once the window manager has dealt with the change (the
    // check follows).
    (void)QTest::qWaitFor([&] { return w->isVisible() && ScreenFrame(w) == expected; }, 5000);
    ASSERT_TRUE(WindowManagerCaughtUp(w));
    const QRect now = ScreenFrame(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(now, expected) << "put at " << shown.x() << "," << shown.y() << " " << shown.width() << "x"
                             << shown.height() << ", back with the main window at " << now.x() << "," << now.y()
                             << " " << now.width() << "x" << now.height();
    EXPECT_GE(now.top(), area.top()) << "the title bar is off the screen";
    EXPECT_TRUE(ScreenShows(w));
    TypeInto(w, Qt::Key_End);
    EXPECT_GT(w->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(w->verticalScrollBar()->value(), w->verticalScrollBar()->maximum()) << "the help window takes no keys";
    qApp->removeEventFilter(&key);
  }
}

// F1 in a modal dialog opened from another one: when the inner dialog
// closes, the help window belongs to the outer one, still in front of it
// and taking keys, not blocked behind it.
TEST(HelpWindow, StaysUsableOverTheOuterDialogWhenTheInnerOneCloses) {
  QWidget main;
  main.showMaximized();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  CQtHelp help(kHelp, &main);
  CHelpKey key(&help);
  qApp->installEventFilter(&key);
  QDialog outer(&main);
  outer.resize(420, 300);
  QDialog inner(&outer);
  inner.resize(320, 200);
  SetHelpTopic(&inner, "Bild.htm", "GammaKorrektur");
  bool ran = false;
  QTimer::singleShot(0, &outer, [&] {
    QTimer::singleShot(0, &inner, [&] {
      EXPECT_TRUE(PressF1InFramedDialog(inner));
      EXPECT_TRUE(help.Window() && BecomesActive(help.Window()));
      inner.accept();
    });
    inner.exec();
    // Back in the outer dialog's loop, the user goes to the help window.
    CHelpWindow* w = help.Window();
    ASSERT_TRUE(w);
    ran = true;
    EXPECT_TRUE(w->isVisible());
    UserActivates(w);
    EXPECT_TRUE(BecomesActive(w));
    EXPECT_TRUE(ScreenShows(w));
    TypeInto(w, Qt::Key_End);
    EXPECT_GT(w->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(w->verticalScrollBar()->value(), w->verticalScrollBar()->maximum()) << "the help window takes no keys";
    outer.accept();
  });
  outer.exec();
  EXPECT_TRUE(ran);
  qApp->removeEventFilter(&key);
}

// Asked by the main window, the help opens over its view, clear of its menu
// bar and tool bar, on the screen.
TEST(HelpWindow, OpensOverTheViewOfTheMainWindowThatAsked) {
  QMainWindow main;
  main.menuBar()->addMenu(QStringLiteral("File"));
  main.addToolBar(QStringLiteral("Bar"))->addAction(QStringLiteral("Open"));
  main.setCentralWidget(new QWidget);
  main.resize(1000, 700);
  main.show();
  ASSERT_TRUE(BecomesActive(&main));
  CHelpWindow help(&main);
  ASSERT_TRUE(help.ShowPage(QString::fromStdString(kHelp + "/Hauptfenster.htm"), QString()));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
  const QRect bars = QRect(main.menuBar()->mapToGlobal(QPoint(0, 0)), main.menuBar()->size()) |
                     QRect(main.findChild<QToolBar*>()->mapToGlobal(QPoint(0, 0)), main.findChild<QToolBar*>()->size());
  const QRect view(main.centralWidget()->mapToGlobal(QPoint(0, 0)), main.centralWidget()->size());
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        const QRect at = help.frameGeometry();
        return !at.intersects(bars) && at.intersects(view) && help.screen()->availableGeometry().contains(at) &&
               (!RealScreen() || at != help.geometry());
      },
      5000))
      << "at " << help.frameGeometry().x() << "," << help.frameGeometry().y();
}
