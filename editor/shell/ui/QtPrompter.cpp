#include "editor/shell/ui/QtPrompter.h"

#include <QApplication>
#include <QPointer>

#include "editor/shell/ui/GetTextInput.h"
#include "editor/shell/ui/MessageBoxDlg.h"
#include "editor/shell/ui/TransientOwner.h"

int CQtPrompter::Ask(const plat::MessageRequest& r) {
  // The box belongs to the window it is asked for: transient for it, so the
  // window manager puts it over that window.
  // Made on the heap: it goes with that window should the window go first.
  QPointer<CMessageBoxDlg> box = new CMessageBoxDlg(r, AskingWindow(parent_));
  // F1 in the box: the help of the window that asks, where the focus is.
  QWidget* asker = QApplication::focusWidget();
  if (!asker) asker = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
  box->SetAsker(asker);
  box->exec();
  const int answer = box ? box->Answer() : plat::DefaultAnswer(r.type);
  delete box;
  return answer;
}

bool CQtPrompter::AskText(const plat::TextRequest& r, std::string& text) {
  QPointer<CGetTextInput> input = new CGetTextInput(r.prompt, text, false, AskingWindow(parent_));
  input->setWindowTitle(QString::fromStdString(r.caption.empty() ? std::string("Kalvero") : r.caption));
  const bool ok = input->exec() == QDialog::Accepted && input;
  if (ok) text = input->text;
  delete input;
  return ok;
}
