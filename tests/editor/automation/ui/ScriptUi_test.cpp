// A run's input guard and picture windows on the offscreen platform.
#include "editor/automation/ui/ScriptUi.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "editor/automation/ui/DynScript.h"
#include "tests/editor/automation/ScriptFixture.h"
#include "tests/support/TestEnv.h"
#include "tests/support/WmStacking.h"

using scripttest::Host;

namespace {

// A host whose folder-tree call from the script (KX_GetImagePath, on the
// user-interface thread; Create's own call comes first) sends the given
// input once, so it arrives while the script runs.
struct UiHost : Host {
  CScriptUi ui;
  std::function<void()> input;
  int folderCalls = 0;
  UiHost() {
    script.env.ui = &ui;
    script.env.currentFolder = [this] {
      if (++folderCalls > 1 && input) QTimer::singleShot(0, std::exchange(input, nullptr));
      return folder;
    };
  }
  ~UiHost() {
    script.Close();
    script.env.ui = nullptr;
  }
};

// An owner window the screen shows in red where nothing covers it.
void PaintRed(QWidget& window) {
  window.setAutoFillBackground(true);
  QPalette red = window.palette();
  red.setColor(QPalette::Window, Qt::red);
  window.setPalette(red);
}

// The colour the screen shows at a point; invalid when it can't be read.
QColor ScreenColourAt(QPoint at) {
  const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage();
  return shot.isNull() ? QColor() : shot.pixelColor(0, 0);
}

}  // namespace

TEST(ScriptUi, EscapeIsAKeyOnceTheScriptReadsKeys) {
  UiHost h;
  QWidget target;
  target.show();
  h.input = [&] { QTest::keyClick(&target, Qt::Key_Escape); };
  ASSERT_TRUE(h.RunFile("check_key.js")) << h.script.ErrorText();
  EXPECT_EQ(h.script.m_Param, "27,0");
}

TEST(ScriptUi, KeysArriveAsVirtualKeyCodesInOrder) {
  UiHost h;
  QWidget target;
  target.show();
  h.input = [&] {
    for (Qt::Key k : {Qt::Key_A, Qt::Key_7, Qt::Key_Return, Qt::Key_Left, Qt::Key_F5}) {
      QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
      QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier);
      QCoreApplication::sendEvent(&target, &press);
      QCoreApplication::sendEvent(&target, &release);
    }
  };
  ASSERT_TRUE(h.Run("KX_CheckKey(); KX_GetImagePath(); var r = [];"
                    "while (r.length < 5) { var k = KX_CheckKey(); if (k) r.push(k); }"
                    "r.push(KX_CheckKey()); KX_SetParam(r.join(','));"))
      << h.script.ErrorText();
  EXPECT_EQ(h.script.m_Param, "65,55,13,37,116,0");
}

TEST(ScriptUi, EscapeStopsAScriptThatReadsNoKeysAndOtherWindowsGetNoInput) {
  UiHost h;
  ASSERT_TRUE(h.doc.m_Image.Create(20, 20, 24));
  QPushButton button("Other");
  button.show();
  int clicks = 0;
  QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
  h.input = [&] {
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::keyClick(&button, Qt::Key_Escape);
  };
  EXPECT_FALSE(h.Run("KX_Reload(); KX_GetImagePath();\nwhile (true) {}"));
  EXPECT_EQ(h.script.ErrorText().substr(0, 23), "The script was stopped.");
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(h.doc.m_bModified);
  // After the run the window takes clicks again.
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_EQ(clicks, 1);
}

TEST(ScriptUi, TheModalWindowThatStartedTheRunIsNotTheScripts) {
  // As the run-script dialog: modal, its Execute starts the run.
  UiHost h;
  ASSERT_TRUE(h.doc.m_Image.Create(20, 20, 24));
  QDialog caller;
  caller.setWindowModality(Qt::ApplicationModal);
  auto* button = new QPushButton("In the caller", &caller);
  caller.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&caller));
  ASSERT_EQ(QApplication::activeModalWidget(), &caller);
  int clicks = 0;
  QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
  h.input = [&] {
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::keyClick(&caller, Qt::Key_Escape);
  };
  EXPECT_FALSE(h.Run("KX_GetImagePath();\nwhile (true) {}"));
  EXPECT_EQ(h.script.ErrorText().substr(0, 23), "The script was stopped.");
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(caller.isVisible());  // Escape stopped the script, not the dialog
}

