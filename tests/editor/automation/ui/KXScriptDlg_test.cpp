#include "editor/automation/ui/KXScriptDlg.h"

#include <QEventLoop>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest/QtTest>
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>

#include "editor/automation/ScriptEngineChoice.h"
#include "editor/automation/ui/ScriptEdit.h"
#include "editor/automation/ui/ScriptUi.h"
#include "tests/editor/automation/ScriptFixture.h"
#include "editor/shell/AppFolders.h"
#include "editor/shell/ToolbarTexts.h"
#include "editor/shell/ui/ControlIds.h"
#include "platform/File.h"
#include "platform/Prompter.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace {

std::string Read(const std::string& path) {
  const auto bytes = testenv::ReadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

class KXScriptTest : public ::testing::Test {
 protected:
  KXScriptTest() : folders(testenv::TempFolder("kx-prog"), testenv::TempFolder("kx-data")) {
    services.settings = &store;
    services.prompter = &prompter;
    services.files = &chooser;
    scripts = testenv::TempFolder("kx-scripts");
  }
  static void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

  CKXScript::Env Env() {
    CKXScript::Env env;
    env.services = services;
    env.folders = &folders;
    env.methods = {"KX_LoadImage", "KX_Reload"};
    env.properties = {"KX_GetImageCount"};
    env.host.run = [this](const std::string& engine, const std::string& text, const std::string& folder) {
      runs.push_back(engine + "|" + text + "|" + folder);
      return next;
    };
    env.host.stop = [this] { ++stops; };
    env.refresh = [this] { ++refreshes; };
    env.askText = [this](int, std::string* text) {
      if (texts.empty()) return false;
      *text = texts.front();
      texts.pop_front();
      return true;
    };
    return env;
  }

  testenv::RecordingStore store;
  testenv::ScriptedPrompter prompter;
  testenv::ScriptedChooser chooser;
  CServices services;
  CAppFolders folders;
  std::string scripts;
  std::vector<std::string> runs;
  std::deque<std::string> texts;
  CKXScript::RunResult next{true, -1, ""};
  int stops = 0;
  int refreshes = 0;
};

// The colour (0xRRGGBB) of the first occurrence of word, -1 none.
int ColourOf(const QTextDocument& doc, const QString& word) {
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    const int at = int(block.text().indexOf(word));
    if (at < 0) continue;
    for (const auto& range : block.layout()->formats())
      if (range.start <= at && at < range.start + range.length)
        return int(range.format.foreground().color().rgb() & 0xFFFFFF);
    return -1;
  }
  return -2;
}

}  // namespace

TEST_F(KXScriptTest, EncodedFileChoosesItsEngineAndColoursOnlyTheAutomationWords) {
  Write(scripts + "/x.JSE", "var a = NaN;\nKX_LoadImage(\"a.jpg\");\n");
  CKXScript dlg(nullptr, Env());
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  EXPECT_EQ(dlg.windowTitle(), "KXScript Editor");
  ASSERT_TRUE(dlg.LoadFile(scripts + "/x.JSE"));
  EXPECT_EQ(dlg.Engine(), ScriptEngineChoice::kJScriptEncode);
  EXPECT_TRUE(qobject_cast<QRadioButton*>(FindControl(&dlg, CKXScript::IDC_JSCRIPT))->isChecked());
  const QTextDocument& doc = *dlg.Editor()->document();
  EXPECT_EQ(ColourOf(doc, "var"), -1);
  EXPECT_EQ(ColourOf(doc, "NaN"), -1);
  EXPECT_EQ(ColourOf(doc, "KX_LoadImage"), 0xC00000);
  // Execute runs the encoded engine until the user picks a button.
  dlg.RunScript();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].substr(0, 15), "JScript.Encode|");
  EXPECT_EQ(runs[0].substr(runs[0].rfind('|') + 1), scripts);
  qobject_cast<QRadioButton*>(FindControl(&dlg, CKXScript::IDC_VBSCRIPT))->click();
  EXPECT_EQ(dlg.Engine(), ScriptEngineChoice::kVBScript);
  EXPECT_EQ(ColourOf(doc, "var"), -1);
  EXPECT_TRUE(prompter.asked.empty());
}

