#include "editor/shell/LayoutFramePane.h"

#include "editor/shell/DialogLayout.h"
#include "editor/shell/LayoutHost.h"

CLayoutFramePane::CLayoutFramePane(CDialogLayout* owner, int frameId, int orientation, unsigned mode, int gap,
                                   int extra, int topOffset, int secondary)
    : CLayoutPane(owner, orientation, mode, gap, extra, secondary),
      frame(owner && owner->Host() ? owner->Host()->FindControl(frameId) : nullptr),
      topOffset(topOffset) {}

int CLayoutFramePane::MinHeight() { return CLayoutPane::MinHeight() + topOffset; }

int CLayoutFramePane::MaxHeight() {
  const int h = CLayoutPane::MaxHeight();
  return h == -1 ? -1 : h + topOffset;
}

int CLayoutFramePane::ResizeTo(const plat::Rect& cell) {
  if (frame) frame->MoveTo(cell);
  plat::Rect inside = cell;
  inside.top += topOffset;
  return CLayoutPane::ResizeTo(inside);
}
