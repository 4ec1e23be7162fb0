/*
 * Pushes a named undo step onto a real frame's view, then finds the undo item by its command id in
 * the Edit menu and in a newly built context menu, and compares the raw action texts.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <memory>

#include "editor/app/ui/MainFrame.h"
#include "editor/shell/AppFolders.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/view/ChildView.h"
#include "editor/view/ui/ViewFileCommands.h"
#include "tests/editor/app/ui/FrameOnFakes.h"
#include "tests/support/TestEnv.h"

namespace {

// Titles are compared raw, so the caller passes the mnemonic marker too, as in "&Edit"; null when
// no menu matches.
QMenu* MenuTitled(QMenuBar* bar, const QString& title) {
  for (QAction* a : bar->actions())
    if (a->menu() && a->menu()->title() == title) return a->menu();
  return nullptr;
}

// The item of the command in the menu or its submenus.
QAction* ItemOf(QMenu* menu, int id) {
  for (QAction* a : menu->actions()) {
    // An action that opens a submenu is searched through but never matched itself. An action
    // without data reads as 0, so an id of 0 would match a separator.
    if (a->menu()) {
      if (QAction* in = ItemOf(a->menu(), id)) return in;
    } else if (a->data().toInt() == id) {
      return a;
    }
  }
  return nullptr;
}

}  // namespace

// An undo step named "Black & White" reads so in the Edit menu and in the
// view's context menu: its "&" is no mnemonic.
TEST(RunTimeMenuTexts, AnUndoStepWithAnAmpersandIsShownAsWritten) {
  const std::string file = testenv::TempFolder("menu-amp") + "/p.png";
  ASSERT_TRUE(appfix::WritePicture(file, 64, 48, plat::Rgb(200, 100, 50)));
  appfix::FrameOnFakes on;
  ASSERT_TRUE(on.Make(CAppFolders(testenv::TempFolder("menu-amp-program"), testenv::TempFolder("menu-amp-data"))));
  CMainFrame& frame = *on.frame;
  frame.show();
  QApplication::processEvents();
  CChildView& view = *frame.ActiveView();
  ASSERT_EQ(view.OpenImage(file.c_str()), 1);
  const std::string step = KalveroStrings().Get(534);
  // The text checks below rest on this exact name with its single ampersand.
  ASSERT_EQ(step, "Black & White");
  ASSERT_TRUE(view.m_Undo.Push(view.m_Image, nullptr, step.c_str()));
  frame.UpdateCommandUI();

  QMenu* edit = MenuTitled(frame.menuBar(), QStringLiteral("&Edit"));
  ASSERT_NE(edit, nullptr);
  // popup() returns at once, where exec() would block the test until the menu closed.
  edit->popup(frame.mapToGlobal(QPoint(10, 10)));
  QApplication::processEvents();
  QAction* undo = ItemOf(edit, 32881);
  ASSERT_NE(undo, nullptr);
  edit->hide();
  // Qt draws "&&" as one "&", while a single one would mark a mnemonic and vanish from the label.
  EXPECT_EQ(undo->text(), QStringLiteral("Undo: Black && White"));
  EXPECT_TRUE(QKeySequence::mnemonic(undo->text()).isEmpty());

  std::unique_ptr<QMenu> context(BuildViewContextMenu(frame));
  QAction* own = ItemOf(context.get(), 32881);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->text(), QStringLiteral("Undo: Black && White"));
}
