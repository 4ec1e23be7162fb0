#pragma once
// The main window as the view layer sees it: the browse layer's window with
// the active image view, the auxiliary image pane and the panes as the
// view's commands reach them.
#include "editor/browse/ui/BrowseFrame.h"

class CChildView;
class CHelpView;
class IViewBrowse;

class CViewFrame : public CBrowseFrame {
 public:
  using CBrowseFrame::CBrowseFrame;
  // The view document (not owned).
  virtual CChildView* ActiveView() const = 0;
  virtual CHelpView* HelpView() const = 0;
  // The folder tree and file list as the view's commands reach them.
  virtual IViewBrowse* Browse() const = 0;
};

// The main window and its active image view; null as GetMainFrame is.
CViewFrame* GetViewFrame();
CChildView* GetActiveImageView();
