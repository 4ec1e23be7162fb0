#pragma once
// The mask editor's view side on the image view's widget: immediate
// repaints, scrolling, the capture, the tool cursors (program resources
// 1122..1125 and 979), the view's own panning, the selection tracker, the
// shading dialog and the figure menu (menu 1119).
#include <QCursor>
#include <functional>

#include "editor/tools_retouch/MaskEditorView.h"
#include "editor/tools_tone/ui/PreviewDialog.h"

class CChildViewWidget;
class CMaskFigureList;
class CToolDialog;

// The cursor of a tool resource id; the arrow for an unknown id.
QCursor MaskToolCursor(int id);

class CMaskEditView : public IMaskEditorView {
 public:
  CMaskEditView(CChildViewWidget& widget, const AdjustDialogEnv& dialogs) : widget_(widget), dialogs_(dialogs) {}

  void RepaintNow(const plat::Rect& r) override;
  void RepaintAll(bool relayout) override;
  void ScrollTo(plat::Point pos) override;
  bool AwayFromView(plat::Point p) override;
  void MoveCursorBy(int dx, int dy) override;
  void SetCapture(bool on) override;
  void SetToolCursor(int id) override;
  void StartPanning(plat::Point p) override;
  void PanImage(plat::Point p) override;
  void EndPanning() override;
  bool TrackRect(bool rubber, bool chord, plat::Point start, plat::Rect& rect, plat::Point& chord1,
                 plat::Point& chord2) override;
  bool TrackSample(plat::Point start, plat::Rect& rect) override;
  bool AskIntensities(int& start, int& end) override;
  int FigureMenu(plat::Point p, bool canEdit) override;
  plat::Size LabelExtent() override;
  void Wait(bool on) override;

  // The dialogs' parent (the editor's window) and the list whose figure
  // being drawn the shading dialog shows (set before the first event).
  QWidget* dialogParent = nullptr;
  CMaskFigureList* list = nullptr;
  // The editor's window, kept while a step of its own runs on the view.
  CToolDialog* tool = nullptr;
  // The view widget is being destroyed: nothing is asked of it any more.
  bool gone = false;

 private:
  CChildViewWidget& widget_;
  AdjustDialogEnv dialogs_;
  int waits_ = 0;
  int cursorId_ = -1;
};
