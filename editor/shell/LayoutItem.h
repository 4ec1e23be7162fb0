#pragma once
// A leaf of the layout tree: one control of the owner's dialog, found by id
// when the item is made (an unknown id places nothing, its sizes still
// count in the limits).
#include "editor/shell/LayoutPaneBase.h"

class ILayoutControl;

class CLayoutItem : public CLayoutPaneBase {
 public:
  CLayoutItem(CDialogLayout* owner, int controlId, unsigned mode, int width, int height, int minWidth,
              int minHeight);

  int WidthFor(int space) override;
  int HeightFor(int space) override;
  int MinWidth() override;
  int MaxWidth() override;
  int MinHeight() override;
  int MaxHeight() override;
  int ResizeTo(const plat::Rect& cell) override;

  int width;  // fixed width or percentage
  int minWidth;
  int height;
  int minHeight;
  ILayoutControl* control;
};
