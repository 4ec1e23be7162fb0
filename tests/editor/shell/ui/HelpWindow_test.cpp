// The help window in front of the window that asked for it, modal dialogs
// included. Runs on the offscreen platform and, in CI, under a real X server
// with a window manager, where the screen itself must show the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "editor/shell/ui/HelpKey.h"
#include "editor/shell/ui/HelpWindow.h"
#include "editor/shell/ui/QtHelp.h"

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
      ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
      // The dialog framed, as it is by the time a user asks.
      if (RealScreen()) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.frameGeometry() != dialog.geometry(); }, 5000));
      }
      TypeInto(&dialog, Qt::Key_F1);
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