TEST(ScriptUi, ShowImageOpensAWindowThatPaintsTheScriptImage) {
  UiHost h;
  ASSERT_TRUE(h.doc.m_Image.Create(40, 30, 24));
  h.doc.m_Image.Clear(plat::Rgb(200, 30, 10));
  ASSERT_TRUE(h.Run("KX_ShowImage();")) << h.script.ErrorText();
  const auto windows = h.ui.PictureWindows();
  ASSERT_EQ(windows.size(), 1u);
  QWidget* window = windows.front();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  const QImage shot = window->grab().toImage();
  ASSERT_GE(shot.width(), 20);
  const QColor c = shot.pixelColor(shot.width() / 2, shot.height() / 2);
  EXPECT_EQ(c, QColor(200, 30, 10));
  // The next run's Create closes it.
  ASSERT_TRUE(h.script.Create("JScript"));
  EXPECT_TRUE(h.ui.PictureWindows().empty());
}

// The window's client area is the picture's size, without bars, centred
// on the screen, and belongs to the host's owner; a picture larger than the
// screen gets the screen's free area and bars.
TEST(ScriptUi, ThePictureWindowFitsThePicture) {
  QWidget owner;
  owner.show();
  QScreen* screen = QGuiApplication::primaryScreen();
  const QRect free = screen->availableGeometry();
  for (const QSize size : {QSize(40, 30), QSize(301, 203), free.size() + QSize(50, 50)}) {
    UiHost h;
    ASSERT_TRUE(h.doc.m_Image.Create(size.width(), size.height(), 24));
    ASSERT_TRUE(h.script.Create("JScript", &owner));
    ASSERT_TRUE(h.script.Run("KX_ShowImage();", nullptr)) << h.script.ErrorText();
    ASSERT_EQ(h.ui.PictureWindows().size(), 1u);
    auto* window = qobject_cast<QAbstractScrollArea*>(h.ui.PictureWindows().front());
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(window->parentWidget(), &owner);
    EXPECT_TRUE(free.contains(window->frameGeometry())) << size.width();
    const bool fits = size.width() < free.width() && size.height() < free.height();
    if (fits) {
      EXPECT_EQ(window->viewport()->size(), size);
      EXPECT_FALSE(window->horizontalScrollBar()->isVisible());
      EXPECT_FALSE(window->verticalScrollBar()->isVisible());
      EXPECT_LE(std::abs(window->geometry().center().x() - free.center().x()), 1);
    } else {
      EXPECT_GE(window->width(), free.width() - 20);
      EXPECT_TRUE(window->horizontalScrollBar()->isVisible());
    }
  }
}

// A click into the owner (the script editor, a modal dialog) leaves the
// picture window in sight above it: the screen shows the picture where it
// lies, not the owner's red. CI runs this under openbox, where windows are
// stacked.
TEST(ScriptUiScreen, ThePictureWindowStaysAboveItsOwner) {
  if (QGuiApplication::platformName() != QStringLiteral("xcb") || !qEnvironmentVariableIsSet("KALVERO_TEST_WM"))
    KALVERO_SKIP(testenv::SkipKind::kNotHere) << "stacking exists under a window manager";
  QWidget owner;
  PaintRed(owner);
  owner.setGeometry(QGuiApplication::primaryScreen()->availableGeometry().adjusted(20, 40, -20, -20));
  owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
  UiHost h;
  ASSERT_TRUE(h.doc.m_Image.Create(300, 200, 24));
  h.doc.m_Image.Clear(plat::Rgb(10, 200, 30));
  ASSERT_TRUE(h.script.Create("JScript", &owner));
  ASSERT_TRUE(h.script.Run("KX_ShowImage();", nullptr)) << h.script.ErrorText();
  ASSERT_EQ(h.ui.PictureWindows().size(), 1u);
  QWidget* window = h.ui.PictureWindows().front();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  // Managed by the window manager (framed) before the owner is raised.
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->frameGeometry() != window->geometry(); }, 3000));
  owner.raise();
  owner.activateWindow();
  QTest::qWait(300);  // the window manager's restacking
  const auto centreColour = [&] { return ScreenColourAt(window->geometry().center()); };
  // The screen settles on the picture's green; the owner's red means covered.
  EXPECT_TRUE(QTest::qWaitFor([&] { return centreColour() == QColor(10, 200, 30); }, 3000))
      << "the screen shows " << centreColour().name().toStdString() << " where the picture window lies";
}

