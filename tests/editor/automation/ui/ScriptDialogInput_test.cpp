// Script dialogs as the user meets them: the script runs from a window that
// is modal (as the run-script dialog and the editor are), under the run's
// input guard, and every click and key goes through the window system, so
// a window the modal blocks or the guard swallows gets nothing.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QtTest/QtTest>
#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>

#include "editor/automation/ui/ColorPickButton.h"
#include "editor/automation/ui/DynScript.h"
#include "editor/automation/ui/ScriptUi.h"
#include "tests/editor/automation/ScriptFixture.h"
#include "tests/support/WindowInput.h"

using namespace testenv;

namespace {

pid_t ThisThread() { return pid_t(::syscall(SYS_gettid)); }

// Milliseconds a thread of this process has waited, runnable, for a
// processor (the scheduler's own count, which a loaded machine stretches).
double RunQueueWaitMs(pid_t thread) {
  std::ifstream in("/proc/self/task/" + std::to_string(thread) + "/schedstat");
  unsigned long long ran = 0, waited = 0;
  in >> ran >> waited;
  return double(waited) / 1e6;
}

// A host whose runs start from a modal window with the run's input guard.
struct ModalRun {
  scripttest::Host h;
  CScriptUi ui;
  QDialog caller;
  QTimer deadline;
  ModalRun() {
    h.script.env.ui = &ui;
    h.script.m_Dialogs.SetViewFactory(CDynScript::Factory());
    caller.setWindowTitle("Caller");
    caller.resize(240, 120);
    caller.setWindowModality(Qt::ApplicationModal);
    caller.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&caller));
    // A dialog the user can't reach would wait for ever: the test fails instead.
    QObject::connect(&deadline, &QTimer::timeout, [this] { h.script.Stop(); });
    deadline.start(20000);
  }
  ~ModalRun() {
    h.script.Close();
    h.script.m_Dialogs.CloseAll();
    h.script.env.ui = nullptr;
  }
  bool Run(const std::string& text) { return h.script.Create("JScript", &caller) && h.script.Run(text, nullptr); }

  // The dialog's window while a wait on it runs and it is on the screen.
  CDynScript* Waiting(const std::string& dialog) {
    ScriptDialogRecord* d = h.script.m_Dialogs.FindDialog(dialog);
    auto* w = d && d->running ? dynamic_cast<CDynScript*>(d->window.get()) : nullptr;
    return w && w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed() ? w : nullptr;
  }
  template <class W>
  W* Get(const std::string& dialog, const std::string& control) {
    ScriptDialogRecord* d = h.script.m_Dialogs.FindDialog(dialog);
    auto* w = d ? dynamic_cast<CDynScript*>(d->window.get()) : nullptr;
    return w ? qobject_cast<W*>(w->Control(d->ControlIndex(control))) : nullptr;
  }
};

}  // namespace

