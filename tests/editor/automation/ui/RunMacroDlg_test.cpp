/*
 * Tests the dialog that runs and deletes macro files. The fixture writes macros to a program and a
 * data folder, and Env gives the dialog callbacks that list the names and count the reloads. The
 * tests select a row by name, call OnOK or OnDelete, and check the image, the undo list, the store
 * and the prompts. A finished run is one undo step; a failed or stopped run leaves the image as it
 * was.
 */
#include "editor/automation/ui/RunMacroDlg.h"

#include <QListWidget>
#include <QtTest/QtTest>
#include <gtest/gtest.h>

#include <fstream>

#include "editor/automation/MacroFiles.h"
#include "editor/shell/AppFolders.h"
#include "editor/shell/FileHelpers.h"
#include "editor/view/ChildView.h"
#include "tests/editor/automation/StepFixtures.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace {
class RunMacroTest : public ::testing::Test {
 protected:
  RunMacroTest() : folders(testenv::TempFolder("macro-prog"), testenv::TempFolder("macro-data")) {
    services.settings = &store;
    services.prompter = &prompter;
    view.m_Image.Copy(steptest::Pattern(30, 20));
    Write(folders.ProgramFolder() + "/Shipped.kxm", "3 Contrast-automatic\n");
    Write(folders.DataFolder() + "/Brighter.kxm", "0 Gamma-correction 1.40 0\n17 Artist Ann\n");
    // The first line is valid and the second is not, so the run fails after a step has been done.
    // An unchanged image then shows that this step was dropped.
    Write(folders.DataFolder() + "/Broken.kxm", "0 Gamma-correction 1.40 0\n34 longest side 0 cm\n");
  }
  static void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

  std::vector<std::string> Names() const {
    std::vector<std::string> files, names;
    FindFiles(files, {"*.kxm"}, folders.ProgramFolder());
    FindFiles(files, {"*.kxm"}, folders.DataFolder());
    // Cuts off the folder and the four characters of .kxm: for /d/Brighter.kxm the length is 15 -
    // 2 - 5 = 8, which leaves Brighter.
    for (const std::string& f : files) names.push_back(f.substr(f.rfind('/') + 1, f.size() - f.rfind('/') - 5));
    return names;
  }

  // The callbacks hold this, so a dialog made with Env must not outlive the fixture. The names are
  // read from disk at each call, so a deleted macro drops out of the next list.
  CRunMacro::Env Env() {
    CRunMacro::Env env;
    env.view = &view;
    env.services = services;
    env.folders = &folders;
    env.names = [this] { return Names(); };
    env.reloadNames = [this] { ++reloads; };
    return env;
  }

  testenv::RecordingStore store;
  testenv::ScriptedPrompter prompter;
  CServices services;
  CProgramSettings settings;
  CChildView view{services, settings};
  CAppFolders folders;
  int reloads = 0;
};

// The result -1 for a missing name also serves to show that a macro has left the list.
int Row(QListWidget* list, const char* name) {
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->text() == name) return i;
  return -1;
}
}  // namespace

TEST_F(RunMacroTest, ExecuteRunsOneUndoStepAndTheLastMacroIsSelectedAgain) {
  const CDib before(view.m_Image);
  {
    CRunMacro dlg(nullptr, Env());
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    const int row = Row(dlg.List(), "Brighter");
    ASSERT_GE(row, 0);
    dlg.List()->setCurrentRow(row);
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
  }
  EXPECT_EQ(store.GetString("Options", "LastMacro", ""), "Brighter");
  EXPECT_FALSE(steptest::SamePixels(view.m_Image, before));
  // Brighter has two lines, yet the whole run counts as a single step.
  EXPECT_EQ(view.m_Undo.UndoCount(), 1);
  // The qualified name calls the document's Undo itself, without going through an override in the
  // view.
  ASSERT_TRUE(view.CImageDocument::Undo());
  EXPECT_TRUE(steptest::SamePixels(view.m_Image, before));

  CRunMacro again(nullptr, Env());
  again.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
  ASSERT_TRUE(again.List()->currentItem());
  EXPECT_EQ(again.List()->currentItem()->text(), "Brighter");
  // A failing macro keeps the dialog open and the image, and says why.
  again.List()->setCurrentRow(Row(again.List(), "Broken"));
  again.OnOK();
  EXPECT_TRUE(again.isVisible());
  EXPECT_TRUE(steptest::SamePixels(view.m_Image, before));
  ASSERT_FALSE(prompter.asked.empty());
  EXPECT_NE(prompter.asked.back().text.find("line 2"), std::string::npos);
}

TEST_F(RunMacroTest, DeleteRemovesOnlyTheUsersFileAfterAsking) {
  CRunMacro dlg(nullptr, Env());
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  dlg.List()->setCurrentRow(Row(dlg.List(), "Brighter"));
  // Set before OnDelete, because the question is asked and answered within that call.
  prompter.answers = {plat::IDNO};
  dlg.OnDelete();
  EXPECT_GE(Row(dlg.List(), "Brighter"), 0);
  ASSERT_EQ(prompter.asked.size(), 1u);
  EXPECT_EQ(prompter.asked[0].text, "delete macro Brighter.kxm ?");
  prompter.answers = {plat::IDYES};
  dlg.OnDelete();
  EXPECT_EQ(Row(dlg.List(), "Brighter"), -1);
  EXPECT_EQ(reloads, 1);
  // The shipped macro stays: nothing is asked.
  dlg.List()->setCurrentRow(Row(dlg.List(), "Shipped"));
  dlg.OnDelete();
  // Still the two questions about Brighter, so none was added for the shipped file.
  EXPECT_EQ(prompter.asked.size(), 2u);
  EXPECT_GE(Row(dlg.List(), "Shipped"), 0);
}

TEST_F(RunMacroTest, EscapeStopsALongMacroAndLeavesTheImage) {
  {
    std::ofstream out(folders.DataFolder() + "/Long.kxm");
    // The file is this long so that the macro is still running when the key arrives.
    for (int i = 0; i < 1000000; ++i) out << "3 Contrast-automatic\n";
  }
  const CDib before(view.m_Image);
  CRunMacro dlg(nullptr, Env());
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  dlg.List()->setCurrentRow(Row(dlg.List(), "Long"));
  // Delivered by the loop that serves events while the macro runs.
  QCoreApplication::postEvent(&dlg, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  dlg.OnOK();
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_TRUE(steptest::SamePixels(view.m_Image, before));
  EXPECT_EQ(view.m_Undo.UndoCount(), 0);
  // Stopping by the user is not treated as a failure, so no message appears.
  EXPECT_TRUE(prompter.asked.empty());
  // The dialog still closes by Escape once nothing runs.
  QTest::keyClick(&dlg, Qt::Key_Escape);
  EXPECT_FALSE(dlg.isVisible());
}
