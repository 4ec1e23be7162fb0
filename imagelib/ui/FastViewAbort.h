#pragma once
// The progressive viewer's abort check: Pump processes the pending events of
// the user-interface thread through an application event filter. A key press
// of Escape, Return, Delete, Home, End, Up, Down, Page Up or Page Down, or a
// left or right button press, on the view's window (or a child of it) breaks
// the load off; Deliver posts that event back to its widget afterwards,
// followed by any input that came after it. Other input before the abort is
// dropped; paint, timer and all non-input events are delivered as usual.
// Off the user-interface thread Pump does nothing.
#include <memory>

#include "platform/DrawContext.h"

class CFastViewAbort {
 public:
  explicit CFastViewAbort(plat::HWnd wnd);
  ~CFastViewAbort();
  CFastViewAbort(const CFastViewAbort&) = delete;
  CFastViewAbort& operator=(const CFastViewAbort&) = delete;

  // True once an abort event was seen.
  bool Pump();
  void Deliver();
  // True while some Pump of this thread processes events.
  static bool Pumping();

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};
