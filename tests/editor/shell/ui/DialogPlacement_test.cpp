// Tool dialogs keep their place and size however often they open, on the
// offscreen platform and, in CI, under a real X server with a window
// manager, whose frames (a title bar, borders) the placement must allow for.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <functional>
#include <memory>

#include "editor/shell/ProgramSettings.h"
#include "editor/tools_tone/ui/GetGamma.h"
#include "editor/tools_tone/ui/GetSaturation.h"
#include "tests/support/ServiceFakes.h"

namespace {

struct Opening {
  QRect frame, client;
  int storedTop = 0, storedHeight = 0;
};

// Opens the dialog, waits until the window manager has framed and placed
// it, closes it with Escape, as a user does.
Opening OpenAndEscape(QDialog& dialog, const testenv::RecordingStore& store, const std::string& key) {
  dialog.show();
  dialog.activateWindow();  // without a window manager nothing else does
  EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
  // Settled: framed where a window manager frames windows, and the same
  // rectangle over a few event rounds.
  const bool framed = QGuiApplication::platformName() != QStringLiteral("xcb") || qEnvironmentVariableIsSet("KALVERO_TEST_WM");
  QRect last;
  int same = 0;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        const QRect now = dialog.windowHandle()->frameGeometry();
        same = now == last && (!framed || now != dialog.geometry()) ? same + 1 : 0;
        last = now;
        return same >= 3;
      },
      3000));
  Opening o{dialog.windowHandle()->frameGeometry(), dialog.geometry()};
  QTest::keyClick(dialog.windowHandle(), Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 3000));
  o.storedTop = store.GetInt("Options", key + "Top", -1);
  o.storedHeight = store.GetInt("Options", key + "Height", -1);
  return o;
}

}  // namespace

// Gamma and Saturation opened and closed ten times stand where they stood,
// at the same size, and the settings hold their outer rectangle.
TEST(DialogPlacement, ToolDialogOpenedTenTimesStaysPutAtItsSize) {
  CDib image;
  ASSERT_TRUE(image.Create(160, 120, 24));
  CProgramSettings program;
  testenv::RecordingStore store;
  AdjustDialogEnv env;
  env.services.settings = &store;
  env.program = &program;
  env.image = &image;
  QWidget main;
  main.showMaximized();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  const struct {
    const char* key;
    std::function<std::unique_ptr<QDialog>()> make;
  } dialogs[] = {
      {"Gamma", [&] { return std::make_unique<CGetGamma>(env, &main); }},
      {"Satu", [&] { return std::make_unique<CGetSaturation>(env, &main); }},
  };
  for (const auto& d : dialogs) {
    SCOPED_TRACE(d.key);
    // The first opening has no stored place; the second is the first to
    // restore one.
    Opening first;
    for (int round = 0; round < 11; ++round) {
      SCOPED_TRACE(round);
      auto dialog = d.make();
      const Opening o = OpenAndEscape(*dialog, store, d.key);
      if (round == 1) first = o;
      if (round < 1) continue;
      EXPECT_EQ(o.frame, first.frame);
      EXPECT_EQ(o.client, first.client);
      EXPECT_EQ(o.storedTop, o.frame.top());
      EXPECT_EQ(o.storedHeight, o.frame.height());
    }
  }
}

// A place stored on another monitor or a larger screen opens on this one,
// whole, at the stored size.
TEST(DialogPlacement, StoredPlaceOffTheScreenOpensOnIt) {
  CDib image;
  ASSERT_TRUE(image.Create(160, 120, 24));
  CProgramSettings program;
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const struct {
    QPoint saved, expected;
  } cases[] = {
      {{screen.width() + 400, 100}, {screen.width() - 500, 100}},       // right of this screen
      {{-900, screen.height() + 50}, {0, screen.height() - 400}},       // left and below
  };
  for (const auto& c : cases) {
    testenv::RecordingStore store;
    store.WriteInt("Options", "GammaLeft", c.saved.x());
    store.WriteInt("Options", "GammaTop", c.saved.y());
    store.WriteInt("Options", "GammaWidth", 500);
    store.WriteInt("Options", "GammaHeight", 400);
    AdjustDialogEnv env;
    env.services.settings = &store;
    env.program = &program;
    env.image = &image;
    CGetGamma dialog(env, nullptr);
    const Opening o = OpenAndEscape(dialog, store, "Gamma");
    EXPECT_EQ(o.frame, QRect(c.expected, QSize(500, 400))) << c.saved.x() << "," << c.saved.y();
  }
}
