#pragma once
// Picks one string of a list. OK or a double click with an entry selected
// sets `selected` to its index and closes; with none selected OK does
// nothing (and `selected` is -1).
#include <QDialog>
#include <string>
#include <vector>

class QListWidget;

class CSelectItem : public QDialog {
  Q_OBJECT

 public:
  enum : int { IDC_LIST = 634 };

  explicit CSelectItem(QWidget* parent);

  std::vector<std::string> items;
  std::string title;  // empty: "Selection"
  int selected = -1;

  QListWidget* List() const { return list_; }
  void accept() override;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  QListWidget* list_;
};