TEST_F(KXScriptTest, TheFailingLineIsMarkedAndTheErrorShown) {
  CKXScript dlg(nullptr, Env());
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  dlg.Editor()->setPlainText("a = 1\nb = 2\nc = (\nd = 4\n");
  next = {false, 3, "Syntax error\r\nSrc: Microsoft VBScript compilation error\r\nLine:3 Error:1002 Scode:800a03ea"};
  dlg.RunScript();
  EXPECT_EQ(dlg.Editor()->MarkedLine(), 3);
  ASSERT_EQ(dlg.Editor()->extraSelections().size(), 1);
  EXPECT_EQ(dlg.Editor()->extraSelections()[0].cursor.blockNumber(), 2);
  EXPECT_EQ(dlg.ErrorLine()->toPlainText().toStdString(),
            "Syntax error\nSrc: Microsoft VBScript compilation error\nLine:3 Error:1002 Scode:800a03ea");
  EXPECT_EQ(refreshes, 1);
  // On the screen: line 3 is painted red across the editor, line 2 is not.
  QWidget* viewport = dlg.Editor()->viewport();
  const QImage shot = viewport->grab().toImage();
  const QRect at = dlg.Editor()->LineRect(3);
  const int x = viewport->width() - 6;
  EXPECT_EQ(shot.pixelColor(x, int(at.center().y() * shot.devicePixelRatio())), QColor(255, 0, 0));
  EXPECT_NE(shot.pixelColor(x, int((at.top() - at.height() / 2) * shot.devicePixelRatio())), QColor(255, 0, 0));
  // The mark stays until the next run.
  next = {true, -1, ""};
  dlg.RunScript();
  EXPECT_EQ(dlg.Editor()->MarkedLine(), 0);
  EXPECT_TRUE(dlg.ErrorLine()->toPlainText().isEmpty());
}

TEST_F(KXScriptTest, UnsavedEditsAndAFailedLoad) {
  Write(scripts + "/a.js", "first");
  Write(scripts + "/b.js", "second");
  CKXScript dlg(nullptr, Env());
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  ASSERT_TRUE(dlg.LoadFile(scripts + "/a.js"));  // nothing to lose: no question
  EXPECT_TRUE(prompter.asked.empty());
  dlg.Editor()->moveCursor(QTextCursor::End);
  QTest::keyClicks(dlg.Editor(), " edited");
  prompter.answers = {plat::IDCANCEL};
  EXPECT_FALSE(dlg.LoadFile(scripts + "/b.js"));
  EXPECT_EQ(dlg.Editor()->toPlainText(), "first edited");
  ASSERT_EQ(prompter.asked.size(), 1u);
  EXPECT_EQ(prompter.asked[0].text, "Save script?");

  // A file that can't be read leaves text and path; Save then writes the
  // text to the old path, never an empty file.
  prompter.answers = {plat::IDNO};
  EXPECT_FALSE(dlg.LoadFile(scripts + "/missing.js"));
  EXPECT_EQ(dlg.Editor()->toPlainText(), "first edited");
  EXPECT_EQ(dlg.CurrentPath(), scripts + "/a.js");
  ASSERT_TRUE(dlg.Save());
  EXPECT_EQ(Read(scripts + "/a.js"), "first edited");
  EXPECT_EQ(store.GetString("Options", "LastScript", ""), scripts + "/a.js");

  // Yes runs Save as; a cancelled Save as keeps the edits.
  QTest::keyClicks(dlg.Editor(), "!");
  prompter.answers = {plat::IDYES};
  EXPECT_FALSE(dlg.LoadFile(scripts + "/b.js"));
  EXPECT_EQ(dlg.Editor()->toPlainText(), "first edited!");
  prompter.answers = {plat::IDYES};
  chooser.files = {{scripts + "/saved.js"}};
  ASSERT_TRUE(dlg.LoadFile(scripts + "/b.js"));
  EXPECT_EQ(Read(scripts + "/saved.js"), "first edited!");
  EXPECT_EQ(dlg.Editor()->toPlainText(), "second");
}

