/*
 * Drives modal dialogs from inside their own event loops and checks what the prompter returns,
 * then checks the captions and ids of the dock panes. A modal call blocks the test, so the action
 * that ends it is queued with a zero timer beforehand and runs once the dialog's loop is turning.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QApplication>
#include <QTimer>

#include "editor/browse/ui/ComputerList.h"
#include "editor/browse/ui/ComputerTree.h"
#include "editor/shell/ui/GetTextInput.h"
#include "editor/shell/ui/MessageBoxDlg.h"
#include "editor/shell/ui/QtPrompter.h"
#include "editor/tools_tone/ui/Histogramm.h"
#include "editor/view/ui/HelpView.h"

namespace {
// Presses the button of the open message box once it is shown.
void PressLater(int answer) {
  // Must be called before the box is opened. The answer is captured by value because the timer
  // fires after this function has returned.
  QTimer::singleShot(0, [answer] {
    auto* box = qobject_cast<CMessageBoxDlg*>(QApplication::activeModalWidget());
    if (!box) return;
    if (QAbstractButton* b = box->Button(answer)) b->click();
  });
}
}  // namespace

TEST(QtPrompter, ButtonsMapToTheAnswers) {
  struct Case {
    unsigned type;
    int expected;
  };
  const Case cases[] = {{plat::MB_YESNOCANCEL, plat::IDYES},
                        {plat::MB_YESNOCANCEL, plat::IDCANCEL},
                        {plat::MB_YESNO | plat::MB_ICONQUESTION, plat::IDNO},
                        {plat::MB_OKCANCEL, plat::IDOK},
                        {plat::MB_OK | plat::MB_ICONERROR, plat::IDOK},
                        {plat::MB_ABORTRETRYIGNORE, plat::IDIGNORE},
                        {plat::MB_RETRYCANCEL, plat::IDRETRY}};
  CQtPrompter prompter;
  for (const auto& c : cases) {
    PressLater(c.expected);
    EXPECT_EQ(plat::MessageBox(&prompter, "Question", "Kalvero", c.type), c.expected) << c.type;
  }
}

TEST(QtPrompter, TextQuestionShowsPromptCaptionAndInitialText) {
  CQtPrompter prompter;
  for (bool confirm : {true, false}) {
    std::string shownCaption, shownPrompt, shownText;
    // Capturing the locals by reference works because AskText blocks until the dialog closes, so
    // they are still alive when the timer fires.
    QTimer::singleShot(0, [&] {
      auto* input = qobject_cast<CGetTextInput*>(QApplication::activeModalWidget());
      if (!input) return;
      shownCaption = input->windowTitle().toStdString();
      // The texts of all labels are joined, so an extra label with text would fail the comparison
      // too.
      for (QLabel* label : input->findChildren<QLabel*>()) shownPrompt += label->text().toStdString();
      shownText = input->Edit()->text().toStdString();
      // The edit is changed on both paths, so the rejected round shows that typed text is dropped
      // and the caller's string stays "old".
      input->Edit()->setText(QStringLiteral("typed"));
      if (confirm) input->accept(); else input->reject();
    });
    std::string text = "old";
    EXPECT_EQ(prompter.AskText({"Name?", "Rename"}, text), confirm);
    EXPECT_EQ(shownCaption, "Rename");
    EXPECT_EQ(shownPrompt, "Name?");
    EXPECT_EQ(shownText, "old");
    EXPECT_EQ(text, confirm ? "typed" : "old");
  }
}

TEST(DockPanes, CaptionsAndIds) {
  // The panes are constructed but not shown, so caption and id have to be in place by the end of
  // construction.
  CHelpView help;
  CHistogramm histogram;
  CComputerList list;
  CComputerTree tree;
  EXPECT_EQ(help.windowTitle(), "Helpview");
  EXPECT_EQ(help.Id(), 1083);
  EXPECT_EQ(histogram.windowTitle(), "Histogram");
  EXPECT_EQ(histogram.Id(), 32780);
  EXPECT_EQ(list.windowTitle(), "Computer");
  EXPECT_EQ(list.Id(), 32849);
  EXPECT_EQ(tree.windowTitle(), "Computer-Path");
  EXPECT_EQ(tree.Id(), 32839);
}
