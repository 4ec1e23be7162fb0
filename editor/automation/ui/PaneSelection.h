#pragma once
// The file-list pane's selection for the automation commands: the selected
// image and video files in the pane's order, and its reload.
#include "editor/automation/SelectedFiles.h"

class CToolFrame;

class CPaneSelection : public ISelectedFiles {
 public:
  explicit CPaneSelection(CToolFrame& frame) : frame_(frame) {}
  std::vector<std::string> GetSelectedImages() override;
  void Refresh() override;

 private:
  CToolFrame& frame_;
};
