#pragma once
// What the layout tree needs of a dialog and its controls: rectangles in the
// dialog's client coordinates (right and bottom exclusive), no widgets. The
// Qt adapter is editor/shell/ui/QtLayoutHost.h; tests use their own.
#include "platform/GeomTypes.h"

enum class LayoutControlKind {
  Plain,
  DropDownCombo,  // keeps its height
  Frame,          // group box or tab control under a frame pane
};

class ILayoutControl {
 public:
  virtual ~ILayoutControl() = default;
  virtual plat::Rect Geometry() const = 0;
  virtual void MoveTo(const plat::Rect& r) = 0;  // and repaint
  virtual LayoutControlKind Kind() const = 0;
};

class ILayoutHost {
 public:
  virtual ~ILayoutHost() = default;
  // The control with this id, owned by the host and valid while it lives;
  // null when there is none.
  virtual ILayoutControl* FindControl(int id) = 0;
  virtual plat::Rect ClientRect() const = 0;
  // The rectangle whose size the window's limits bound, in its parent's
  // coordinates. False for a child window, which is never resized.
  virtual bool WindowRect(plat::Rect* r) const = 0;
  virtual void SetWindowRect(const plat::Rect& r) = 0;
  virtual void Invalidate() = 0;
};