TEST(ScriptDialogInput, EveryKindOfControlTakesTheUsersInputWhileTheCallerIsModal) {
  ModalRun m;
  const std::string d = "Photo";
  std::string chosen;  // the colour of the cell clicked
  UserSteps user;
  user.Then([&] { return m.Waiting(d); },
            [&] {
              QLineEdit* title = m.Get<QLineEdit>(d, "Title");
              UserClick(title);
              UserKey(title, Qt::Key_End);
              UserType(title, " Bled");
              QCheckBox* sharpen = m.Get<QCheckBox>(d, "Sharpen");
              UserClick(sharpen, QPoint(6, sharpen->height() / 2));  // on the box
              QSlider* amount = m.Get<QSlider>(d, "Amount");
              UserClick(amount, QPoint(4, amount->height() / 2));
              UserKey(amount, Qt::Key_End);
              QListWidget* files = m.Get<QListWidget>(d, "Files");
              UserClick(files->viewport(), files->visualItemRect(files->item(1)).center());
              UserClick(m.Get<CColorPickButton>(d, "Colour"));  // its table drops down
            })
      .Then([&] { return m.Get<CColorPickButton>(d, "Colour")->Popup()->isVisible(); },
            [&] {
              QToolButton* cell = m.Get<CColorPickButton>(d, "Colour")->Popup()->findChildren<QToolButton*>().value(1);
              ASSERT_TRUE(cell);
              UserClick(cell);
            })
      .Then([&] { return !m.Get<CColorPickButton>(d, "Colour")->Popup()->isVisible(); },
            [&] {
              chosen = FormatScriptColor(m.Get<CColorPickButton>(d, "Colour")->Color());
              UserClick(m.Get<QComboBox>(d, "Size"));
            })
      .Then([&] { return m.Get<QComboBox>(d, "Size")->view()->isVisible(); },
            [&] {
              QAbstractItemView* list = m.Get<QComboBox>(d, "Size")->view();
              UserClick(list->viewport(), list->visualRect(list->model()->index(1, 0)).center());
            })
      .Then([&] { return m.Waiting(d); }, [&] { UserClick(m.Get<QPushButton>(d, "OK")); });
  ASSERT_TRUE(m.Run(R"(
    var d = 'Photo';
    KX_AddDialog(d, 200, 150);
    KX_AddControl(d, 'Title', 'SLEDIT', 6, 6, 100, 12); KX_SetControl(d, 'Title', 'Lake');
    KX_AddControl(d, 'Sharpen', 'BOOL', 6, 22, 60, 10);
    KX_AddControl(d, 'Amount', 'HSLIDER', 6, 36, 130, 18);
    KX_AddControl(d, 'AmountText', 'SLEDIT', 140, 38, 40, 12); KX_SetControlBuddy(d, 'Amount', 'AmountText');
    KX_AddControl(d, 'Files', 'LISTBOX', 6, 58, 80, 40);
    KX_SetControl(d, 'Files', 'alpha'); KX_SetControl(d, 'Files', 'beta');
    KX_AddControl(d, 'Size', 'COMBO', 100, 58, 80, 60);
    KX_SetControl(d, 'Size', '10 x 15'); KX_SetControl(d, 'Size', '13 x 18');
    KX_AddControl(d, 'Colour', 'COLOR', 100, 80, 50, 14);
    KX_AddControl(d, 'ColourText', 'SLEDIT', 100, 98, 80, 12); KX_SetControlBuddy(d, 'Colour', 'ColourText');
    KX_AddControl(d, 'OK', 'BUTTON', 6, 120, 50, 14);
    var r = [KX_ShowDialog(d), KX_ShowDialog(d)];
    var names = ['Title', 'Sharpen', 'Amount', 'AmountText', 'Files', 'Size', 'ColourText'];
    for (var i = 0; i < names.length; i++) r.push(names[i] + '=' + KX_GetControl(d, names[i]));
    KX_SetParam(r.join('|'));
  )")) << m.h.script.ErrorText();
  EXPECT_TRUE(user.Finished()) << user.done << " steps done";
  EXPECT_EQ(m.h.script.m_Param,
            "Size|OK|Title=Lake Bled|Sharpen=1|Amount=255|AmountText=255|Files=beta|Size=13 x 18|ColourText=" + chosen);
  EXPECT_NE(chosen, "000 000 000");
  CDynScript* w = dynamic_cast<CDynScript*>(m.h.script.m_Dialogs.FindDialog(d)->window.get());
  EXPECT_EQ(w->windowTitle(), "Photo::Amount=255");
  EXPECT_EQ(w->parentWidget(), &m.caller);
}

TEST(ScriptDialogInput, APictureClickPicksItsColourAndTheCloseBoxCancelsTheCopyBack) {
  ModalRun m;
  ASSERT_TRUE(scripttest::Solid(m.h.doc.m_Image, 40, 30, 10, 20, 30));
  const CDib before(m.h.doc.m_Image);
  UserSteps user;
  user.Then([&] { return m.Waiting("Pick"); }, [&] { UserClick(m.Get<QWidget>("Pick", "Picture")); })
      .Then([&] { return m.Waiting("Pick"); }, [&] { UserCloseBox(m.Waiting("Pick")); });
  ASSERT_TRUE(m.Run("KX_AddDialog('Pick', 120, 90);"
                    "KX_AddControl('Pick', 'Picture', 'IMAGE', 6, 6, 60, 45);"
                    "KX_SetControl('Pick', 'Picture', '0');"
                    "var r = KX_ShowDialog('Pick') + ' ' + KX_GetClickColor();"
                    "KX_Gamma(2.0); KX_Reload();"
                    "KX_SetParam(r + ' ' + KX_ShowDialog('Pick'));"))
      << m.h.script.ErrorText();
  EXPECT_TRUE(user.Finished());
  EXPECT_EQ(m.h.script.m_Param, "Picture " + std::to_string(10 | 20 << 8 | 30 << 16) + " CANCEL");
  EXPECT_FALSE(m.h.doc.m_bModified);
  EXPECT_EQ(0, std::memcmp(m.h.doc.m_Image.Adr(), before.Adr(), static_cast<size_t>(before.BPL()) * 30));
}

// The second dialog is owned by the first, which stays on the screen; the
// OK of each reaches the waiting script at once.
TEST(ScriptDialogInput, TwoDialogsOneAfterTheOther) {
  ModalRun m;
  using Clock = std::chrono::steady_clock;
  // From the click to the script's next member call; the time the two
  // threads on that path waited for a processor is not the program's.
  const pid_t ui = ThisThread();
  pid_t script = 0;
  Clock::time_point clicked;
  double waitedAtClick = 0, slowest = 0;
  const auto waited = [&] { return RunQueueWaitMs(ui) + (script ? RunQueueWaitMs(script) : 0.0); };
  const auto click = [&](QWidget* button) {
    waitedAtClick = waited();
    clicked = Clock::now();
    UserClick(button);
  };
  // The script's member call after each wait asks for the folder.
  m.h.script.env.currentFolder = [&] {
    if (!script) script = ThisThread();
    if (clicked != Clock::time_point()) {
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - clicked).count();
      slowest = std::max(slowest, ms - (waited() - waitedAtClick));
    }
    return std::string("/pictures");
  };
  UserSteps user;
  user.Then([&] { return m.Waiting("First"); }, [&] { click(m.Get<QPushButton>("First", "Next")); })
      .Then([&] { return m.Waiting("Second"); },
            [&] {
              QLineEdit* name = m.Get<QLineEdit>("Second", "Name");
              UserClick(name);
              UserType(name, "Anna");
              click(m.Get<QPushButton>("Second", "OK"));
            });
  ASSERT_TRUE(m.Run("KX_GetImagePath();"
                    "KX_AddDialog('First', 100, 40); KX_AddControl('First', 'Next', 'BUTTON', 6, 6, 50, 14);"
                    "var a = KX_ShowDialog('First'); KX_GetImagePath();"
                    "KX_AddDialog('Second', 100, 50); KX_AddControl('Second', 'Name', 'SLEDIT', 6, 6, 80, 12);"
                    "KX_AddControl('Second', 'OK', 'BUTTON', 6, 26, 50, 14);"
                    "var b = KX_ShowDialog('Second'); KX_GetImagePath();"
                    "KX_SetParam(a + ' ' + b + ' ' + KX_GetControl('Second', 'Name'));"))
      << m.h.script.ErrorText();
  EXPECT_TRUE(user.Finished());
  EXPECT_EQ(m.h.script.m_Param, "Next OK Anna");
  auto* first = dynamic_cast<CDynScript*>(m.h.script.m_Dialogs.FindDialog("First")->window.get());
  auto* second = dynamic_cast<CDynScript*>(m.h.script.m_Dialogs.FindDialog("Second")->window.get());
  EXPECT_EQ(second->parentWidget(), first);
  EXPECT_TRUE(first->isVisible());
  EXPECT_LT(slowest, 20.0) << "ms from the click to the script, less the waits for a processor";
}

