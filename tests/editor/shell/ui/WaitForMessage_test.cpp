#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "editor/shell/ui/WaitForMessage.h"
#include "tests/support/TestEnv.h"

namespace {

class Target : public QWidget {
 public:
  int keys = 0, presses = 0, paints = 0;

 protected:
  void keyPressEvent(QKeyEvent*) override { ++keys; }
  void mousePressEvent(QMouseEvent*) override { ++presses; }
  void paintEvent(QPaintEvent*) override { ++paints; }
};

void PostKey(QWidget* w, int key) {
  QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
}
void PostClick(QWidget* w) {
  const QPointF at(5, 5);
  QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton,
                                                 Qt::LeftButton, Qt::NoModifier));
}

}  // namespace

TEST(WaitForMessage, ClickEndsTrueEscFalseAndInputReachesNobody) {
  Target w;
  w.resize(50, 50);
  w.show();
  QApplication::processEvents();

  bool timerFired = false;
  int paintsBefore = w.paints, paintsAtClick = -1;
  Qt::CursorShape cursorMeanwhile = Qt::ArrowCursor;
  QTimer early;  // started before the wait
  early.setSingleShot(true);
  QObject::connect(&early, &QTimer::timeout, [&] {
    timerFired = true;
    w.update();
  });
  early.start(10);
  bool keysPosted = false;
  QTimer::singleShot(30, [&] {
    PostKey(&w, Qt::Key_A);
    PostKey(&w, Qt::Key_Escape);  // Esc not allowed here: swallowed like any key
    if (const QCursor* c = QGuiApplication::overrideCursor()) cursorMeanwhile = c->shape();
    keysPosted = true;
  });
  // The click once the keys went in and the timer's repaint was painted
  // (without a paint, after the hang time: then the check below fails).
  QElapsedTimer waited;
  waited.start();
  QTimer click;
  click.setInterval(5);
  QObject::connect(&click, &QTimer::timeout, [&] {
    if (!keysPosted || (w.paints == paintsBefore && waited.elapsed() < testenv::kHangMs)) return;
    click.stop();
    paintsAtClick = w.paints;
    PostClick(&w);
  });
  click.start();
  const QCursor cross(Qt::CrossCursor);
  EXPECT_TRUE(WaitForMessage(QEvent::MouseButtonPress, &cross, false));
  EXPECT_TRUE(timerFired);
  EXPECT_GT(paintsAtClick, paintsBefore);  // painting went on during the wait
  EXPECT_EQ(cursorMeanwhile, Qt::CrossCursor);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  QApplication::processEvents();
  EXPECT_EQ(w.keys, 0);
  EXPECT_EQ(w.presses, 0);  // the awaited click is taken too

  QTimer::singleShot(10, [&] {
    PostClick(&w);  // not awaited: swallowed
    PostKey(&w, Qt::Key_Escape);
  });
  EXPECT_FALSE(WaitForMessage(QEvent::KeyRelease, nullptr, true));
  QApplication::processEvents();
  EXPECT_EQ(w.presses, 0);
  EXPECT_EQ(w.keys, 0);

  // Afterwards input flows again.
  PostKey(&w, Qt::Key_A);
  QApplication::processEvents();
  EXPECT_EQ(w.keys, 1);
}

TEST(WaitForMessage, EventDrivenForm) {
  Target w;
  w.show();
  CWaitForMessage wait(QEvent::MouseButtonPress, nullptr, true);
  int finished = 0;
  bool result = false;
  QObject::connect(&wait, &CWaitForMessage::Finished, [&](bool r) {
    ++finished;
    result = r;
  });
  wait.Start();
  EXPECT_TRUE(wait.IsWaiting());
  PostClick(&w);
  QApplication::processEvents();
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(result);
  EXPECT_FALSE(wait.IsWaiting());
  EXPECT_EQ(w.presses, 0);
}

// A click on the menu bar is not the awaited click: the menu opens, and a
// command chosen in it ends the wait with false and runs afterwards.
TEST(WaitForMessage, TheMenusOpenAndAChosenCommandEndsTheWait) {
  QMainWindow frame;
  QMenu* menu = frame.menuBar()->addMenu(QStringLiteral("Extras"));
  QAction* off = menu->addAction(QStringLiteral("Histogram"));
  off->setEnabled(false);
  QAction* item = menu->addAction(QStringLiteral("Measuring"));
  int triggered = 0;
  QObject::connect(item, &QAction::triggered, [&] { ++triggered; });
  frame.setCentralWidget(new QWidget);
  frame.resize(300, 200);
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  bool opened = false, openAfterGreyed = false;
  int triggeredDuringWait = -1;
  QTimer::singleShot(0, [&] {
    QMenuBar* bar = frame.menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(menu->menuAction()).center());
    opened = QTest::qWaitFor([&] { return menu->isVisible(); }, 3000);
    // A greyed command chosen is no choice: the menu stays, the wait goes on.
    const QPoint greyed = menu->actionGeometry(off).center();
    QTest::mouseMove(menu, greyed);
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, greyed);
    openAfterGreyed = menu->isVisible();
    const QPoint at = menu->actionGeometry(item).center();
    QTest::mouseMove(menu, at);
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, at);
    triggeredDuringWait = triggered;
    if (!opened) PostKey(&frame, Qt::Key_Escape);  // ends the wait all the same
  });
  EXPECT_FALSE(WaitForMessage(QEvent::MouseButtonPress, nullptr, true));
  EXPECT_TRUE(opened) << "the menu did not open";
  EXPECT_TRUE(openAfterGreyed) << "a greyed command closed the menu";
  EXPECT_EQ(triggeredDuringWait, 0) << "the command ran inside the wait";
  EXPECT_TRUE(QTest::qWaitFor([&] { return triggered == 1; }, 3000)) << "the chosen command did not run";
  EXPECT_FALSE(menu->isVisible());
}
