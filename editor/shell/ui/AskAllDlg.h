#pragma once
// The Yes / All / No / Cancel question of loops over many files. exec()
// returns 1 (Yes, also Enter), 4 (All), 7 (No) or 2 (Cancel, also Esc and
// the close box). Its letters press its buttons without Alt, and F1 opens
// the help of the window that asks (its parent).
#include <QDialog>
#include <string>
#include <vector>

class QAbstractButton;

class CAskAllDlg : public QDialog {
  Q_OBJECT

 public:
  enum : int { IDYES_ONE = 1, IDALL = 4, IDNO_ONE = 7, IDCANCEL_ALL = 2 };
  enum : int { IDC_MESSAGE = 745, IDC_YES = 1, IDC_ALL = 616, IDC_NO = 618, IDC_CANCEL = 2 };

  CAskAllDlg(const std::string& message, QWidget* parent);
  // Esc and the close box: Cancel.
  void reject() override { done(IDCANCEL_ALL); }

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  std::vector<QAbstractButton*> buttons_;
};
