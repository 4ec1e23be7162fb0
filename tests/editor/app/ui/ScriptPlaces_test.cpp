// Scripts run from each place of the program that runs them, in the real
// main window: the run-script dialog, the script editor, the camera
// transfer's script and a nested script. Each shows a dialog that the user
// answers through the window system, and the camera scripts draw text.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest/QtTest>
#include <gtest/gtest.h>

#include <fstream>

#include "editor/app/ui/MainFrame.h"
#include "editor/automation/ui/DynScript.h"
#include "editor/browse/CameraScript.h"
#include "editor/automation/ui/KXScriptDlg.h"
#include "editor/automation/ui/RunScriptDlg.h"
#include "editor/automation/ui/ScriptCommands.h"
#include "editor/automation/ui/ScriptEdit.h"
#include "editor/shell/AppFolders.h"
#include "editor/shell/ui/ControlIds.h"
#include "tests/editor/automation/ScriptFixture.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"
#include "tests/support/WindowInput.h"

using namespace testenv;

namespace {

// The dialog a script asks with: its answer goes to the clipboard.
const char kAsk[] =
    "KX_AddDialog('Ask', 120, 50);\n"
    "KX_AddControl('Ask', 'Name', 'SLEDIT', 6, 6, 80, 12);\n"
    "KX_AddControl('Ask', 'OK', 'BUTTON', 6, 26, 50, 14);\n"
    "var r = KX_ShowDialog('Ask');\n"
    "KX_TextToClipboard(r + ' ' + KX_GetControl('Ask', 'Name'));\n";

template <class W>
W* Shown() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<W*>(w); d && d->isVisible() && w->windowHandle() && w->windowHandle()->isExposed())
      return d;
  return nullptr;
}

class ScriptPlaces : public ::testing::Test {
 protected:
  ScriptPlaces()
      : folders(TempFolder("places-program"), TempFolder("places-data")), frame(Services(), settings) {
    EXPECT_TRUE(frame.Create(folders));
    frame.resize(900, 600);
    frame.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&frame));
    scripts = TempFolder("places-scripts");
  }
  CServices& Services() {
    services.settings = &store;
    services.prompter = &prompter;
    services.clipboard = &clipboard;
    return services;
  }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = scripts + "/" + name;
    std::ofstream(path) << text;
    return path;
  }
  // The user types a name into the script's dialog and presses OK.
  void AnswerTheDialog(UserSteps& user, const QString& name) {
    user.Then([] { return Shown<CDynScript>(); },
              [name] {
                auto* field = Shown<CDynScript>()->findChild<QLineEdit*>();
                UserClick(field);
                UserType(field, name);
                for (auto* b : Shown<CDynScript>()->findChildren<QPushButton*>())
                  if (b->text() == "OK") UserClick(b);
              });
  }
  std::string Asked() const { return prompter.asked.empty() ? std::string() : prompter.asked.back().text; }

  RecordingStore store;
  ScriptedPrompter prompter;
  scripttest::FakeClipboard clipboard;
  CServices services;
  CProgramSettings settings;
  CAppFolders folders;
  CMainFrame frame;
  std::string scripts;
};

}  // namespace

TEST_F(ScriptPlaces, TheRunScriptDialog) {
  const std::string script = Write("ask.js", kAsk);
  std::ofstream(folders.KXScriptIni()) << "[Script]\nSubmenu=\nName=Ask\nFile=" << script << "\n";
  store.WriteString("Options", "LastScript", script);
  UserSteps user;
  user.Then([] { return Shown<CRunScript>(); }, [] { UserClick(FindControl(Shown<CRunScript>(), 1)); });
  AnswerTheDialog(user, "Run");
  RunScriptDialog(frame);
  EXPECT_TRUE(user.Finished());
  EXPECT_EQ(clipboard.text, "OK Run") << Asked();
  EXPECT_EQ(Shown<CDynScript>(), nullptr);  // the host went with its dialogs
}

