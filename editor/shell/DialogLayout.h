#pragma once
// The layout tree of one dialog: rows, columns and control items that place
// the dialog's controls on every resize and bound its size. The tree is
// built inside out (a sub-pane's fixed size is taken when it is added):
//   CreateRoot(LAYOUT_VERTICAL, 5, 0)
//       << (Pane(LAYOUT_HORIZONTAL, LAYOUT_FIXED_HEIGHT, 5, 0, 0) << Item(IDC_A, 0, 0, 0, -1, -1))
//       << Item(IDC_B, 0, 0, 0, -1, -1);
//   UpdateLayout();
#include "editor/shell/LayoutFramePane.h"
#include "editor/shell/LayoutItem.h"
#include "editor/shell/LayoutPane.h"
#include "editor/shell/PaneRef.h"

class ILayoutHost;

class CDialogLayout {
 public:
  explicit CDialogLayout(ILayoutHost* owner, int borderX = 5, int borderY = 5)
      : owner_(owner), borderX(borderX), borderY(borderY) {}
  virtual ~CDialogLayout() = default;
  CDialogLayout(const CDialogLayout&) = delete;
  CDialogLayout& operator=(const CDialogLayout&) = delete;

  ILayoutHost* Host() const { return owner_; }
  const CPaneRef& Root() const { return root; }

  // A new root pane (mode 0, secondary 0) in place of any old one.
  CPaneRef CreateRoot(int orientation, int gap, int extra);
  CPaneRef Pane(int orientation, unsigned mode, int gap, int extra, int secondary);
  // width/height 0 take the control's current size, minWidth/minHeight -1
  // its current size; other values are kept.
  CPaneRef Item(int controlId, unsigned mode, int width, int height, int minWidth, int minHeight);
  CPaneRef FramePane(int frameId, int orientation, unsigned mode, int gap, int extra, int topOffset,
                     int secondary);

  // The area the tree may use, in client coordinates: the client rectangle.
  virtual plat::Rect GetLayoutRect();
  // Replaces the root, then UpdateLayout.
  virtual void SetRootPane(const CPaneRef& pane);
  // Fits a top-level window into the tree's limits (smaller than the
  // smallest size: enlarged, left and top kept; larger than a largest size:
  // cut down), then lays the tree out in the layout rectangle less the
  // borders and invalidates the dialog.
  virtual void UpdateLayout();
  // 0 without a root or for a rectangle of zero width or height; else the
  // root's ResizeTo(r).
  virtual int ResizeRoot(const plat::Rect& r);
  // Drops the tree.
  void ReleaseRoot() { root.Release(); }

 private:
  ILayoutHost* owner_;

 protected:
  CPaneRef root;

 public:
  int borderX;
  int borderY;
};
