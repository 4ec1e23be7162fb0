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

// The mode-5 input: a left click on the view while the mode is 5 runs the
// perspective worker again. Installed as an event filter on the view
// widget until the modes registry takes it over.
class CPerspectiveModeHandler : public QObject {
 public:
  CPerspectiveModeHandler(CChildView& view, CDib* background, QWidget* parent);
  // true when the event was a mode-5 click (and was taken).
  bool Handle(QEvent* e);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  CChildView& view_;
  CDib* background_;
  QWidget* parent_;
};

// Registers the handlers ("perspective", "resize", "scale", "canvas", "outputformat") with the main frame's command table.
void RegisterGeometryCommands();
