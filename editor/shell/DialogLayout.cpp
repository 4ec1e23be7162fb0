/*
 * Builds a dialog's pane tree and fits window and tree to each other. The factory methods make
 * nodes bound to this layout, and nothing is placed until UpdateLayout runs. That bounds the
 * window by the root's limits, then hands the client area, less the borders, to ResizeRoot, which
 * passes it down the tree.
 */
#include "editor/shell/DialogLayout.h"

#include <algorithm>

#include "editor/shell/LayoutHost.h"

CPaneRef CDialogLayout::CreateRoot(int orientation, int gap, int extra) {
  root.Release();
  root = new CLayoutPane(this, orientation, 0, gap, extra, 0);
  return root;
}

CPaneRef CDialogLayout::Pane(int orientation, unsigned mode, int gap, int extra, int secondary) {
  return CPaneRef(new CLayoutPane(this, orientation, mode, gap, extra, secondary));
}

CPaneRef CDialogLayout::Item(int controlId, unsigned mode, int width, int height, int minWidth, int minHeight) {
  return CPaneRef(new CLayoutItem(this, controlId, mode, width, height, minWidth, minHeight));
}

CPaneRef CDialogLayout::FramePane(int frameId, int orientation, unsigned mode, int gap, int extra, int topOffset,
                                  int secondary) {
  return CPaneRef(new CLayoutFramePane(this, frameId, orientation, mode, gap, extra, topOffset, secondary));
}

plat::Rect CDialogLayout::GetLayoutRect() { return owner_ ? owner_->ClientRect() : plat::Rect{0, 0, 0, 0}; }

void CDialogLayout::SetRootPane(const CPaneRef& pane) {
  root = pane;
  UpdateLayout();
}

void CDialogLayout::UpdateLayout() {
  if (!root || !owner_) return;
  plat::Rect L = GetLayoutRect();
  plat::Rect W;
  if (owner_->WindowRect(&W)) {
    // What the window needs beyond its client area: a window from 100 to 516 with a client area
    // from 0 to 400 gives 516 - 400 - 100 - 0 = 16.
    const int ncWidth = W.right - L.right - W.left - L.left;
    const int ncHeight = W.bottom - L.bottom - W.top - L.top;
    const int minW = root->MinWidth() + 2 * borderX + ncWidth;
    const int minH = root->MinHeight() + 2 * borderY + ncHeight;
    int maxW = root->MaxWidth(), maxH = root->MaxHeight();
    // -1 means no upper limit. A limit below the minimum is raised to it, so the growing and
    // cutting below can't work against each other.
    if (maxW != -1) maxW = std::max(maxW + 2 * borderX + ncWidth, minW);
    if (maxH != -1) maxH = std::max(maxH + 2 * borderY + ncHeight, minH);
    plat::Rect r = W;
    if (r.right - r.left < minW) r.right = r.left + minW;
    if (r.bottom - r.top < minH) r.bottom = r.top + minH;
    if (maxW != -1 && r.right - r.left > maxW) r.right = r.left + maxW;
    if (maxH != -1 && r.bottom - r.top > maxH) r.bottom = r.top + maxH;
    owner_->SetWindowRect(r);
  }
  // Read again, because SetWindowRect may have changed the client area.
  L = GetLayoutRect();
  L.left += borderX;
  L.right -= borderX;
  L.top += borderY;
  L.bottom -= borderY;
  ResizeRoot(L);
  owner_->Invalidate();
}

int CDialogLayout::ResizeRoot(const plat::Rect& r) {
  if (!root || r.right - r.left == 0 || r.bottom - r.top == 0) return 0;
  return root->ResizeTo(r);
}
