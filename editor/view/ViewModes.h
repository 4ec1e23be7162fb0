#pragma once
// The view's interaction modes, the program-wide registry of modeless tools
// and the routing of the view's input. Headless: the widget turns its Qt
// events into ViewEvent and hands them to CViewRouter; tools register a
// handler object and never edit the view.
#include <cstdint>

#include "platform/GeomTypes.h"

class CChildView;
class IViewSurface;

// Values of CImageDocument::m_nMode.
namespace viewmode {
constexpr int kNormal = 0;
constexpr int kText = 1;
constexpr int kCrop = 2;
constexpr int kCopySelection = 3;
constexpr int kTouchUp = 4;
constexpr int kPerspective = 5;
constexpr int kLosslessCut = 6;
constexpr int kPaste = -1;
}  // namespace viewmode

enum class ViewEventKind : uint8_t {
  LButtonDown,
  LButtonUp,
  LButtonDblClk,
  RButtonDown,
  RButtonDblClk,
  RButtonUp,
  MouseMove,
  Wheel,
  MButtonDown,
  MButtonUp,
  XButton1,  // Qt::BackButton
  XButton2,  // Qt::ForwardButton
  KeyDown,
  KeyUp,
  FocusLost,
};

// One input of the view; pos in viewport pixels, screen in global pixels.
struct ViewEvent {
  ViewEventKind kind = ViewEventKind::MouseMove;
  plat::Point pos{0, 0};
  plat::Point screen{0, 0};
  bool ctrl = false;
  bool shift = false;
  int delta = 0;  // wheel, in 1/120 notches
  int key = 0;    // Qt::Key of a key event
};

// The view handlers of the touch-up tool and the mask editor. A handler
// that is not overridden does nothing.
class IViewInputTool {
 public:
  virtual ~IViewInputTool() = default;
  virtual void OnViewLButtonDown(const ViewEvent&) {}
  virtual void OnViewLButtonUp(const ViewEvent&) {}
  virtual void OnViewRButtonDown(const ViewEvent&) {}
  virtual void OnViewRButtonUp(const ViewEvent&) {}
  virtual void OnViewMouseMove(const ViewEvent&) {}
  virtual void OnViewMouseWheel(const ViewEvent&) {}
  // Non-zero: the key was taken.
  virtual int OnViewKeyDown(const ViewEvent&) { return 0; }
};

// The stuck-pixel definition tool's point input (a view position).
class IStuckPointTool {
 public:
  virtual ~IStuckPointTool() = default;
  virtual void SetImagePoint(plat::Point client) = 0;
};

// The marker tool's window, to which the view posts Enter.
class IMarkerKeyTarget {
 public:
  virtual ~IMarkerKeyTarget() = default;
  virtual void PostEnter() = 0;
};

// What the view does itself for an input no tool takes. The widget
// implements it; tests use a recording fake.
class IViewActions {
 public:
  virtual ~IViewActions() = default;
  // The widget, for handlers that run trackers; null when headless.
  virtual IViewSurface* Surface() = 0;
  virtual void StartPanning(plat::Point pos) = 0;
  virtual void PanImage(plat::Point pos) = 0;
  virtual void EndPanning() = 0;
  virtual void StartDragOut() = 0;  // Ctrl + left in mode 0
  virtual void WheelZoom(int delta) = 0;
  virtual void OpenFullScreen(bool ctrl) = 0;
  virtual void MiddleDown(const ViewEvent& e) = 0;  // overview or magnifier
  virtual void MiddleMove(const ViewEvent& e) = 0;
  virtual void MiddleUp(const ViewEvent& e) = 0;
  virtual void ShowCursorPosition(plat::Point pos) = 0;  // the coordinate tool window
  virtual void UpdateCursorPane(plat::Point pos) = 0;    // status bar, after every move
  virtual void UpdateAllStatusPanes() = 0;
  virtual void PostKeyToFileList(int key) = 0;
  virtual void ReleaseCapture() = 0;
  virtual void UpdateCursor() = 0;
  virtual void ShowContextMenu(const ViewEvent& e) = 0;
  virtual void Undo() = 0;
  virtual void Redo() = 0;
};

// Left button down in a mode (2 crop, 3 copy selection, 5 perspective,
// 6 lossless cut, 1 text/red eye). Registered once per mode.
class IViewModeHandler {
 public:
  virtual ~IViewModeHandler() = default;
  virtual void OnModeLButtonDown(CChildView& view, IViewActions& actions, const ViewEvent& e) = 0;
};

// The cursor resource id of a mode: 980 text, 614 crop/copy/cut, 622
// touch-up, 0 arrow or hand.
int ModeCursor(int mode);

// Program-wide pointers to the open modeless tools (null when closed).
class CModelessRegistry {
 public:
  static CModelessRegistry& Instance();

  IViewInputTool* m_pTouchUp = nullptr;
  IViewInputTool* m_pMaskEdit = nullptr;
  IMarkerKeyTarget* m_pMarker = nullptr;
  IStuckPointTool* m_pDefStuck = nullptr;
  const void* m_pMeasure = nullptr;
  const void* m_pSlideShow = nullptr;
  const void* m_pRefPoint = nullptr;  // the main frame's

  // Mode handlers by mode (-1..6); null: the mode's left press does nothing.
  void RegisterMode(int mode, IViewModeHandler* handler);
  IViewModeHandler* ModeHandler(int mode) const;

 private:
  IViewModeHandler* modes_[8] = {};
};

// True while any modeless tool (touch-up, measuring, marker, slide show,
// stuck pixel, reference point, mask editor) is open.
bool IsModelessToolOpen();

// Who took an input (for the widget's default processing and for tests).
enum class ViewRoute : uint8_t { TouchUp, MaskEdit, Mode, Marker, StuckPixel, View, Default, None };

// The zoom a wheel turn of delta asks for: z - trunc(delta / 120) * z * 0.1.
double WheelZoomTarget(double zoom, int delta);

// Routes one input of one view. The captured flag of modes 2, 3 and 6 is
// kept here.
class CViewRouter {
 public:
  CViewRouter(CChildView& view, IViewActions& actions) : view_(view), actions_(actions) {}
  ViewRoute Route(const ViewEvent& e);
  // Sets a mode; modes 2, 3 and 6 capture the mouse.
  void SetMode(int mode);
  bool m_bCaptured = false;
  bool Panning() const { return panning_; }

 private:
  ViewRoute RouteKey(const ViewEvent& e);
  void EndMode();
  CChildView& view_;
  IViewActions& actions_;
  bool panning_ = false;
  bool middle_ = false;
};
