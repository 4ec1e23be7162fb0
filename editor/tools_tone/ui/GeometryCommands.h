#pragma once
// The geometry commands of the view: Transform/Perspective (with its mode
// 5 click handler), Resizing, Scale, Extend canvas and Output format.
#include <QObject>

class CChildView;
class CDib;
class QEvent;
class QWidget;

// Transform/Perspective: fits the view (zoom at most 1.0), mode 5, then the
// dialog and the worker. 1 applied, 0 cancelled or failed.
int OnPerspective(CChildView& view, CDib* background, QWidget* parent);
int DoPerspective(CChildView& view, CDib* background, QWidget* parent);

// Transform/Resizing: the resize dialog, the resampling with undo "Scale",
// then zoom 1.0 and "FitScreen" off.
int DoResize(CChildView& view, QWidget* parent);
// Transform/Scale: the image's resolution from the scale dialog.
int OnScale(CChildView& view, QWidget* parent);

// Registers the handlers ("perspective", "resize", "scale", "canvas",
// "outputformat") with the main frame's command table, and the mode-5
// input (a left click while the mode is 5 runs the perspective worker again).
void RegisterGeometryCommands();
