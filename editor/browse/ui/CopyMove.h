#pragma once
// "Copy / Move files": the question when files are dropped on a folder. The
// caller fills the files and the target; Copy and Move hand the target to
// run (the file-list pane's copy-or-move of its selection) and end with OK.
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QListWidget;

class CCopyMove : public QDialog {
  Q_OBJECT
 public:
  enum : int { kTemplate = 1085, IDC_COUNT = 1028, IDC_TARGET = 1029, IDC_LIST = 939, IDC_COPY = 1030, IDC_MOVE = 1031 };
  explicit CCopyMove(QWidget* parent = nullptr);

  std::vector<std::string> m_Files;
  std::string m_Target;
  std::function<void(const std::string& folder, bool move)> run;

  void OnInitDialog();
  void OnCopy() { Finish(false); }
  void OnMove() { Finish(true); }
  QLabel* CountText() const { return count_; }
  QLabel* TargetText() const { return target_; }
  QListWidget* List() const { return list_; }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void Finish(bool move);
  QLabel* count_;
  QLabel* target_;
  QListWidget* list_;
  bool initialised_ = false;
};
