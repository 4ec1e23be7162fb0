#pragma once
// "Search file": incremental search over the file list's names; "Load"
// opens the found item as a double click would.
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "editor/browse/FileFinderModel.h"

class IFileListView;
class QLabel;
class QLineEdit;

class CFileFinder : public QDialog {
  Q_OBJECT
 public:
  enum : int { kTemplate = 1089, IDC_FOUND = 713, IDC_TEXT = 812, IDC_NEXT = 1032 };
  explicit CFileFinder(QWidget* parent = nullptr);

  IFileListView* list = nullptr;
  std::function<void()> openSelected;  // the pane's open message

  void OnInitDialog();
  void OnTextChanged();
  void OnFindNext();
  void OnOK();
  QLineEdit* SearchField() const { return edit_; }
  QLabel* FoundText() const { return found_; }
  const CFileFinderModel& Model() const { return model_; }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void Show(int match);
  std::vector<std::string> ListPaths() const;
  CFileFinderModel model_;
  QLabel* found_;
  QLineEdit* edit_;
  bool initialised_ = false;
};
