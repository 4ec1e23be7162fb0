#pragma once
// The widget under a screen point as the user sees it: of the program's
// windows that are shown there (minimised, hidden and input-transparent ones
// left out) the one stacked highest, then its child at the point. On X the
// stacking is the X server's; elsewhere the active window counts as the
// highest, then the windows made last.
#include <QPoint>

class QWidget;

// skip (may be null) and its child windows are passed over.
QWidget* WidgetAtScreenPoint(const QPoint& global, const QWidget* skip = nullptr);

// Of the program's shown windows (minimised and hidden ones, popups and
// tooltips left out) the one stacked highest, by the same order; null when
// none is shown.
QWidget* TopmostShownWindow();
