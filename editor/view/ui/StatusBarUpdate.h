#pragma once
// Filling the main status bar from the active image view, the measuring
// tool's coordinate line and the refresh of the image view.
#include <QString>
#include <functional>

#include "platform/BitmapTypes.h"
#include "platform/GeomTypes.h"

class QPoint;
class QRect;

// Flags of UpdateStatusBar.
enum : int {
  STATUS_FILE = 1,       // panes 0 and 1: file name and size
  STATUS_SIZE = 2,       // pane 2: pixel size, resolution as tooltip
  STATUS_ZOOM = 4,       // pane 3
  STATUS_PIXEL = 8,      // panes 4 to 7: the pixel under the mouse
  STATUS_PROGRESS = 16,  // pane 8 emptied, its progress bar off
  STATUS_COLOR = 32,     // panes 4 to 6: the colour given (without 8)
  STATUS_ALL = 255,
};

// The image point under the mouse when flag 8 last looked at it.
extern plat::Point g_LastImagePoint;

// Width a text needs in a status pane (the main status bar's font, or the
// application's without one), plus 2.
int GetStatusTextWidth(const QString& text);

// Refreshes the panes the flags name from the main frame's active image
// view; nothing without a main frame or status bar. colour is 0x00BBGGRR.
void UpdateStatusBar(int flags, plat::ColorRef colour);

// The pointer's position for the coordinate line of an open tool window:
// the line the retouch layer installs at start-up (the measuring tool's);
// nothing without one.
void SetCursorPositionLine(std::function<void(const QPoint& point)> line);
void ShowCursorPosition(const QPoint& point);

// Redraws the active view's picture (its viewport; rect null = all of it;
// at once with updateNow), after the view's refresh when relayout is set
// (CChildView::RefreshOrFit: fit or layout, scroll bars, paint, every
// status pane); then UpdateStatusBar(7). Qt always erases what it
// repaints, so erase changes nothing.
void RefreshImageView(const QRect* rect, bool erase, bool updateNow, bool relayout);
