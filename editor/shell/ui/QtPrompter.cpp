#include "editor/shell/ui/QtPrompter.h"

#include <QApplication>
#include <QPointer>

#include "editor/shell/ui/GetTextInput.h"
#include "editor/shell/ui/MessageBoxDlg.h"
#include "editor/shell/ui/WidgetAtPoint.h"

QWidget* CQtPrompter::AskingWindow() const {
  if (parent_ && parent_->isVisible()) return parent_->window();
  // The modal dialog blocks every other window: it is the one asking.
  if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) return modal;
  if (QWidget* active = QApplication::activeWindow(); active && active->isVisible()) return active;
  // The window that asked has closed: the program's topmost one.
  return TopmostShownWindow();
}

int CQtPrompter::Ask(const plat::MessageRequest& r) {
  // The box belongs to the window it is asked for: transient for it, so the
  // window manager puts it over that window.
  // Made on the heap: it goes with that window should the window go first.
  QPointer<CMessageBoxDlg> box = new CMessageBoxDlg(r, AskingWindow());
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
  QPointer<CGetTextInput> input = new CGetTextInput(r.prompt, text, false, AskingWindow());
  input->setWindowTitle(QString::fromStdString(r.caption.empty() ? std::string("Kalvero") : r.caption));
  const bool ok = input->exec() == QDialog::Accepted && input;
  if (ok) text = input->text;
  delete input;
  return ok;
}
