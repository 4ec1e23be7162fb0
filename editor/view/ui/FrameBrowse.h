#pragma once
// The view's folder tree and file list as the main frame holds them.
#include "editor/view/ViewPeers.h"

class CMainFrame;

class CFrameBrowse : public IViewBrowse {
 public:
  explicit CFrameBrowse(CMainFrame& frame) : frame_(frame) {}
  std::string CurrentFolder() override;
  void RefreshFileList() override;
  void SelectFolder(const std::string& folder) override;

 private:
  CMainFrame& frame_;
};
