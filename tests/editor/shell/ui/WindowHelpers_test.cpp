/*
 * Checks the helpers that place dialogs and windows, dress up buttons, address controls by number
 * and reach the main frame's panes. Placement goes through a RecordingStore under the section
 * "Options", with keys made of the dialog's name plus Left, Top, Width and Height; what one save
 * writes, the next restore reads. The pointer is replaced by a hook, which is global and has to be
 * taken out again. Expected positions are computed from the actual screen, so the tests do not
 * depend on its resolution.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QTest>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

#include "editor/browse/ui/ComputerTree.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/DlgPlacement.h"
#include "editor/view/ui/ViewFrame.h"
#include "editor/app/ui/MainFrame.h"
#include "editor/shell/ui/PointerState.h"
#include "editor/shell/ui/WindowHelpers.h"
#include "tests/support/ServiceFakes.h"

// The right and bottom edges win over the left and top ones. A dialog 100 wider than the screen
// ends at x = sw - (sw + 100) = -100, so its right edge is on the screen and its left edge is not.
// On a screen 1920 wide, a dialog of width 300 saved at 1820 moves to 1620.
TEST(WindowHelpers, PlacementIsPushedOntoThePrimaryScreen) {
  const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
  const int sw = screen.width(), sh = screen.height();
  const struct {
    QRect saved, expected;
  } cases[] = {
      {{-50, -30, 300, 200}, {0, 0, 300, 200}},                                        // off left and top
      {{sw - 100, sh - 50, 300, 200}, {sw - 300, sh - 200, 300, 200}},                 // past right and bottom
      {{10, 10, sw + 100, sh + 60}, {-100, -60, sw + 100, sh + 60}},                   // larger than the screen
      {{40, 50, 300, 200}, {40, 50, 300, 200}},                                        // on screen
  };
  // A key no shown dialog used: the dialog here is never shown, so no frame
  // measured on another one applies.
  for (const auto& c : cases) {
    testenv::RecordingStore store;
    QDialog dialog;
    // Differs from the expected rectangles, so a restore that does nothing fails.
    dialog.setGeometry(100, 100, 120, 80);
    store.WriteInt("Options", "ShaderLeft", c.saved.x());
    store.WriteInt("Options", "ShaderTop", c.saved.y());
    store.WriteInt("Options", "ShaderWidth", c.saved.width());
    store.WriteInt("Options", "ShaderHeight", c.saved.height());
    RestoreDlgPlacement(&dialog, "Shader", store);
    EXPECT_EQ(dialog.frameGeometry(), c.expected) << c.saved.x() << "," << c.saved.y();
    // Drops the record of the four writes made above, so the count below covers SaveDlgPlacement
    // alone.
    store.writes.clear();
    SaveDlgPlacement(&dialog, "Shader", store);
    ASSERT_EQ(store.writes.size(), 4u);
    EXPECT_EQ(store.GetInt("Options", "ShaderLeft", 0), c.expected.x());
    EXPECT_EQ(store.GetInt("Options", "ShaderHeight", 0), c.expected.height());
  }
  // Never saved: the dialog stays where it was made.
  testenv::RecordingStore empty;
  QDialog dialog;
  dialog.setGeometry(100, 110, 120, 80);
  RestoreDlgPlacement(&dialog, "Zt519", empty);
  EXPECT_EQ(dialog.frameGeometry(), QRect(100, 110, 120, 80));
}

// A dialog is placed before it is shown, when the window manager has not
// framed it yet: it opens where it was and as large as it was, however
// often it opens.
TEST(WindowHelpers, DialogReopensWhereItWasWithItsSize) {
  QWidget main;  // framed, as the main window is by then
  main.setGeometry(300, 300, 200, 100);
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  // Without a frame, outer and inner geometry are equal and the rounds below could not tell them
  // apart.
  ASSERT_NE(main.frameGeometry(), main.geometry()) << "the platform gives windows no frame";
  testenv::RecordingStore store;
  const QRect saved(120, 90, 360, 240);
  store.WriteInt("Options", "GammaLeft", saved.x());
  store.WriteInt("Options", "GammaTop", saved.y());
  store.WriteInt("Options", "GammaWidth", saved.width());
  store.WriteInt("Options", "GammaHeight", saved.height());
  // Each round restores what the previous one saved, so an error in the frame's size would add up.
  // With a title bar of 30, taking the saved outer height of 240 as the inner one would give 270,
  // then 300.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    QDialog dialog;
    RestoreDlgPlacement(&dialog, "Gamma", store);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.frameGeometry(), saved);
    SaveDlgPlacement(&dialog, "Gamma", store);
  }
}

TEST(WindowHelpers, CenterWindowAtCursor) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  QPoint mouse;
  // The hook refers to the local variable mouse, so the loop moves the pointer by assigning to it,
  // and the hook must be removed before the function returns.
  SetPointerHook({[&mouse] { return mouse; }, {}});
  QWidget window;
  window.resize(200, 100);
  const struct {
    QPoint mouse, topLeft;
  } cases[] = {
      {area.topLeft(), area.topLeft()},
      {area.center(), area.center() - QPoint(100, 50)},
      {area.bottomRight(), area.bottomRight() - QPoint(199, 99)},
  };
  // The window is centred on the pointer and then kept inside the available area.
  // QRect::bottomRight is the last pixel inside, hence 199 and 99 for a window of 200 x 100: in an
  // area 1920 wide starting at 0, it covers 1720 to 1919.
  for (const auto& c : cases) {
    mouse = c.mouse;
    EXPECT_TRUE(CenterWindowAtCursor(&window));
    EXPECT_EQ(window.frameGeometry().topLeft(), c.topLeft);
    EXPECT_EQ(window.size(), QSize(200, 100));
  }
  SetPointerHook({});
}

TEST(WindowHelpers, ButtonsAndControlIds) {
  QDialog dialog;
  auto* ok = new QPushButton("&OK", &dialog);
  auto* plain = new QPushButton("Reset", &dialog);
  auto* check = new QPushButton("Red", &dialog);
  auto* radio = new QPushButton("Mode", &dialog);
  DecorateButton(*ok, 186);
  DecorateButton(*plain, 0);
  DecorateCheckButton(*check, true);
  DecorateRadioButton(*radio, false);
  // The tooltip is the caption without its mnemonic ampersand.
  EXPECT_EQ(ok->toolTip(), "OK");
  EXPECT_FALSE(ok->icon().isNull());
  EXPECT_TRUE(plain->icon().isNull());
  EXPECT_EQ(plain->toolTip(), "Reset");
  for (QPushButton* b : {ok, plain, check, radio}) {
    EXPECT_EQ(b->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_FALSE(b->isFlat());  // the frame shows it can be pressed
  }
  EXPECT_TRUE(check->isCheckable() && check->isChecked());
  EXPECT_TRUE(radio->isCheckable() && !radio->isChecked());
  // Two pictures: off and on.
  const QImage off = check->icon().pixmap(16, QIcon::Normal, QIcon::Off).toImage();
  const QImage on = check->icon().pixmap(16, QIcon::Normal, QIcon::On).toImage();
  EXPECT_FALSE(off.isNull());
  EXPECT_NE(off, on);
  DecorateButtonFromCommand(*plain, 32770);  // no toolbar image for it: no icon
  EXPECT_TRUE(plain->icon().isNull());

  auto* edit = new QLineEdit(&dialog);
  auto* box = new QCheckBox(&dialog);
  SetControlId(edit, 1001);
  SetControlId(box, 1002);
  SetControlId(ok, 1);
  EXPECT_EQ(FindControl(&dialog, 1002), box);
  EXPECT_EQ(FindControl(&dialog, 1003), nullptr);
  // The 7 must be gone afterwards: MakeIdList replaces the old content, so it returns 3 and not 4.
  std::vector<int> ids = {7};
  EXPECT_EQ(MakeIdList(ids, {1001, 1002, 1003}), 3);
  // The result counts the ids in the list, not the controls found: 1003 belongs to no control, is
  // skipped and still counts.
  EXPECT_EQ(EnableIdList(ids, &dialog, false), 3);
  EXPECT_FALSE(edit->isEnabled());
  EXPECT_FALSE(box->isEnabled());
  EXPECT_TRUE(ok->isEnabled());
  EnableIdList(ids, &dialog, true);
  EXPECT_TRUE(edit->isEnabled());

  QListWidget list;
  // In this mode Qt lets the user select one item at a time, yet the helper must select all three.
  list.setSelectionMode(QAbstractItemView::SingleSelection);
  list.addItems({"a", "b", "c"});
  EXPECT_EQ(SelectAllListItems(list, true), 3);
  EXPECT_EQ(list.selectedItems().size(), 3);
  SelectAllListItems(list, false);
  EXPECT_TRUE(list.selectedItems().isEmpty());
}

// The accessors work without a frame: pointers are null, while the folder is an empty string that
// can be used without a null check. This needs a start with no main frame alive.
TEST(WindowHelpers, FrameAccessors) {
  EXPECT_EQ(GetMainFrame(), nullptr);
  EXPECT_EQ(GetActiveImageView(), nullptr);
  EXPECT_STREQ(GetCurrentFolder(), "");
  CServices services;
  CProgramSettings settings;
  CMainFrame frame(services, settings);
  EXPECT_EQ(GetMainFrame(), &frame);
  // A frame without panes also yields null, so callers have to check the panes separately from the
  // frame.
  EXPECT_EQ(GetComputerTree(), nullptr);
  EXPECT_EQ(GetComputerList(), nullptr);
  auto* tree = new CComputerTree(&frame);
  frame.SetComputerTree(tree);
  tree->SelectPath("/home/u/Bilder");
  EXPECT_EQ(GetComputerTree(), tree);
  EXPECT_STREQ(GetCurrentFolder(), "/home/u/Bilder");
  EXPECT_EQ(frame.CurrentFolder(), "/home/u/Bilder");
  delete tree;  // the frame forgets a pane that is gone, keeping its text
  EXPECT_EQ(GetComputerTree(), nullptr);
  EXPECT_STREQ(GetCurrentFolder(), "/home/u/Bilder");
}