// A save that fails says the file and why, after our own text; the old
// file keeps its bytes.
TEST_F(KXScriptTest, AFailedSaveSaysWhy) {
  Write(scripts + "/kept.js", "old text");
  CKXScript dlg(nullptr, Env());
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  ASSERT_TRUE(dlg.LoadFile(scripts + "/kept.js"));
  dlg.Editor()->setPlainText("new text");
  plat::SetFileFault(plat::FileFault::kWrite, ENOSPC);
  EXPECT_FALSE(dlg.Save());
  plat::SetFileFault(plat::FileFault::kNone);
  ASSERT_EQ(prompter.asked.size(), 1u);
  EXPECT_EQ(prompter.asked[0].text, scripts + "/kept.js: can't be written\nThe disk is full.");
  EXPECT_EQ(Read(scripts + "/kept.js"), "old text");
  chooser.files = {{scripts + "/nowhere/new.js"}};
  EXPECT_FALSE(dlg.SaveAs());
  ASSERT_EQ(prompter.asked.size(), 2u);
  EXPECT_EQ(prompter.asked[1].text,
            scripts + "/nowhere/new.js: can't be written\nThe folder <" + scripts + "/nowhere> does not exist.");
}

// The editor's tree greys an entry whose file is gone, and a double click
// on it says so instead of trying to load it.
TEST_F(KXScriptTest, ADeletedScriptShowsAsMissing) {
  Write(folders.KXScriptIni(), "[Script]\nSubmenu=\nName=Gone\nFile=" + scripts + "/gone.js\n");
  CKXScript dlg(nullptr, Env());
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  QTreeWidgetItem* gone = dlg.Tree()->topLevelItem(0);
  ASSERT_TRUE(gone);
  EXPECT_EQ(gone->foreground(0).color(), dlg.Tree()->palette().color(QPalette::Disabled, QPalette::Text));
  EXPECT_EQ(gone->toolTip(0).toStdString(), "The script file is missing: " + scripts + "/gone.js");
  dlg.Tree()->setCurrentItem(gone);
  emit dlg.Tree()->itemDoubleClicked(gone, 0);
  ASSERT_EQ(prompter.asked.size(), 1u);
  EXPECT_EQ(prompter.asked[0].text, scripts + "/gone.js: the script file is gone");
  EXPECT_EQ(dlg.CurrentPath(), "");
}

