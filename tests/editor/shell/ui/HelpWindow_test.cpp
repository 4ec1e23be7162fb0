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
