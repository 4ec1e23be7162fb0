/*
 * Narrows the main window to the view layer's type, or null.
 */
#include "editor/view/ui/ViewFrame.h"

CViewFrame* GetViewFrame() { return dynamic_cast<CViewFrame*>(GetMainFrame()); }

CChildView* GetActiveImageView() {
  CViewFrame* frame = GetViewFrame();
  return frame ? frame->ActiveView() : nullptr;
}
