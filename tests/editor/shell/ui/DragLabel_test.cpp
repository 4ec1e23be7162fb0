/*
 * Drives CDragLabel through whole drags without a user: a scene offers a source widget and a list
 * in one window, and synthetic mouse and key events act on them. Drag runs its own event loop
 * until a release or a cancel, so the events have to be queued before the call. The widget it
 * returns tells where the drop landed, null meaning nowhere. The insertion line and the mixed
 * pixels are read from the label during the drag or right after it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "editor/shell/ui/DragLabel.h"

namespace {

// The source fills the left 100 pixels and the list starts at 150, so the two do not overlap. Both
// are children of window, which deletes them.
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
  // The timer holds its own copy of events and cannot fire before an event loop runs, which is the
  // one inside Drag.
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
  // The keys go to the source, yet PageDown moves scrollWindow; the scroll position checked below
  // shows that it took effect before Escape ended the drag with null.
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
  // No right release has been sent since the press, so this drag still belongs to the right button
  // and passes over the left release.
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
  // The callback gets a point in global coordinates and replaces it with the place of the line,
  // also global, or with (-1, -1) for no line.
  label.callback = [&](QPoint& p) { p = lineAt < 0 ? QPoint(-1, -1) : s.target->viewport()->mapToGlobal(QPoint(lineAt, p.y())); };
  const QPoint over(40, 50);
  lineAt = over.x();
  DragWith(label, s, [&]() {
    MoveOver(s.target->viewport(), over);
    QTest::keyClick(s.source, Qt::Key_Escape);
  });
  // LastLineX counts from the label's left edge: the label, 60 wide, is centred on x 40 and so
  // starts at 10, which puts the line at 40 on its column 30.
  EXPECT_EQ(label.LastLineX(), 30);  // the label's centre is on the point
  lineAt = -1;
  DragWith(label, s, [&]() {
    MoveOver(s.target->viewport(), over);
    QTest::keyClick(s.source, Qt::Key_Escape);
  });
  EXPECT_EQ(label.LastLineX(), -1);
}

namespace {

QWidget* LabelWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String(CDragLabel::kWindowName) && w->isVisible()) return w;
  return nullptr;
}

// Averages each channel rounding down, so 255 and 0 give 127. The pixels are compared exactly, so
// any other rounding would count as wrong.
QRgb Half(QRgb a, QRgb b) {
  return qRgb((qRed(a) + qRed(b)) >> 1, (qGreen(a) + qGreen(b)) >> 1, (qBlue(a) + qBlue(b)) >> 1);
}

}  // namespace

// Without a compositor the label's window mixes itself with the screen:
// every pixel is half label, half what lies under it, also where it moves
// over the place it covered before (the screen there shows the label; the
// background kept from then is used). The insertion line is drawn whole.
TEST(DragLabel, HalfTransparentOverTheScreenByItself) {
  DragScene s;
  CDragLabel label;
  label.CreateText("a", 60, 16);
  // Neighbouring pixels differ, so a background taken from the wrong place shows up: (40, 50)
  // gives 24, 250, 90 and (41, 50) gives 31, 250, 91.
  const auto pattern = [](int x, int y) { return qRgb(x * 7 % 256, y * 5 % 256, (x + y) % 256); };
  label.grabScreen = [&](const QRect& r) {
    QImage screen(r.size(), QImage::Format_RGB32);
    for (int y = 0; y < r.height(); ++y)
      for (int x = 0; x < r.width(); ++x) screen.setPixel(x, y, pattern(r.x() + x, r.y() + y));
    // A real grab would contain the label as well, so it is painted in; a background taken from
    // there would be mixed twice.
    if (QWidget* shown = LabelWindow()) {
      QPainter p(&screen);
      p.drawPixmap(shown->pos() - r.topLeft(), shown->grab());
    }
    return screen;
  };
  label.dropTarget = s.target->viewport();
  int lineAt = -1;
  label.callback = [&](QPoint& p) {
    p = lineAt < 0 ? QPoint(-1, -1) : s.target->viewport()->mapToGlobal(QPoint(lineAt, p.y()));
  };
  std::vector<std::string> faults;
  const auto check = [&](const char* where) {
    QWidget* shown = LabelWindow();
    if (!shown) return faults.push_back(std::string(where) + ": no label window");
    const QImage got = shown->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage& own = label.Label();
    if (got.size() != own.size()) return faults.push_back(std::string(where) + ": size");
    int wrong = 0;
    for (int y = 0; y < got.height(); ++y)
      for (int x = 0; x < got.width(); ++x) {
        const bool line = label.LastLineX() >= 0 && x >= label.LastLineX() && x < label.LastLineX() + 6;
        const QRgb want = line ? (x - label.LastLineX() == 2 || x - label.LastLineX() == 3 ? qRgb(255, 255, 0)
                                                                                             : qRgb(255, 0, 0))
                               : Half(pattern(shown->x() + x, shown->y() + y), own.pixel(x, y));
        wrong += got.pixel(x, y) != want;
      }
    if (wrong) faults.push_back(std::string(where) + ": " + std::to_string(wrong) + " pixels differ");
  };
  DragWith(label, s, [&]() {
    check("at the start");
    MoveOver(s.target->viewport(), {40, 50});
    check("over the list");
    // A shift of 20 by 6 leaves 40 by 10 pixels of the 60 by 16 label over its old place.
    MoveOver(s.target->viewport(), {60, 56});  // partly over where it was
    check("moved a little");
    // The callback reads lineAt during the move, so it is set first. The label then starts at 62 -
    // 30 = 32, and the line at 70 falls on its column 38.
    lineAt = 70;
    MoveOver(s.target->viewport(), {62, 56});
    check("with the line");
    QTest::keyClick(s.source, Qt::Key_Escape);
  });
  EXPECT_EQ(label.LastLineX(), 70 - 62 + 30);
  // The message is evaluated only on failure, so front() is not called on an empty list.
  EXPECT_TRUE(faults.empty()) << faults.front();
}

// The drop goes to the window the user sees at the point: of the windows
// there the one on top, never a minimised or hidden one.
TEST(DragLabel, DropGoesToTheTopmostShownWindow) {
  DragScene s;
  const QRect area(s.window.geometry().right() + 40, s.window.geometry().top(), 200, 160);
  QWidget a, b, c;
  for (QWidget* w : {&a, &b, &c}) {
    w->setGeometry(area);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  }
  CDragLabel label;
  label.CreateText("a", 60, 16);
  const QPoint at = area.center();
  const auto dropAt = [&]() {
    QTimer::singleShot(0, [&]() {
      // The release is sent to the source wherever the drop point lies, so the target has to come
      // from the global position and not from the receiver.
      QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(at), Qt::LeftButton, Qt::NoButton, {});
      QApplication::sendEvent(s.source, &release);
    });
    QPoint start = s.Global(s.source, {10, 10});
    return label.Drag(s.source, start);
  };
  // The order matters later: raising a last leaves a over c over b, the stack that the minimising
  // and hiding below take apart from the top.
  for (QWidget* w : {&b, &c, &a}) {
    w->raise();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(dropAt(), w) << "raised " << (w == &a ? "a" : w == &b ? "b" : "c");
  }
  a.showMinimized();
  const bool x11 = QGuiApplication::platformName() == QStringLiteral("xcb");
  ASSERT_TRUE(QTest::qWaitFor([&] { return a.isMinimized() && !(x11 && a.windowHandle()->isExposed()); }, 5000));
  EXPECT_EQ(dropAt(), &c) << "under the minimised window";
  c.hide();
  EXPECT_EQ(dropAt(), &b) << "under the hidden window";
  b.hide();
  EXPECT_EQ(dropAt(), nullptr) << "only the minimised window there";
}
