#pragma once
// A pane laid out over a frame control (group box, tab control): the frame
// covers the whole cell, the children sit topOffset pixels below its top.
#include "editor/shell/LayoutPane.h"

class ILayoutControl;

class CLayoutFramePane : public CLayoutPane {
 public:
  CLayoutFramePane(CDialogLayout* owner, int frameId, int orientation, unsigned mode, int gap, int extra,
                   int topOffset, int secondary);

  int MinHeight() override;
  int MaxHeight() override;
  int ResizeTo(const plat::Rect& cell) override;

  ILayoutControl* frame;
  int topOffset;
};
