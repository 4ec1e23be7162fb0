#include "editor/shell/ui/QtPrompter.h"

#include <QApplication>

#include "editor/shell/ui/GetTextInput.h"
#include "editor/shell/ui/MessageBoxDlg.h"

int CQtPrompter::Ask(const plat::MessageRequest& r) {
  CMessageBoxDlg box(r, parent_);
  // F1 in the box: the help of the window that asks, where the focus is.
  QWidget* asker = QApplication::focusWidget();
  if (!asker) asker = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
  box.SetAsker(asker);
  box.exec();
  return box.Answer();
}

bool CQtPrompter::AskText(const plat::TextRequest& r, std::string& text) {
  CGetTextInput input(r.prompt, text, false, parent_);
  input.setWindowTitle(QString::fromStdString(r.caption.empty() ? std::string("Kalvero") : r.caption));
  if (input.exec() != QDialog::Accepted) return false;
  text = input.text;
  return true;
}
