#pragma once
// "Indexprint headlines": the headline of page 1, page 2 and so on in an
// edit list (new, delete, up, down), OK and Cancel.
#include <QDialog>
#include <string>
#include <vector>

class CEditList;

class CIndexHeadlines : public QDialog {
  Q_OBJECT
 public:
  enum : int { IDC_LIST = 634 };
  CIndexHeadlines(const std::vector<std::string>& lines, QWidget* parent);
  std::vector<std::string> Lines() const;
  CEditList* List() const { return list_; }

 private:
  CEditList* list_;
};
