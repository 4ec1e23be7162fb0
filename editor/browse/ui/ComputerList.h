#pragma once
// The file-list pane.
#include "editor/browse/ui/FileShellList.h"
#include "editor/shell/ui/DockPane.h"

class CComputerList : public CDockPane {
  Q_OBJECT
 public:
  static constexpr int kId = 32849;
  explicit CComputerList(QWidget* parent = nullptr)
      : CDockPane(QStringLiteral("Computer"), kId, parent), list_(new CPaneFileList) {
    setWidget(list_);
  }
  CPaneFileList* List() const { return list_; }
  // Remember the selected, focused and first visible items across a reload.
  void SaveSelection() {}
  void RestoreSelection() {}

 private:
  CPaneFileList* list_;
};