TEST_F(KXScriptTest, AutoReloadTakesTheSavedFileAndCanBeUndone) {
  const std::string script = scripts + "/watched.js";
  Write(script, "on disk 1");
  CKXScript dlg(nullptr, Env());
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  ASSERT_TRUE(dlg.LoadFile(script));
  qobject_cast<QAbstractButton*>(FindControl(&dlg, CKXScript::IDC_AUTO_RELOAD))->click();
  dlg.Editor()->moveCursor(QTextCursor::End);
  QTest::keyClicks(dlg.Editor(), " unsaved");

  Write(scripts + "/.tmp", "on disk 2");
  ASSERT_EQ(testenv::RunTool({"mv", scripts + "/.tmp", script}), 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.Editor()->toPlainText() == "on disk 2"; }, 1000));
  EXPECT_TRUE(prompter.asked.empty());
  QTest::keyClick(dlg.Editor(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(dlg.Editor()->toPlainText(), "on disk 1 unsaved");
  QTest::keyClick(dlg.Editor(), Qt::Key_U, Qt::ControlModifier);
  EXPECT_EQ(dlg.Editor()->toPlainText(), "on disk 2");
}

TEST_F(KXScriptTest, ExecuteStopsARunningScriptAndRunsAgain) {
  CKXScript::Env env = Env();
  QEventLoop* running = nullptr;
  env.host.run = [&](const std::string&, const std::string&, const std::string&) {
    QEventLoop loop;
    running = &loop;
    loop.exec();
    running = nullptr;
    return CKXScript::RunResult{false, 1, "stopped\r\nSrc: \r\nLine:1 Error:0 Scode:0"};
  };
  env.host.stop = [&] {
    ++stops;
    if (running) running->quit();
  };
  CKXScript dlg(nullptr, env);
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  dlg.Editor()->setPlainText("while (true) {}");
  QTimer::singleShot(0, &dlg, [&] {
    // While it runs the Execute button is red and stops the script.
    EXPECT_TRUE(dlg.Running());
    EXPECT_EQ(dlg.ExecuteButton()->palette().color(QPalette::Button), QColor(255, 0, 0));
    QTest::mouseClick(dlg.ExecuteButton(), Qt::LeftButton);
  });
  dlg.RunScript();
  EXPECT_EQ(stops, 1);
  EXPECT_FALSE(dlg.Running());
  EXPECT_NE(dlg.ExecuteButton()->palette().color(QPalette::Button), QColor(255, 0, 0));
  EXPECT_TRUE(dlg.isVisible());
}

// No script ran before, so nothing is chosen in the catalogue: the tree
// merely getting the focus (which makes its first item current) chooses
// nothing, and Delete category and Delete entry leave the file as it is.
TEST_F(KXScriptTest, TheFocusAloneChoosesNoCatalogueItem) {
  const std::string ini = folders.KXScriptIni();
  const std::string text = "[Script]\r\nSubmenu=Old\r\nName=x\r\nFile=/s/x.js\r\n";
  Write(ini, text);
  CKXScript dlg(nullptr, Env());
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
  dlg.Tree()->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  ASSERT_TRUE(dlg.Tree()->hasFocus());
  for (int id : {CKXScript::IDC_DELETE_CATEGORY, CKXScript::IDC_DELETE_ENTRY}) {
    qobject_cast<QPushButton*>(FindControl(&dlg, id))->click();
    EXPECT_EQ(Read(ini), text) << id;
  }
  EXPECT_EQ(dlg.Tree()->topLevelItemCount(), 1);
}

TEST_F(KXScriptTest, CatalogueCommandsRewriteTheFile) {
  const std::string ini = folders.KXScriptIni();
  Write(ini, "[Script]\nSubmenu=Old\nName=x\nFile=/s/x.js\n");
  CKXScript dlg(nullptr, Env());
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  auto click = [&](int id) { qobject_cast<QPushButton*>(FindControl(&dlg, id))->click(); };
  auto select = [&](const char* text) {
    const auto found = dlg.Tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(found.isEmpty()) << text;
    dlg.Tree()->setCurrentItem(found.first());
  };
  texts = {"New"};
  click(CKXScript::IDC_NEW_CATEGORY);
  select("New");
  texts = {"Entry"};
  chooser.files = {{"/s/e.vbs"}};
  click(CKXScript::IDC_NEW_ENTRY);
  EXPECT_EQ(Read(ini),
            "[Script]\r\nSubmenu=Old\r\nName=x\r\nFile=/s/x.js\r\n"
            "[Script]\r\nSubmenu=New\r\n"
            "[Script]\r\nSubmenu=New\r\nName=Entry\r\nFile=/s/e.vbs\r\n");
  select("x");
  click(CKXScript::IDC_NEW_ENTRY);  // needs a category: nothing
  click(CKXScript::IDC_DELETE_ENTRY);
  select("New");
  click(CKXScript::IDC_DELETE_CATEGORY);
  EXPECT_EQ(Read(ini), "");
  EXPECT_EQ(dlg.Tree()->topLevelItemCount(), 0);  // "Old" stood in the deleted entry's section
}

TEST_F(KXScriptTest, TheRealHostStopsFromTheRedExecuteAndRunsAgain) {
  scripttest::Host h;
  ASSERT_TRUE(h.doc.m_Image.Create(8, 8, 24));
  CScriptUi ui;
  h.script.env.ui = &ui;
  CKXScript::Env env = Env();
  CKXScript* shown = nullptr;
  env.host.run = [&](const std::string& engine, const std::string& text, const std::string& folder) {
    if (!h.script.Create(engine, shown)) return CKXScript::RunResult{false, -1, ""};
    h.script.m_ScriptFolder = folder;
    const bool ok = h.script.Run(text, nullptr);
    return CKXScript::RunResult{ok, h.script.ErrorLine(), h.script.ErrorText()};
  };
  env.host.stop = [&] { h.script.Stop(); };
  CKXScript dlg(nullptr, env);
  shown = &dlg;
  ui.AllowWindow(dlg.ExecuteButton());
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  qobject_cast<QRadioButton*>(FindControl(&dlg, CKXScript::IDC_JSCRIPT))->click();
  dlg.Editor()->setPlainText("KX_GetImagePath();\nwhile (true) {}\n");
  // The script's own member call brings the click, so the stop comes during
  // that call. (Create asks first, the script second.)
  int asked = 0;
  QString during;
  bool red = false;
  bool pictureWhileStop = true;
  const bool pictureBefore = !dlg.ExecuteButton()->icon().isNull();
  EXPECT_TRUE(pictureBefore);  // Execute has its picture
  h.script.env.currentFolder = [&] {
    if (++asked == 2) {
      during = dlg.ExecuteButton()->text() + "|" + dlg.ExecuteButton()->toolTip();
      red = dlg.ExecuteButton()->palette().color(QPalette::Button) == QColor(255, 0, 0);
      pictureWhileStop = !dlg.ExecuteButton()->icon().isNull();
      QTest::mouseClick(dlg.ExecuteButton(), Qt::LeftButton);
    }
    return std::string("/pictures");
  };
  dlg.RunScript();
  EXPECT_FALSE(dlg.Running());
  EXPECT_NE(dlg.ErrorLine()->toPlainText().indexOf("The script was stopped."), -1);
  EXPECT_EQ(dlg.Editor()->MarkedLine(), 1);  // the line of the call it stopped in
  // While it ran the button said so, in red; now it is Execute again.
  EXPECT_EQ(during, "Stop|Stops the running script");
  EXPECT_TRUE(red);
  // Stop shows no picture of Execute; Execute gets its picture back.
  EXPECT_FALSE(pictureWhileStop);
  EXPECT_EQ(!dlg.ExecuteButton()->icon().isNull(), pictureBefore);
  EXPECT_EQ(dlg.ExecuteButton()->text(), "Execute");
  EXPECT_NE(dlg.ExecuteButton()->toolTip(), "Stops the running script");
  // The editor is usable again and the next Execute runs; German says Stopp.
  SelectToolbarLanguage(7);
  h.script.env.currentFolder = [&] {
    during = dlg.ExecuteButton()->text();
    return std::string("/pictures");
  };
  dlg.Editor()->setPlainText("KX_GetImagePath(); KX_SetParam('ran');");
  dlg.RunScript();
  SelectToolbarLanguage(9);
  EXPECT_EQ(during, "Stopp");
  EXPECT_EQ(h.script.m_Param, "ran") << dlg.ErrorLine()->toPlainText().toStdString();
  EXPECT_TRUE(dlg.ErrorLine()->toPlainText().isEmpty());
  h.script.Close();
  h.script.env.ui = nullptr;
}
