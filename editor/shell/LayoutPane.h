#pragma once
// A row (LAYOUT_HORIZONTAL) or column (LAYOUT_VERTICAL) of the layout tree.
// Children are laid out in the order they were added; `secondary` is the
// pane's own size across its orientation when it is fixed or a percentage in
// its parent (0 = not given), `gap` the pixels between neighbours along the
// orientation, `extra` the pixels kept free around all children.
#include <vector>

#include "editor/shell/LayoutPaneBase.h"
#include "editor/shell/PaneRef.h"

class CLayoutPane : public CLayoutPaneBase {
 public:
  CLayoutPane(CDialogLayout* owner, int orientation, unsigned mode, int gap, int extra, int secondary);

  int WidthFor(int space) override;
  int HeightFor(int space) override;
  int MinWidth() override;
  int MaxWidth() override;
  int MinHeight() override;
  int MaxHeight() override;
  int ResizeTo(const plat::Rect& cell) override;

  // Appends the node unchanged.
  void AddItem(const CPaneRef& node);
  // Appends a sub-pane with the given mode and secondary size; a sub-pane of
  // this pane's own orientation is first wrapped in a pane of the other one.
  void AddPane(const CPaneRef& pane, unsigned mode, int secondary);

  int orientation;
  std::vector<CPaneRef> children;
  int secondary;
  int gap;
  int extra;

 private:
  // Sum along the orientation (5-pixel floor per child) or largest across.
  int MinAlong(bool widths);
  int MaxAlong(bool widths);
  int MinAcross(bool widths, unsigned fixedBit);
  int MaxAcross(bool widths, unsigned fixedBit);
};

// pane << node: AddPane for a pane (its own mode and secondary), AddItem
// otherwise; returns the pane's handle so calls chain.
CPaneRef operator<<(const CPaneRef& pane, const CPaneRef& node);
