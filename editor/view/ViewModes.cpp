/*
 * Decides which part of the editor receives each input event of the view, and reports the choice
 * as a ViewRoute. The registry is one shared object holding the open tools and a handler per mode.
 * Route asks the touch-up tool first, then the mask editor, and falls back to the stuck-pixel
 * tool, panning or the handler of the current mode. The mode itself lives in the view, while the
 * router keeps the capture, panning and middle-button flags that link one event to the next.
 */
#include "editor/view/ViewModes.h"

#include <Qt>
#include <cmath>

#include "editor/view/ChildView.h"

CModelessRegistry& CModelessRegistry::Instance() {
  static CModelessRegistry registry;
  return registry;
}

void CModelessRegistry::RegisterMode(int mode, IViewModeHandler* handler) {
  // Modes -1 to 6 use slots 0 to 7. Other modes are ignored, and a second registration replaces
  // the first.
  if (mode >= -1 && mode <= 6) modes_[mode + 1] = handler;
}

IViewModeHandler* CModelessRegistry::ModeHandler(int mode) const {
  return mode >= -1 && mode <= 6 ? modes_[mode + 1] : nullptr;
}

bool IsModelessToolOpen() {
  const CModelessRegistry& r = CModelessRegistry::Instance();
  return r.m_pTouchUp || r.m_pMeasure || r.m_pMarker || r.m_pSlideShow || r.m_pDefStuck || r.m_pRefPoint ||
         r.m_pMaskEdit;
}

int ModeCursor(int mode) {
  switch (mode) {
    case viewmode::kText: return 980;
    case viewmode::kCrop:
    case viewmode::kCopySelection:
    case viewmode::kLosslessCut: return 614;
    case viewmode::kTouchUp: return 622;
    default: return 0;
  }
}

// Whole notches count, each a tenth of the current zoom: zoom 1 with delta 300 gives 0.8. The
// result isn't limited to a zoom range here.
double WheelZoomTarget(double zoom, int delta) { return zoom - std::trunc(delta / 120) * zoom * 0.1; }

void CViewRouter::SetMode(int mode) {
  view_.m_nMode = mode;
  // These three modes set the flag that later tells EndMode, a left press or a loss of focus to
  // call ReleaseCapture.
  m_bCaptured = mode == viewmode::kCrop || mode == viewmode::kCopySelection || mode == viewmode::kLosslessCut;
  actions_.UpdateCursor();
}

void CViewRouter::EndMode() {
  view_.m_nMode = viewmode::kNormal;
  if (m_bCaptured) actions_.ReleaseCapture();
  // Cleared so that the capture isn't released a second time by a later event. The cursor is
  // updated last, when the mode is already normal.
  m_bCaptured = false;
  actions_.UpdateCursor();
}

ViewRoute CViewRouter::RouteKey(const ViewEvent& e) {
  const CModelessRegistry& r = CModelessRegistry::Instance();
  // Unlike the mouse, keys reach the touch-up tool in whatever mode the view is. A tool that
  // returns false passes the key on, so the order here is the priority.
  if (r.m_pTouchUp && r.m_pTouchUp->OnViewKeyDown(e)) return ViewRoute::TouchUp;
  if (r.m_pMaskEdit && r.m_pMaskEdit->OnViewKeyDown(e)) return ViewRoute::MaskEdit;
  const bool enter = e.key == Qt::Key_Return || e.key == Qt::Key_Enter;
  // Must stand before the general Enter rule below, which would send the key to the file list.
  if (r.m_pMarker && enter) {
    r.m_pMarker->PostEnter();
    return ViewRoute::Marker;
  }
  if (enter || e.key == Qt::Key_Left || e.key == Qt::Key_Up || e.key == Qt::Key_Right || e.key == Qt::Key_Down) {
    actions_.PostKeyToFileList(e.key);
    return ViewRoute::View;
  }
  if (e.key == Qt::Key_Control) {
    actions_.UpdateAllStatusPanes();
    return ViewRoute::View;
  }
  if (e.key == Qt::Key_Escape) {
    EndMode();
    return ViewRoute::View;
  }
  return ViewRoute::Default;
}

