#include "editor/shell/LayoutItem.h"

#include "editor/shell/DialogLayout.h"
#include "editor/shell/LayoutHost.h"

namespace {

// A request along one direction: fixed, percentage of space, or none (-1).
int Request(unsigned mode, unsigned fixedBit, unsigned percentBit, int value, int space) {
  if (mode & fixedBit) return value;
  if (mode & percentBit) return space * value / 100;
  return -1;
}

// Places [from, to) of a fixed-size control with extent `current` in the cell
// along one direction.
void Align(int32_t& from, int32_t& to, int current, unsigned align, unsigned both, unsigned far) {
  const int cellExtent = to - from;
  if ((align & both) == both)
    from += (cellExtent - current) / 2;
  else if (align & far)
    from += cellExtent - current;
  to = from + current;
}

}  // namespace

CLayoutItem::CLayoutItem(CDialogLayout* owner, int controlId, unsigned mode, int width, int height,
                         int minWidth, int minHeight)
    : CLayoutPaneBase(owner, mode),
      width(width),
      minWidth(minWidth),
      height(height),
      minHeight(minHeight),
      control(owner && owner->Host() ? owner->Host()->FindControl(controlId) : nullptr) {
  if (!control) return;
  const plat::Rect r = control->Geometry();
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (this->width == 0) this->width = w;
  if (this->height == 0) this->height = h;
  if (this->minWidth == -1) this->minWidth = w;
  if (this->minHeight == -1) this->minHeight = h;
}

int CLayoutItem::WidthFor(int space) {
  return Request(mode, LAYOUT_FIXED_WIDTH, LAYOUT_PERCENT_WIDTH, width, space);
}

int CLayoutItem::HeightFor(int space) {
  return Request(mode, LAYOUT_FIXED_HEIGHT, LAYOUT_PERCENT_HEIGHT, height, space);
}

int CLayoutItem::MinWidth() { return (mode & LAYOUT_FIXED_WIDTH) ? width : (minWidth > 5 ? minWidth : 5); }
int CLayoutItem::MaxWidth() { return (mode & LAYOUT_FIXED_WIDTH) ? width : -1; }
int CLayoutItem::MinHeight() { return (mode & LAYOUT_FIXED_HEIGHT) ? height : (minHeight > 5 ? minHeight : 5); }
int CLayoutItem::MaxHeight() { return (mode & LAYOUT_FIXED_HEIGHT) ? height : -1; }

int CLayoutItem::ResizeTo(const plat::Rect& cell) {
  if (!control) return 1;
  const plat::Rect current = control->Geometry();
  plat::Rect r = cell;
  if ((mode & LAYOUT_FIXED_WIDTH) && !(mode & LAYOUT_FILL_WIDTH))
    Align(r.left, r.right, current.right - current.left, mode, LAYOUT_ALIGN_HCENTER, LAYOUT_ALIGN_RIGHT);
  if ((mode & LAYOUT_FIXED_HEIGHT) && !(mode & LAYOUT_FILL_HEIGHT))
    Align(r.top, r.bottom, current.bottom - current.top, mode, LAYOUT_ALIGN_VCENTER, LAYOUT_ALIGN_BOTTOM);
  if (control->Kind() == LayoutControlKind::DropDownCombo) r.bottom = r.top + (current.bottom - current.top);
  control->MoveTo(r);
  return 1;
}
