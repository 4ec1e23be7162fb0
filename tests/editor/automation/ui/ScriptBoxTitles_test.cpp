// Every box a script raises has a title: its own where it names one, else
// the program's name. The boxes are the real Qt windows, closed as the
// user's close box would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "editor/automation/ui/DynScript.h"
#include "editor/browse/ui/ReplaceBox.h"
#include "editor/shell/ui/QtPrompter.h"
#include "tests/editor/automation/ScriptFixture.h"

using scripttest::Host;

namespace {

// Reads the title of every dialog shown while it lives and closes it.
class BoxReader {
 public:
  BoxReader() {
    for (QWidget* w : QApplication::topLevelWidgets()) before_.insert(w);
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
  }
  std::vector<std::string> titles;

 private:
  void Poll() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QDialog*>(w);
      if (!box || !box->isVisible() || before_.count(w)) continue;
      before_.insert(w);
      titles.push_back(box->windowTitle().toStdString());
      QPointer<QDialog> held(box);
      QTimer::singleShot(0, [held] {
        if (held) held->close();
      });
    }
  }
  std::set<QWidget*> before_;
  QTimer timer_;
};

}  // namespace

TEST(ScriptBoxTitles, EveryBoxAScriptRaisesHasATitle) {
  const std::string broken = testenv::TempPath("titles/broken.vbs");
  ASSERT_TRUE(testenv::WriteBytes(broken, {'x', ' ', '=', ' ', '(', '\n'}));
  struct Case {
    const char* what;
    const char* engine;
    std::string text;
    const char* title;
  } cases[] = {
      {"KX_MessageBox", "JScript", "KX_MessageBox('Done', 0);", "Kalvero"},
      {"MsgBox with an empty title", "VBScript", "MsgBox \"Done\", 0, \"\"", "Kalvero"},
      {"InputBox without a title", "VBScript", "a = InputBox(\"Name\")", "Kalvero"},
      {"InputBox with a title", "VBScript", "a = InputBox(\"Name\", \"Rename\")", "Rename"},
      {"dialog without a name", "JScript",
       "KX_AddDialog('', 60, 30); KX_AddControl('', 'OK', 'BUTTON', 4, 4, 40, 14); KX_ShowDialog('');",
       "Kalvero"},
      {"named dialog", "JScript",
       "KX_AddDialog('Size', 60, 30); KX_AddControl('Size', 'OK', 'BUTTON', 4, 4, 40, 14); KX_ShowDialog('Size');",
       "Size"},
      {"nested script's error", "JScript", "KX_CallScript('" + broken + "');", "Kalvero"},
  };
  for (const Case& c : cases) {
    Host h;
    CQtPrompter boxes;
    h.script.env.services.prompter = &boxes;
    h.script.m_Dialogs.SetViewFactory(CDynScript::Factory());
    BoxReader reader;
    h.RunAs(c.engine, c.text);
    EXPECT_EQ(reader.titles, std::vector<std::string>{c.title}) << c.what;
    h.script.m_Dialogs.CloseAll();
  }
  // The camera's replace question, which camera scripts and the import raise.
  BoxReader reader;
  std::string title;
  AskReplaceBox(nullptr, "The file <a.jpg> already exists", [&](QMessageBox& box) {
    title = box.windowTitle().toStdString();
    box.exec();
  });
  EXPECT_EQ(title, "Kalvero") << "replace question";
  EXPECT_EQ(reader.titles, std::vector<std::string>{"Kalvero"}) << "replace question";
}
