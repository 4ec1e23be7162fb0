/*
 * Tests the script dialog from the ini file that fills its tree to the call that runs a script. No
 * script engine is involved: env.run records the engine, text and folder it gets and reports an
 * error for one fixed text. The tests select an item, start it by double click or OnOK, and check
 * the recorded runs, the messages, the refresh count and whether the dialog stayed open. The last
 * script, kept in the store, links one dialog to the next.
 */
#include "editor/automation/ui/RunScriptDlg.h"

#include <QTreeWidget>
#include <QtTest/QtTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "editor/shell/AppFolders.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace {

class RunScriptTest : public ::testing::Test {
 protected:
  RunScriptTest() : folders(testenv::TempFolder("rs-prog"), testenv::TempFolder("rs-data")) {
    services.settings = &store;
    services.prompter = &prompter;
    scripts = testenv::TempFolder("rs-scripts");
    Write(scripts + "/one.js", "KX_Reload();");
    Write(scripts + "/two.VBS", "KX_Reload");
    Write(scripts + "/three.js", "bad(");
    Write(scripts + "/notes.txt", "text");
    // An empty Submenu puts Two at the top level, and the others share Cat. Described has no File
    // line, and gone.js is not among the files written above.
    Write(folders.KXScriptIni(),
          "[Script]\nSubmenu=Cat\nName=One\nFile=" + scripts + "/one.js\n"
          "[Script]\nSubmenu=\nName=Two\nFile=" + scripts + "/two.VBS\n"
          "[Script]\nSubmenu=Cat\nName=Three\nFile=" + scripts + "/three.js\n"
          "[Script]\nSubmenu=Cat\nName=Described\n"
          "[Script]\nSubmenu=Cat\nName=Notes\nFile=" + scripts + "/notes.txt\n"
          "[Script]\nSubmenu=Cat\nName=Gone\nFile=" + scripts + "/gone.js\n");
  }
  static void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

  CRunScript::Env Env() {
    CRunScript::Env env;
    env.services = services;
    env.folders = &folders;
    // A run is kept as engine|text|folder, so two.VBS gives VBScript|KX_Reload| followed by the
    // scripts folder. The text "bad(" is the one that fails.
    env.run = [this](const std::string& engine, const std::string& text, const std::string& folder) {
      runs.push_back(engine + "|" + text + "|" + folder);
      CRunScript::RunResult result;
      result.ok = text != "bad(";
      if (!result.ok) result.errorText = "Syntax error\r\nSrc: JavaScript\r\nLine:1 Error:0 Scode:0";
      return result;
    };
    env.refresh = [this] { ++refreshes; };
    return env;
  }

  static QTreeWidgetItem* Find(QTreeWidget* tree, const QString& text) {
    const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
  }

  testenv::RecordingStore store;
  testenv::ScriptedPrompter prompter;
  CServices services;
  CAppFolders folders;
  std::string scripts;
  std::vector<std::string> runs;
  int refreshes = 0;
};

void DoubleClick(QTreeWidget* tree, QTreeWidgetItem* item) {
  // The rectangle of an item in a folded category is empty, so the parents are unfolded and the
  // row is brought into view before its middle is taken.
  tree->scrollToItem(item);
  const QPoint at = tree->visualItemRect(item).center();
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
}

// Writes the tree as text with children indented by two spaces, so one compare covers names, order
// and nesting. Two levels are covered.
QString Shape(QTreeWidget* tree) {
  QString out;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) {
    QTreeWidgetItem* top = tree->topLevelItem(i);
    out += top->text(0) + "\n";
    for (int j = 0; j < top->childCount(); ++j) out += "  " + top->child(j)->text(0) + "\n";
  }
  return out;
}

}  // namespace

TEST_F(RunScriptTest, TreeAndTheLastScriptSelected) {
  // Stored before the dialog is made, since the dialog selects the last script when it opens.
  store.WriteString("Options", "LastScript", scripts + "/three.js");
  CRunScript dlg(nullptr, Env());
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  EXPECT_EQ(dlg.windowTitle(), "KXScript");
  EXPECT_EQ(Shape(dlg.Tree()), "Cat\n  One\n  Three\n  Described\n  Notes\n  Gone\nTwo\n");
  ASSERT_TRUE(dlg.Tree()->currentItem());
  EXPECT_EQ(dlg.Tree()->currentItem()->text(0), "Three");
  EXPECT_FALSE(Find(dlg.Tree(), "Described")->toolTip(0).isEmpty());
  // Categories and scripts carry their images of bitmap 1103.
  const QImage category = Find(dlg.Tree(), "Cat")->icon(0).pixmap(16, 16).toImage();
  const QImage script = Find(dlg.Tree(), "Two")->icon(0).pixmap(16, 16).toImage();
  EXPECT_FALSE(category.isNull());
  EXPECT_NE(category, script);

  store.WriteString("Options", "LastScript", scripts + "/removed.js");
  // Three was selected before this refill, so an empty selection shows that the old one is not
  // carried over when the stored path has no entry.
  dlg.FillTree();
  EXPECT_EQ(dlg.Tree()->currentItem(), nullptr);
}