// Escape in the caller stops the run, and a script waiting on a dialog
// goes on to its stop instead of waiting for ever.
TEST(ScriptDialogInput, EscapeStopsAScriptThatWaitsOnADialog) {
  ModalRun m;
  UserSteps user;
  user.Then([&] { return m.Waiting("Wait"); }, [&] { UserKey(&m.caller, Qt::Key_Escape); });
  EXPECT_FALSE(m.Run("KX_AddDialog('Wait', 80, 40); KX_AddControl('Wait', 'OK', 'BUTTON', 6, 6, 50, 14);"
                     "KX_ShowDialog('Wait'); KX_SetParam('went on');"));
  EXPECT_TRUE(user.Finished());
  EXPECT_EQ(m.h.script.m_Param, "");
  EXPECT_NE(m.h.script.ErrorText().find("The script was stopped."), std::string::npos) << m.h.script.ErrorText();
}

// The owner window goes first (the editor closing): the set lets go of
// the dialogs its end deleted and can show them again.
TEST(ScriptDialogInput, ADialogWhoseOwnerWentIsMadeAgain) {
  scripttest::Host h;
  h.script.m_Dialogs.SetViewFactory(CDynScript::Factory());
  auto* owner = new QWidget;
  owner->show();
  UserSteps user;
  user.Then([&] { return h.script.m_Dialogs.OpenWindows().size() == 1; },
            [&] { h.script.m_Dialogs.StopAll(); });
  ASSERT_TRUE(h.script.Create("JScript", owner));
  ASSERT_TRUE(h.script.Run("KX_AddDialog('D', 80, 40); KX_AddControl('D', 'OK', 'BUTTON', 6, 6, 50, 14);"
                           "KX_ShowDialog('D');",
                           nullptr));
  delete owner;
  EXPECT_TRUE(h.script.m_Dialogs.OpenWindows().empty());
  ASSERT_TRUE(h.script.m_Dialogs.FindDialog("D"));
  EXPECT_FALSE(h.script.m_Dialogs.FindDialog("D")->window);
  UserSteps again;
  again.Then([&] { return h.script.m_Dialogs.OpenWindows().size() == 1; }, [&] { h.script.m_Dialogs.StopAll(); });
  ASSERT_TRUE(h.script.Create("JScript"));
  ASSERT_TRUE(h.script.Run("KX_SetParam(KX_ShowDialog('D'));", nullptr));
  EXPECT_EQ(h.script.m_Param, "CANCEL");
}
