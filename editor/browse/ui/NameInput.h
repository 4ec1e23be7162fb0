#pragma once
// "Name input": the rename dialog. The caller fills the used names (full
// paths of the folder's taken names), the old and the initial new name; it
// opens with the new name in its field, which has the focus; a click on a
// listed name takes it into the field; OK leaves the typed name in m_NewName.
#include <QDialog>
#include <string>
#include <vector>

class QLineEdit;
class QListWidget;

class CNameInput : public QDialog {
  Q_OBJECT
 public:
  enum : int { kTemplate = 144, IDC_LIST = 634, IDC_OLD = 635, IDC_NEW = 636 };
  explicit CNameInput(QWidget* parent = nullptr);

  std::vector<std::string> m_UsedNames;
  std::string m_NewName;
  std::string m_OldName;

  void OnInitDialog();
  void OnListClick(int row);
  void accept() override;
  QListWidget* List() const { return list_; }
  QLineEdit* NewNameField() const { return new_; }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  QListWidget* list_;
  QLineEdit* old_;
  QLineEdit* new_;
  bool initialised_ = false;
};
