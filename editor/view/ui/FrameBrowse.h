#pragma once
// The view's folder tree and file list as the main frame holds them.
#include "editor/view/ViewPeers.h"

class CViewFrame;

class CFrameBrowse : public IViewBrowse {
 public:
  explicit CFrameBrowse(CViewFrame& frame) : frame_(frame) {}
  std::string CurrentFolder() override;
  void RefreshFileList() override;
  void SelectFolder(const std::string& folder) override;
  std::vector<std::string> SelectedFiles() override;
  std::vector<std::string> ListFiles() override;
  void SelectFile(const std::string& path) override;
  // The file-list pane's own operations.
  void DeleteSelected() override;
  void CopyMoveSelected(const std::string& folder, bool move) override;
  void RotateSelected(double degrees) override;
  void RestoreExifThumbnails() override;
  void FindFile() override;
  CThumbCache* ThumbCache() override;

 private:
  CViewFrame& frame_;
};
