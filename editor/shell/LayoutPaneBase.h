#pragma once
// A node of a dialog's layout tree: sizes in pixels, cells in the dialog's
// client coordinates.
#include "platform/GeomTypes.h"

class CDialogLayout;

enum : unsigned {
  LAYOUT_FIXED_WIDTH = 0x001,
  LAYOUT_PERCENT_WIDTH = 0x002,
  LAYOUT_FIXED_HEIGHT = 0x004,
  LAYOUT_PERCENT_HEIGHT = 0x008,
  LAYOUT_ALIGN_LEFT = 0x010,
  LAYOUT_ALIGN_RIGHT = 0x020,
  LAYOUT_ALIGN_HCENTER = 0x030,
  LAYOUT_ALIGN_TOP = 0x040,
  LAYOUT_ALIGN_BOTTOM = 0x080,
  LAYOUT_ALIGN_VCENTER = 0x0C0,
  LAYOUT_FILL_WIDTH = 0x100,
  LAYOUT_FILL_HEIGHT = 0x200,
};

enum : int { LAYOUT_HORIZONTAL = 0, LAYOUT_VERTICAL = 1 };

class CLayoutPaneBase {
 public:
  CLayoutPaneBase(CDialogLayout* owner, unsigned mode) : mode(mode), owner(owner) {}
  virtual ~CLayoutPaneBase() = default;
  CLayoutPaneBase(const CLayoutPaneBase&) = delete;
  CLayoutPaneBase& operator=(const CLayoutPaneBase&) = delete;

  // The size asked for where percentages are of space.
  virtual int WidthFor(int space) = 0;
  virtual int HeightFor(int space) = 0;
  virtual int MinWidth() = 0;
  virtual int MaxWidth() = 0;  // -1: none
  virtual int MinHeight() = 0;
  virtual int MaxHeight() = 0;  // -1: none
  // Places the node into cell; non-zero.
  virtual int ResizeTo(const plat::Rect& cell) = 0;

  unsigned mode;
  CDialogLayout* owner;
};
