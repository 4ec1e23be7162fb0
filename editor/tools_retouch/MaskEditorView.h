#pragma once
// What the mask editor needs of the image view's widget beyond the
// document: immediate repaints of a part, scrolling, the mouse capture and
// cursor, the view's own panning, and the modal steps that run on it (the
// selection tracker, the shading dialog, the figure menu). Client (view)
// coordinates throughout. The widget side implements it; tests may fake it.
#include "platform/GeomTypes.h"

class IMaskEditorView {
 public:
  virtual ~IMaskEditorView() = default;

  // Invalidates r and repaints it at once.
  virtual void RepaintNow(const plat::Rect& r) = 0;
  // The whole view later; with relayout the scroll bars and layout first.
  virtual void RepaintAll(bool relayout) = 0;
  // Takes the scroll position (already clamped), lays out and repaints at once.
  virtual void ScrollTo(plat::Point pos) = 0;
  // True when client point p lies away from the view: over another window
  // of the program (the editor's own among them) or farther out than a
  // narrow band along the view's edges. The picture scrolls only while the
  // pointer is held near its edge, not while it travels elsewhere.
  virtual bool AwayFromView(plat::Point p) {
    (void)p;
    return false;
  }
  // Moves the mouse cursor by (dx, dy) where the platform lets it.
  virtual void MoveCursorBy(int dx, int dy) = 0;
  virtual void SetCapture(bool on) = 0;
  // A cursor resource id (1122..1125, 979).
  virtual void SetToolCursor(int id) = 0;
  virtual void StartPanning(plat::Point p) = 0;
  virtual void PanImage(plat::Point p) = 0;
  virtual void EndPanning() = 0;

  // The tracker: with rubber a new rectangle is dragged from start first;
  // then it is adjusted until a right click confirms (true) or Esc cancels.
  // chord: the two radial points too (zero: the tracker's own start).
  virtual bool TrackRect(bool rubber, bool chord, plat::Point start, plat::Rect& rect, plat::Point& chord1,
                         plat::Point& chord2) = 0;
  // The fill's sample: true with the dragged rectangle, false after a click.
  virtual bool TrackSample(plat::Point start, plat::Rect& rect) = 0;
  // The shading dialog over the figure being drawn; true for OK.
  virtual bool AskIntensities(int& start, int& end) = 0;
  // The figure menu at p; the command chosen (33197, 33221, 33198) or 0.
  virtual int FigureMenu(plat::Point p, bool canEdit) = 0;
  // The extent of "888" (width + 1) in the small label font.
  virtual plat::Size LabelExtent() = 0;
  // The wait cursor around a long step.
  virtual void Wait(bool on) = 0;
};
