#pragma once
// One line of text under a prompt, optionally masked with a chosen password
// character and optionally opened with the mouse cursor at its centre. OK
// takes the edit field into `text`; Cancel leaves `text` as it was.
#include <QDialog>
#include <string>

class QLineEdit;

class CGetTextInput : public QDialog {
  Q_OBJECT

 public:
  enum : int { IDC_PROMPT = 852, IDC_TEXT = 853 };

  explicit CGetTextInput(QWidget* parent);
  // The prompt from the string table.
  CGetTextInput(int promptId, QWidget* parent);
  CGetTextInput(std::string prompt, std::string text, bool centerAtCursor, QWidget* parent);

  std::string prompt;
  std::string text;
  bool centerAtCursor = false;
  char passwordChar = 0;  // 0: plain text

  int exec() override;
  void accept() override;
  QLineEdit* Edit() const { return edit_; }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void Build();
  void OnInitDialog();

  QLineEdit* edit_ = nullptr;
  bool initialised_ = false;
};
