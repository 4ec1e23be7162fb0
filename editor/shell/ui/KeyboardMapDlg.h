#pragma once
// The keyboard map: every command of the program's command table with its
// menu path and shortcut, narrowed to one main menu by the category list.
#include <QDialog>

class CCommandTable;
class IHelp;
class QComboBox;
class QTableWidget;

class CKeyboardMapDlg : public QDialog {
  Q_OBJECT

 public:
  enum : int { IDC_CATEGORY = 1001, IDC_COMMANDS = 1002 };

  CKeyboardMapDlg(const CCommandTable& table, IHelp* help, QWidget* parent);

  QComboBox* Category() const { return category_; }
  QTableWidget* Commands() const { return commands_; }

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void Fill();

  const CCommandTable& table_;
  IHelp* help_;
  QComboBox* category_;
  QTableWidget* commands_;
};