// The script editor and the run-script dialog are modal. The script's
// picture window and its dialog belong to that dialog: transient for it.
// A click into the main window they block makes the window manager raise
// the main window with its modal dialog; the script's windows stay above
// the main window. (Where they go against the modal dialog is the window
// manager's rule: openbox puts a modal dialog over its own transients when
// it activates it.)
TEST(ScriptUiScreen, AScriptsWindowsBelongToAModalOwnerAndStayAboveTheMainWindow) {
  if (QGuiApplication::platformName() != QStringLiteral("xcb") || !qEnvironmentVariableIsSet("KALVERO_TEST_WM"))
    KALVERO_SKIP(testenv::SkipKind::kNotHere) << "stacking exists under a window manager";
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  QWidget main;
  main.setGeometry(area.adjusted(10, 30, -10, -10));
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  QDialog owner(&main);
  PaintRed(owner);
  owner.setWindowModality(Qt::ApplicationModal);
  owner.setGeometry(area.adjusted(40, 80, -40, -40));
  owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
  // The user's click into the main window, as the window manager answers it.
  const auto clickIntoMain = [&](QWidget* window) {
    // Managed by the window manager (framed) before the main window is raised.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->frameGeometry() != window->geometry(); }, 3000));
    main.raise();
    owner.activateWindow();
    QTest::qWait(300);  // the window manager's restacking
  };
  const struct {
    const char* what;
    const char* text;
  } cases[] = {
      {"picture window", "KX_ShowImage();"},
      {"script dialog", "KX_AddDialog('Ask', 160, 100); KX_ShowDialog('Ask');"},
  };
  for (const auto& c : cases) {
    UiHost h;
    ASSERT_TRUE(h.doc.m_Image.Create(300, 200, 24));
    h.doc.m_Image.Clear(plat::Rgb(10, 200, 30));
    h.script.m_Dialogs.SetViewFactory(CDynScript::Factory());
    ASSERT_TRUE(h.script.Create("JScript", &owner));
    xcb_window_t transient = 0;
    bool above = false;
    QWidget* window = nullptr;
    // The dialog's wait serves events; the screen is looked at meanwhile.
    QTimer look;
    int looks = 0;
    QObject::connect(&look, &QTimer::timeout, [&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<CDynScript*>(w) && w->isVisible()) window = w;
      if (!window && ++looks < 100) return;
      look.stop();
      if (window) {
        clickIntoMain(window);
        transient = wmstack::TransientFor(*window);
        above = QTest::qWaitFor([&] { return wmstack::Above(*window, main); }, 3000);
      }
      h.script.m_Dialogs.StopAll();
    });
    look.start(50);
    ASSERT_TRUE(h.script.Run(c.text, nullptr)) << h.script.ErrorText();
    look.stop();
    if (!window) {
      ASSERT_EQ(h.ui.PictureWindows().size(), 1u) << c.what;
      window = h.ui.PictureWindows().front();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
      clickIntoMain(window);
      transient = wmstack::TransientFor(*window);
      above = QTest::qWaitFor([&] { return wmstack::Above(*window, main); }, 3000);
    }
    EXPECT_EQ(transient, wmstack::Id(owner)) << c.what << ": not transient for the dialog that owns it";
    EXPECT_TRUE(above) << c.what << ": under the main window";
  }
}

TEST(ScriptUi, EscapeInAChooserClosesItAndTheScriptGoesOn) {
  UiHost h;
  QTimer poll;
  int escapes = 0;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      ++escapes;
      QTest::keyClick(modal, Qt::Key_Escape);
    }
  });
  h.input = [&] { poll.start(10); };
  ASSERT_TRUE(h.Run("KX_GetImagePath(); var c = KX_EnterColor(); KX_SetParam(c + ' went on');"))
      << h.script.ErrorText();
  EXPECT_EQ(h.script.m_Param, "0 went on");
  EXPECT_EQ(escapes, 1);
}

TEST(ScriptUi, VirtualKeyCodes) {
  const struct {
    int qt;
    int vk;
  } cases[] = {{Qt::Key_Escape, 27}, {Qt::Key_Enter, 13}, {Qt::Key_Z, 90},   {Qt::Key_0, 48},
               {Qt::Key_Up, 38},     {Qt::Key_Down, 40}, {Qt::Key_F1, 112}, {Qt::Key_F12, 123},
               {Qt::Key_Space, 32},  {Qt::Key_Delete, 46}, {Qt::Key_Eacute, 0}};
  for (const auto& c : cases) EXPECT_EQ(CScriptUi::VirtualKey(c.qt), c.vk) << c.qt;
}
