// The modeless tools a ticked menu item opens, in the program's frame: each
// ends as one thing (window, tick and the exclusion of the other tools)
// however it is closed; and the menus stay usable while an input waits for
// a click in the picture.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "editor/app/ui/MainFrame.h"
#include "editor/shell/AppFolders.h"
#include "editor/shell/ui/MainStatusBar.h"
#include "editor/shell/ui/PointerState.h"
#include "editor/view/ChildView.h"
#include "editor/view/ui/Interaction.h"
#include "editor/view/ui/StatusBarUpdate.h"
#include "editor/view/ui/ViewSurface.h"
#include "tests/editor/app/ui/FrameOnFakes.h"
#include "tests/support/TestEnv.h"

namespace {

// The shown top-level windows of that title, once closed ones have gone.
int WindowsTitled(const QString& title) {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
  int n = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowTitle() == title) ++n;
  return n;
}

QWidget* WindowTitled(const QString& title) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowTitle() == title) return w;
  return nullptr;
}

struct FrameWithPicture : ::testing::Test {
  std::string dir;
  appfix::FrameOnFakes on;
  CMainFrame* frame = nullptr;

  void SetUp() override {
    dir = testenv::TempFolder("tool-ends");
    const std::string file = dir + "/p.png";
    ASSERT_TRUE(appfix::WritePicture(file, 320, 240, plat::Rgb(200, 100, 60)));
    ASSERT_TRUE(on.Make(CAppFolders(dir + "/program", dir + "/data")));
    frame = on.frame.get();
    frame->resize(1000, 700);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    ASSERT_EQ(frame->ActiveView()->OpenImage(file.c_str()), 1);
  }
  void TearDown() override {
    if (frame && frame->ActiveView()) frame->ActiveView()->m_Modified = false;
  }
  // The item as the menu shows it: enabled and ticked as the frame says.
  QAction* Item(int id) {
    frame->UpdateCommandUI();
    return frame->Action(id);
  }
  // Clicks through the menu bar: the menu of the title, then its item.
  bool ChooseFromMenu(const QString& menuTitle, int id) {
    QMenuBar* bar = frame->menuBar();
    QAction* top = nullptr;
    for (QAction* a : bar->actions())
      if (a->text().remove('&') == menuTitle) top = a;
    if (!top || !top->menu()) return false;
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(top).center());
    QMenu* menu = top->menu();
    if (!QTest::qWaitFor([&] { return menu->isVisible(); }, 3000)) return false;
    QAction* item = frame->Action(id);
    const QRect at = menu->actionGeometry(item);
    if (at.isEmpty()) return false;
    QTest::mouseMove(menu, at.center());
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, at.center());
    return !menu->isVisible();
  }
};

// Masking, Touch up, Marker and Measuring, each closed every way it offers:
// afterwards no window, no tick, and another tool opens.
TEST_F(FrameWithPicture, EveryWayOfClosingAToolEndsWindowTickAndExclusion) {
  struct Tool {
    int id;
    QString title;
    bool closeButton;
  };
  const Tool tools[] = {{1107, QStringLiteral("Masking"), false},
                        {32931, QStringLiteral("Touch up"), false},
                        {33115, QStringLiteral("Marker"), true},
                        {32972, QStringLiteral("Measuring"), false}};
  enum Way { MenuItem, Escape, CloseButton, WindowClose };
  const char* wayNames[] = {"menu item", "Escape", "Close button", "window close"};
  for (size_t t = 0; t < std::size(tools); ++t) {
    const Tool& tool = tools[t];
    const Tool& other = tools[(t + 1) % std::size(tools)];
    for (Way way : {MenuItem, Escape, CloseButton, WindowClose}) {
      if (way == CloseButton && !tool.closeButton) continue;
      SCOPED_TRACE(tool.title.toStdString() + ", " + wayNames[way]);
      Item(tool.id)->trigger();
      QWidget* w = WindowTitled(tool.title);
      ASSERT_NE(w, nullptr) << "did not open";
      ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
      EXPECT_TRUE(Item(tool.id)->isChecked());
      switch (way) {
        case MenuItem: Item(tool.id)->trigger(); break;
        case Escape: QTest::keyClick(w, Qt::Key_Escape); break;
        case CloseButton: {
          QPushButton* close = nullptr;
          for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Close")) close = b;
          ASSERT_NE(close, nullptr);
          QTest::mouseClick(close, Qt::LeftButton);
          break;
        }
        case WindowClose: w->windowHandle()->close(); break;
      }
      EXPECT_EQ(WindowsTitled(tool.title), 0) << "the window stayed";
      EXPECT_FALSE(Item(tool.id)->isChecked());
      // The exclusion is released: the next tool opens, and closes again.
      Item(other.id)->trigger();
      EXPECT_EQ(WindowsTitled(other.title), 1) << other.title.toStdString() << " refused";
      Item(other.id)->trigger();
      EXPECT_EQ(WindowsTitled(other.title), 0);
    }
  }
  // The item three times: one window, none, one.
  int counts[3];
  for (int& n : counts) {
    Item(32972)->trigger();
    n = WindowsTitled(QStringLiteral("Measuring"));
  }
  EXPECT_EQ(counts[0], 1);
  EXPECT_EQ(counts[1], 0);
  EXPECT_EQ(counts[2], 1);
  Item(32972)->trigger();
}