ViewRoute CViewRouter::Route(const ViewEvent& e) {
  const CModelessRegistry& r = CModelessRegistry::Instance();
  // The touch-up tool takes the mouse in mode 4; the mask editor whenever
  // it is open and the touch-up rule did not apply.
  IViewInputTool* touch = view_.m_nMode == viewmode::kTouchUp ? r.m_pTouchUp : nullptr;
  IViewInputTool* mask = touch ? nullptr : r.m_pMaskEdit;
  // True even when the touch-up tool is open outside its mode; it keeps the middle and extra
  // buttons from acting on the picture then.
  const bool toolsOwnMouse = r.m_pTouchUp || r.m_pMaskEdit;

  switch (e.kind) {
    case ViewEventKind::LButtonDown:
      if (touch) return touch->OnViewLButtonDown(e), ViewRoute::TouchUp;
      // The mask editor gets a press in normal mode only, so a mode such as crop still receives
      // its own press while the editor is open.
      if (mask && view_.m_nMode == viewmode::kNormal) return mask->OnViewLButtonDown(e), ViewRoute::MaskEdit;
      // The first press ends the capture before the mode's handler runs; the mode itself stays
      // set.
      if (m_bCaptured) {
        actions_.ReleaseCapture();
        m_bCaptured = false;
      }
      // Comes before panning, since both apply in normal mode and an open stuck-pixel tool needs
      // the clicked point.
      if (view_.m_nMode == viewmode::kNormal && r.m_pDefStuck) return r.m_pDefStuck->SetImagePoint(e.pos), ViewRoute::StuckPixel;
      if (view_.m_nMode == viewmode::kNormal) {
        // Ctrl with a picture drags it out; otherwise the press starts panning, which lasts until
        // panning_ is cleared on release.
        if (e.ctrl && !r.m_pMaskEdit && view_.HasImage()) {
          actions_.StartDragOut();
        } else {
          panning_ = true;
          actions_.StartPanning(e.pos);
        }
        return ViewRoute::View;
      }
      if (IViewModeHandler* handler = r.ModeHandler(view_.m_nMode)) {
        handler->OnModeLButtonDown(view_, actions_, e);
        return ViewRoute::Mode;
      }
      return ViewRoute::None;

    case ViewEventKind::LButtonUp:
      if (touch) return touch->OnViewLButtonUp(e), ViewRoute::TouchUp;
      if (mask) return mask->OnViewLButtonUp(e), ViewRoute::MaskEdit;
      if (panning_) {
        panning_ = false;
        actions_.EndPanning();
      }
      return ViewRoute::View;

    case ViewEventKind::LButtonDblClk:
      // A double click counts as one more press, so quick dabs aren't lost.
      if (touch) return touch->OnViewLButtonDown(e), ViewRoute::TouchUp;
      // The mask editor gets a double click as a right press, the same call a real right press
      // makes.
      if (mask) return mask->OnViewRButtonDown(e), ViewRoute::MaskEdit;
      if (r.m_pDefStuck) return r.m_pDefStuck->SetImagePoint(e.pos), ViewRoute::StuckPixel;
      // Full screen opens only when none of the registered tools is open.
      if (!IsModelessToolOpen() && view_.HasImage()) {
        actions_.OpenFullScreen(e.ctrl);
        return ViewRoute::View;
      }
      return ViewRoute::None;

    case ViewEventKind::RButtonDown:
      if (touch) return touch->OnViewRButtonDown(e), ViewRoute::TouchUp;
      if (mask) return mask->OnViewRButtonDown(e), ViewRoute::MaskEdit;
      // Ends the mode and its capture, yet returns Default, so the event isn't reported as
      // consumed.
      EndMode();
      return ViewRoute::Default;

    case ViewEventKind::RButtonDblClk:
      if (touch) return touch->OnViewRButtonDown(e), ViewRoute::TouchUp;
      return ViewRoute::Default;

    case ViewEventKind::RButtonUp:
      if (touch) return touch->OnViewRButtonUp(e), ViewRoute::TouchUp;
      if (mask) return mask->OnViewRButtonUp(e), ViewRoute::MaskEdit;
      view_.m_nMode = viewmode::kNormal;
      actions_.ShowContextMenu(e);
      return ViewRoute::Default;

    case ViewEventKind::MouseMove: {
      ViewRoute route = ViewRoute::View;
      if (touch) {
        touch->OnViewMouseMove(e);
        route = ViewRoute::TouchUp;
      } else if (mask) {
        mask->OnViewMouseMove(e);
        route = ViewRoute::MaskEdit;
      } else {
        // Middle-button and left-button dragging are tracked separately, so a single move can
        // serve both.
        if (middle_) actions_.MiddleMove(e);
        actions_.ShowCursorPosition(e.pos);
        if (panning_) actions_.PanImage(e.pos);
      }
      // Runs whoever took the move, so the cursor pane stays current while a tool is drawing.
      actions_.UpdateCursorPane(e.pos);
      return route;
    }

    case ViewEventKind::Wheel:
      // Without Ctrl the wheel zooms the view even in touch-up mode.
      if (touch && e.ctrl) return touch->OnViewMouseWheel(e), ViewRoute::TouchUp;
      actions_.WheelZoom(e.delta);
      return ViewRoute::View;

    case ViewEventKind::MButtonDown:
      if (toolsOwnMouse || !view_.HasImage()) return ViewRoute::None;
      // A press while middle_ is still set ends the running action instead of starting a second
      // one.
      if (middle_) {
        middle_ = false;
        actions_.MiddleUp(e);
      } else {
        middle_ = true;
        actions_.MiddleDown(e);
      }
      return ViewRoute::View;

    case ViewEventKind::MButtonUp:
      // A release without an accepted press, for instance one refused because a tool was open, is
      // dropped.
      if (!middle_) return ViewRoute::None;
      middle_ = false;
      actions_.MiddleUp(e);
      return ViewRoute::View;

    case ViewEventKind::XButton1:
    case ViewEventKind::XButton2:
      if (toolsOwnMouse) return ViewRoute::None;
      if (e.kind == ViewEventKind::XButton1)
        actions_.Undo();
      else
        actions_.Redo();
      return ViewRoute::View;

    case ViewEventKind::KeyDown: return RouteKey(e);

    case ViewEventKind::KeyUp:
      // Releasing Ctrl refreshes the panes just as pressing it does in RouteKey.
      if (e.key != Qt::Key_Control) return ViewRoute::Default;
      actions_.UpdateAllStatusPanes();
      return ViewRoute::View;

    case ViewEventKind::FocusLost:
      // Gives up the capture but leaves the mode set, so the next left press still reaches that
      // mode's handler.
      if (m_bCaptured) actions_.ReleaseCapture();
      m_bCaptured = false;
      return ViewRoute::View;
  }
  return ViewRoute::None;
}
