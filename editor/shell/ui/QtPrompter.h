#pragma once
// Message boxes as CMessageBoxDlg dialogs. A box belongs to the window it
// is asked for: the given parent, else the modal dialog, else the active
// window, else (that window has closed) the program's topmost shown window.
#include "platform/Prompter.h"

class QWidget;

class CQtPrompter : public plat::Prompter {
 public:
  explicit CQtPrompter(QWidget* parent = nullptr) : parent_(parent) {}
  int Ask(const plat::MessageRequest& request) override;
  bool AskText(const plat::TextRequest& request, std::string& text) override;

 private:
  QWidget* AskingWindow() const;

  QWidget* parent_;
};
