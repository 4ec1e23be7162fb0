#pragma once
// Message boxes as CMessageBoxDlg dialogs. A box belongs to the window it
// is asked for (AskingWindow, TransientOwner.h; the given parent first).
#include "platform/Prompter.h"

class QWidget;

class CQtPrompter : public plat::Prompter {
 public:
  explicit CQtPrompter(QWidget* parent = nullptr) : parent_(parent) {}
  int Ask(const plat::MessageRequest& request) override;
  bool AskText(const plat::TextRequest& request, std::string& text) override;

 private:
  QWidget* parent_;
};
