#pragma once
// Message boxes as CMessageBoxDlg dialogs.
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
