#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <functional>

#include "editor/shell/ui/DragLabel.h"

namespace {

struct DragScene {
  QWidget window;
  QWidget* source;
  QListWidget* target;
  DragScene() {
    window.setGeometry(100, 100, 400, 300);
    source = new QWidget(&window);
    source->setGeometry(0, 0, 100, 300);
    target = new QListWidget(&window);
    target->setGeometry(150, 0, 250, 300);
    for (int i = 0; i < 200; ++i) target->addItem(QString::number(i));
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  QPoint Global(QWidget* w, QPoint p) const { return w->mapToGlobal(p); }
};

// A move as the window system delivers it (QTest's moves only set the cursor).
void MoveOver(QWidget* w, QPoint p) {
  QMouseEvent move(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, QGuiApplication::mouseButtons(), {});
  QApplication::sendEvent(w, &move);
}

// Runs the events once the drag's loop is running.
QWidget* DragWith(CDragLabel& label, DragScene& s, std::function<void()> events) {
  QTimer::singleShot(0, [events]() { events(); });
  QPoint start = s.Global(s.source, {10, 10});
  return label.Drag(s.source, start);
}

}  // namespace

TEST(DragLabel, TextLabelSize) {
  CDragLabel label;
  ASSERT_TRUE(label.CreateText("file.jpg", 100, 20));
  EXPECT_EQ(label.Label().size(), QSize(100, 20));
  EXPECT_EQ(label.FontPixelSize(), 15);
  EXPECT_FALSE(label.CreateText("x", 0, 20));
  EXPECT_FALSE(label.CreateFromImage(QImage()));
}

TEST(DragLabel, DropEscapeAndButtons) {
  DragScene s;
  CDragLabel label;
  label.CreateText("a", 60, 16);
  const QPoint drop(40, 50);
  QPoint at;
  QWidget* hit = DragWith(label, s, [&]() {
    MoveOver(s.target->viewport(), drop);
    QTest::mouseRelease(s.target->viewport(), Qt::LeftButton, {}, drop);
  });
  EXPECT_EQ(hit, s.target->viewport());

  // Esc cancels; other keys do nothing.
  const int first = s.target->verticalScrollBar()->value();
  label.scrollWindow = s.target;
  hit = DragWith(label, s, [&]() {
    QTest::keyClick(s.source, Qt::Key_A);
    QTest::keyClick(s.source, Qt::Key_PageDown);
    QTest::keyClick(s.source, Qt::Key_Escape);
  });
  EXPECT_EQ(hit, nullptr);
  EXPECT_GT(s.target->verticalScrollBar()->value(), first);

  // A right drag: a left click cancels, the right release would drop.
  QTest::mousePress(s.source, Qt::RightButton, {}, {10, 10});
  hit = DragWith(label, s, [&]() { QTest::mouseClick(s.target->viewport(), Qt::LeftButton, {}, drop); });
  EXPECT_EQ(hit, nullptr);
  hit = DragWith(label, s, [&]() {
    QTest::mouseRelease(s.target->viewport(), Qt::LeftButton, {}, drop);  // ignored
    QTest::mouseRelease(s.target->viewport(), Qt::RightButton, {}, drop);
  });
  EXPECT_EQ(hit, s.target->viewport());
}

TEST(DragLabel, InsertionLineFromTheCallback) {
  DragScene s;
  CDragLabel label;
  label.CreateText("a", 60, 16);
  label.dropTarget = s.target->viewport();
  int lineAt = -1;
  label.callback = [&](QPoint& p) { p = lineAt < 0 ? QPoint(-1, -1) : s.target->viewport()->mapToGlobal(QPoint(lineAt, p.y())); };
  const QPoint over(40, 50);
  lineAt = over.x();
  DragWith(label, s, [&]() {
    MoveOver(s.target->viewport(), over);
    QTest::keyClick(s.source, Qt::Key_Escape);
  });
  EXPECT_EQ(label.LastLineX(), 30);  // the label's centre is on the point
  lineAt = -1;
  DragWith(label, s, [&]() {
    MoveOver(s.target->viewport(), over);
    QTest::keyClick(s.source, Qt::Key_Escape);
  });
  EXPECT_EQ(label.LastLineX(), -1);
}