// While "Reference points" takes right clicks in the picture, no other
// modeless tool opens beside it, whichever item is chosen; once it is
// closed each of them opens again.
TEST_F(FrameWithPicture, NoToolOpensBesideTheReferencePoints) {
  const QString refTitle = QStringLiteral("Reference points");
  struct Tool {
    int id;
    QString title;
  } tools[] = {{1107, QStringLiteral("Masking")},
               {32931, QStringLiteral("Touch up")},
               {33115, QStringLiteral("Marker")},
               {32972, QStringLiteral("Measuring")}};
  Item(32966)->trigger();
  QWidget* ref = WindowTitled(refTitle);
  ASSERT_NE(ref, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(ref));
  for (const Tool& tool : tools) {
    SCOPED_TRACE(tool.title.toStdString());
    Item(tool.id)->trigger();
    EXPECT_EQ(WindowsTitled(tool.title), 0) << "opened beside the reference points";
    EXPECT_FALSE(Item(tool.id)->isChecked());
    if (WindowsTitled(tool.title)) Item(tool.id)->trigger();
  }
  EXPECT_EQ(WindowsTitled(refTitle), 1);
  ref->windowHandle()->close();
  ASSERT_EQ(WindowsTitled(refTitle), 0);
  for (const Tool& tool : tools) {
    SCOPED_TRACE(tool.title.toStdString());
    Item(tool.id)->trigger();
    EXPECT_EQ(WindowsTitled(tool.title), 1);
    Item(tool.id)->trigger();
    EXPECT_EQ(WindowsTitled(tool.title), 0);
  }
}

// The pixel the status bar names under the pointer is the one a right
// click gives "Reference points": both count from the picture area, not
// from the view's frame around it.
TEST_F(FrameWithPicture, StatusBarAndReferencePointsNameThePixelUnderThePointer) {
  auto* surface = dynamic_cast<IViewSurface*>(frame->ViewWidget());
  ASSERT_NE(surface, nullptr);
  QWidget* port = surface->Viewport();
  ASSERT_NE(port->mapTo(frame->ViewWidget(), QPoint(0, 0)), QPoint(0, 0)) << "no frame to tell apart";
  Item(32966)->trigger();
  QWidget* ref = WindowTitled(QStringLiteral("Reference points"));
  ASSERT_NE(ref, nullptr);
  CChildView& view = *frame->ActiveView();
  const int w = view.m_Image.Width(), h = std::abs(view.m_Image.Height());
  for (plat::Point pixel : {plat::Point{10, 10}, plat::Point{w - 12, h / 2}, plat::Point{w / 2, h - 9}}) {
    // The viewport point that shows this pixel.
    QPoint at;
    bool found = false;
    for (int y = 0; y < port->height() && !found; ++y)
      for (int x = 0; x < port->width() && !found; ++x) {
        plat::Point p{x, y};
        view.ScreenToImage(p);
        if (p.x == pixel.x && p.y == pixel.y) at = QPoint(x, y), found = true;
      }
    ASSERT_TRUE(found);
    const QPoint screen = port->mapToGlobal(at);
    SetPointerHook({[screen] { return screen; }, [] { return false; }});
    UpdateStatusBar(STATUS_PIXEL, 0);
    SetPointerHook({});
    EXPECT_EQ(frame->MainStatusBar()->PaneText(7), QStringLiteral("X:%1,Y:%2").arg(pixel.x).arg(pixel.y));
    QTest::mouseClick(port, Qt::RightButton, Qt::NoModifier, at);
    bool shown = false;
    for (QLineEdit* e : ref->findChildren<QLineEdit*>())
      shown = shown || e->text().startsWith(QStringLiteral("%1.").arg(pixel.x));
    EXPECT_TRUE(shown) << "no point at x " << pixel.x;
  }
  ref->close();
  EXPECT_EQ(WindowsTitled(QStringLiteral("Reference points")), 0);
}