TEST_F(RunScriptTest, WhatRunsNothingKeepsTheDialogOpen) {
  CRunScript dlg(nullptr, Env());
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  dlg.OnOK();  // nothing selected
  // Three different reasons to run nothing: Cat is a category, Described names no file, and the
  // .txt of Notes belongs to no engine.
  for (const char* name : {"Cat", "Described", "Notes"}) {
    QTreeWidgetItem* item = Find(dlg.Tree(), name);
    ASSERT_TRUE(item) << name;
    DoubleClick(dlg.Tree(), item);
    EXPECT_EQ(dlg.Tree()->currentItem(), item);
    // Tries the same item again by the other route; neither may close the dialog or show a
    // message.
    dlg.OnOK();
    EXPECT_TRUE(dlg.isVisible()) << name;
  }
  EXPECT_TRUE(runs.empty());
  EXPECT_TRUE(prompter.asked.empty());
  EXPECT_EQ(refreshes, 0);
  // A readable file with no engine still becomes the last script.
  EXPECT_EQ(store.GetString("Options", "LastScript", ""), scripts + "/notes.txt");
}

// An entry whose file was deleted is greyed with the file in its tooltip;
// running it (or one deleted while the dialog is open) says the file is
// gone and runs nothing.
TEST_F(RunScriptTest, ADeletedScriptShowsAsMissingAndSaysSo) {
  CRunScript dlg(nullptr, Env());
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  // Taken from the tree's own palette, so the check does not depend on the colours of the current
  // style.
  const QColor grey = dlg.Tree()->palette().color(QPalette::Disabled, QPalette::Text);
  QTreeWidgetItem* gone = Find(dlg.Tree(), "Gone");
  EXPECT_EQ(gone->foreground(0).color(), grey);
  EXPECT_EQ(gone->toolTip(0).toStdString(), "The script file is missing: " + scripts + "/gone.js");
  EXPECT_NE(Find(dlg.Tree(), "One")->foreground(0).color(), grey);
  EXPECT_TRUE(Find(dlg.Tree(), "One")->toolTip(0).isEmpty());
  DoubleClick(dlg.Tree(), gone);
  EXPECT_TRUE(dlg.isVisible());
  ASSERT_EQ(prompter.asked.size(), 1u);
  EXPECT_EQ(prompter.asked[0].text, scripts + "/gone.js: the script file is gone");

  // Removed after the tree was filled, so One still looks like a present script. The file
  // therefore has to be looked for again when it is run.
  std::filesystem::remove(scripts + "/one.js");
  dlg.Tree()->setCurrentItem(Find(dlg.Tree(), "One"));
  dlg.OnOK();
  EXPECT_TRUE(dlg.isVisible());
  ASSERT_EQ(prompter.asked.size(), 2u);
  EXPECT_EQ(prompter.asked[1].text, scripts + "/one.js: the script file is gone");
  EXPECT_TRUE(runs.empty());
}

TEST_F(RunScriptTest, ExecuteRunsTheFileAndShowsAFailure) {
  {
    CRunScript dlg(nullptr, Env());
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    // The extension is in capitals in the file name and still has to select VBScript.
    DoubleClick(dlg.Tree(), Find(dlg.Tree(), "Two"));
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    dlg.resize(420, 500);
  }
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0], "VBScript|KX_Reload|" + scripts);
  EXPECT_TRUE(prompter.asked.empty());
  EXPECT_EQ(refreshes, 1);

  CRunScript dlg(nullptr, Env());
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  EXPECT_EQ(dlg.Tree()->currentItem()->text(0), "Two");  // the last script
  dlg.Tree()->setCurrentItem(Find(dlg.Tree(), "Three"));
  dlg.OnOK();
  // Unlike a missing file, a script error does not keep the dialog open: it is accepted, the
  // refresh still takes place, and the error text is shown unchanged.
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  ASSERT_EQ(runs.size(), 2u);
  // The 13 characters are JScript, bad( and the two bars; the folder that follows is left out of
  // this compare.
  EXPECT_EQ(runs[1].substr(0, 13), "JScript|bad(|");
  ASSERT_EQ(prompter.asked.size(), 1u);
  EXPECT_EQ(prompter.asked[0].text, "Syntax error\r\nSrc: JavaScript\r\nLine:1 Error:0 Scode:0");
  EXPECT_EQ(refreshes, 2);
}