TEST_F(ScriptPlaces, TheScriptEditorAndANestedScript) {
  const std::string child = Write("child.js", kAsk);
  UserSteps user;
  user.Then([] { return Shown<CKXScript>(); },
            [&] {
              CKXScript* editor = Shown<CKXScript>();
              UserClick(FindControl(editor, CKXScript::IDC_JSCRIPT));
              editor->Editor()->setPlainText(QString::fromStdString(std::string(kAsk) + "KX_CloseDialog('Ask');"));
              UserClick(editor->ExecuteButton());
            });
  AnswerTheDialog(user, "Edit");
  // The script puts its answer on the clipboard before its run has ended:
  // the next Execute waits for the end, as a user waits for the button.
  user.Then([&] { return clipboard.text == "OK Edit" && !Shown<CKXScript>()->Running(); },
            [&] {
              // The editor's next run calls the nested script.
              Shown<CKXScript>()->Editor()->setPlainText(
                  QString::fromStdString("KX_CallScript('" + child + "');"));
              UserClick(Shown<CKXScript>()->ExecuteButton());
            });
  AnswerTheDialog(user, "Nested");
  user.Then([&] { return clipboard.text == "OK Nested" && !Shown<CKXScript>()->Running(); },
            [] { UserClick(FindControl(Shown<CKXScript>(), 2)); });
  RunScriptEditor(frame);
  EXPECT_TRUE(user.Finished()) << user.done << " " << clipboard.text << " " << Asked();
  EXPECT_EQ(clipboard.text, "OK Nested");
  EXPECT_EQ(Shown<CDynScript>(), nullptr);
}

TEST_F(ScriptPlaces, TheCameraScriptAsksAndDrawsText) {
  const std::string picture = scripttest::WriteJpeg("places-camera/P0001.jpg", 80, 40);
  UserSteps user;
  AnswerTheDialog(user, "Cam");
  const std::string js = Write("cam.js", std::string(kAsk) +
                                             "KX_LoadImage(KX_GetImageName(0));\n"
                                             "KX_SetArea(0, 0, 0, 0, 0, 0, 0);\n"
                                             "KX_DrawText('HH', 2, 2, -30, 0, 700, 0, 0, 'DejaVu Sans', 0);\n"
                                             "KX_SaveImage(KX_GetImageName(0).replace('.jpg', '-js.bmp'), 0);\n");
  ASSERT_TRUE(frame.CameraScript()->Run(picture, js)) << Asked();
  EXPECT_TRUE(user.Finished());
  EXPECT_EQ(clipboard.text, "OK Cam");
  const std::string vbs = Write("cam.vbs",
                                "KX_LoadImage KX_GetImageName(0)\n"
                                "KX_DrawText \"HH\", 2, 2, -30, 0, 700, 0, 0, \"DejaVu Sans\", 0\n"
                                "KX_SaveImage Replace(KX_GetImageName(0), \".jpg\", \"-vb.bmp\"), 0\n");
  ASSERT_TRUE(frame.CameraScript()->Run(picture, vbs)) << Asked();
  for (const char* suffix : {"-js.bmp", "-vb.bmp"}) {
    const QImage drawn(QString::fromStdString(TempPath(std::string("places-camera/P0001") + suffix)));
    ASSERT_FALSE(drawn.isNull()) << suffix;
    // The letters are black on the gradient; the far right is untouched.
    int dark = 0, darkRight = 0;
    for (int y = 0; y < drawn.height(); ++y)
      for (int x = 0; x < drawn.width(); ++x) {
        const bool black = qGray(drawn.pixel(x, y)) < 40;
        dark += black && x < 40;
        darkRight += black && x >= 60;
      }
    EXPECT_GT(dark, 60) << suffix;
    EXPECT_EQ(darkRight, 0) << suffix;
  }
}

// A failing member reports the line of its call in a six-line script, also
// for members called through the binding's glue (ten arguments).
TEST_F(ScriptPlaces, ACameraScriptsFailureNamesItsLine) {
  const std::string picture = scripttest::WriteJpeg("places-camera/P0002.jpg", 32, 32);
  struct Case {
    const char* name;
    const char* text;
  } cases[] = {
      {"line.js",
       "var f = KX_GetImageName(0);\nKX_LoadImage(f);\n\nvar w = 5000;\nKX_DrawText('x', 1, 1, 12, 0, w, 0, 0, 'DejaVu Sans', 0);\nKX_Reload();\n"},
      {"line.vbs",
       "f = KX_GetImageName(0)\nKX_LoadImage f\n\nw = 5000\nKX_DrawText \"x\", 1, 1, 12, 0, w, 0, 0, \"DejaVu Sans\", 0\nKX_Reload\n"},
  };
  for (const Case& c : cases) {
    prompter.asked.clear();
    EXPECT_FALSE(frame.CameraScript()->Run(picture, Write(c.name, c.text)));
    const std::vector<std::string> lines = scripttest::Lines(Asked());
    ASSERT_EQ(lines.size(), 3u) << c.name << ": " << Asked();
    EXPECT_EQ(lines[0], "KX_DrawText: out of range") << c.name;
    EXPECT_EQ(lines[2].substr(0, 7), "Line:5 ") << c.name;
  }
}