// A tool closed while its own input waits in the picture (Measure distance,
// Marker's Execute, Touch up's brush, Masking's rectangle): the input ends
// and the window goes, once, and the picture is drawn without it.
TEST_F(FrameWithPicture, ClosingAToolWhileItsInputWaitsEndsBoth) {
  const struct {
    int id;
    QString title, button;
    bool inPicture;  // the button chooses a figure that starts with a press in the picture
  } rows[] = {{32972, QStringLiteral("Measuring"), QStringLiteral("Measure distance"), false},
              {33115, QStringLiteral("Marker"), QStringLiteral("Execute"), false},
              {32931, QStringLiteral("Touch up"), QStringLiteral("define brush"), false},
              {1107, QStringLiteral("Masking"), QStringLiteral("Rectangle"), true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.title.toStdString());
    Item(row.id)->trigger();
    QWidget* w = WindowTitled(row.title);
    ASSERT_NE(w, nullptr);
    QPushButton* start = nullptr;
    for (QPushButton* b : w->findChildren<QPushButton*>())
      if (b->text() == row.button) start = b;
    ASSERT_NE(start, nullptr);
    bool waited = false, stillWaiting = false;
    QTimer::singleShot(0, frame, [&] {
      waited = CInteraction::AnyRunning();
      w->windowHandle()->close();
      QTimer::singleShot(0, frame, [&] {
        stillWaiting = CInteraction::AnyRunning();
        if (stillWaiting) QTest::keyClick(frame->ViewWidget(), Qt::Key_Escape);
      });
    });
    // Returns once the input has ended.
    QTest::mouseClick(start, Qt::LeftButton);
    if (row.inPicture) {
      QWidget* picture = static_cast<QAbstractScrollArea*>(frame->ViewWidget())->viewport();
      QTest::mousePress(picture, Qt::LeftButton, {}, picture->rect().center());
    }
    EXPECT_TRUE(waited);
    EXPECT_FALSE(stillWaiting) << "the input went on after the close";
    EXPECT_EQ(WindowsTitled(row.title), 0);
    EXPECT_FALSE(Item(row.id)->isChecked());
    EXPECT_FALSE(frame->ViewWidget()->grab().isNull());
  }
}

// White balance and Rotate freely wait for input in the picture: the menu
// bar opens its menus meanwhile, and a chosen command ends the waiting
// input unapplied and then runs.
TEST_F(FrameWithPicture, MenusWorkWhileAnInputWaitsInThePicture) {
  CChildView& doc = *frame->ActiveView();
  struct Row {
    int start;  // the command that waits for the picture
    int chosen;     // chosen from the Extras menu meanwhile
    QString opens;  // the window the chosen command opens
  };
  const Row rows[] = {{33036, 32972, QStringLiteral("Measuring")}, {32893, 33115, QStringLiteral("Marker")}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.start);
    const int undo = doc.m_Undo.UndoCount();
    // The menu is clicked while the command waits in its own loop.
    bool waited = false, chosen = false;
    QTimer::singleShot(0, frame, [&] {
      waited = CInteraction::AnyRunning();
      chosen = ChooseFromMenu(QStringLiteral("Extras"), row.chosen);
      if (!chosen) QTest::keyClick(frame->ViewWidget(), Qt::Key_Escape);  // ends the input all the same
    });
    frame->OnCommand(row.start);  // returns once the input has ended
    EXPECT_TRUE(waited) << "the command did not wait for the picture";
    EXPECT_TRUE(chosen) << "the menu did not open or close";
    EXPECT_TRUE(QTest::qWaitFor([&] { return WindowTitled(row.opens) != nullptr; }, 3000))
        << "the chosen command did not run";
    Item(row.chosen)->trigger();
    EXPECT_EQ(WindowsTitled(row.opens), 0);
    EXPECT_EQ(doc.m_Undo.UndoCount(), undo) << "the waiting command was applied";
  }
}

// What is typed into an editable list of a tool window stays as typed when
// the user moves on ("m" stays "m", not "mm").
TEST_F(FrameWithPicture, EditableListsInToolWindowsKeepWhatIsTyped) {
  const struct {
    int id;
    QString title;
  } tools[] = {{32931, QStringLiteral("Touch up")}, {33115, QStringLiteral("Marker")},
               {32972, QStringLiteral("Measuring")}};
  size_t tried = 0;
  for (const auto& tool : tools) {
    SCOPED_TRACE(tool.title.toStdString());
    Item(tool.id)->trigger();
    QWidget* w = WindowTitled(tool.title);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    for (QComboBox* box : w->findChildren<QComboBox*>()) {
      if (!box->isVisible() || !box->isEnabled() || !box->isEditable()) continue;
      for (int i = 0; i < box->count(); ++i) {
        const QString typed = box->itemText(i).left(1);
        if (typed.isEmpty()) continue;
        ++tried;
        box->setFocus();
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), typed);
        QTest::keyClick(box->lineEdit(), Qt::Key_Tab);
        EXPECT_EQ(box->lineEdit()->text(), typed);
      }
    }
    Item(tool.id)->trigger();
    EXPECT_EQ(WindowsTitled(tool.title), 0);
  }
  EXPECT_GT(tried, 0u);
}

}  // namespace
