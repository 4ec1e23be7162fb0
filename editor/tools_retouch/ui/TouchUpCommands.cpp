#include "editor/tools_retouch/ui/TouchUpCommands.h"

#include <QAction>
#include <QApplication>

#include "editor/shell/ui/CommandHandlers.h"
#include "editor/tools_retouch/ui/ToolFrame.h"
#include "editor/tools_retouch/ui/Marker.h"
#include "editor/tools_retouch/ui/MeasuringDlg.h"
#include "editor/tools_retouch/ui/TouchUp.h"
#include "editor/tools_retouch/RetouchWindows.h"
#include "editor/view/ChildView.h"
#include "editor/view/ViewModes.h"
#include "editor/view/ui/StatusBarUpdate.h"

namespace {
IViewSurface* SurfaceOf(CToolFrame& frame) {
  auto* surface = dynamic_cast<IViewSurface*>(frame.ViewWidget());
  CChildView* view = frame.ActiveView();
  if (!surface || !view || &surface->Document() != view || !view->HasImage()) return nullptr;
  return surface;
}

void Tick(CToolFrame& frame, int id, bool open) {
  if (QAction* a = frame.Action(id)) {
    a->setCheckable(true);
    a->setChecked(open);
  }
}

// Opens the tool made by make, or closes the open one; nothing opens while
// another modeless tool (the reference-point window too) is open.
template <class Tool, class Make, class Slot>
void Toggle(CToolFrame& frame, int id, Tool* open, Make make, Slot slot) {
  if (open) {
    open->close();
    return;
  }
  IViewSurface* surface = SurfaceOf(frame);
  if (!surface || IsModelessToolOpen()) {
    QApplication::beep();
    return;
  }
  Tool* tool = make(*surface);
  if (!tool) return;
  CRetouchWindows& windows = frame.RetouchWindows();
  slot(windows, tool);
  QPointer<CToolFrame> guard(&frame);
  tool->onClosed = [guard, id, slot] {
    if (!guard) return;
    slot(guard->RetouchWindows(), nullptr);
    Tick(*guard, id, false);  // the enable states follow with the frame's next refresh
  };
  Tick(frame, id, true);
  tool->show();
}

void OnTouchUp(CToolFrame& frame, int id) {
  Toggle(
      frame, id, CTouchUp::Instance(),
      [&frame](IViewSurface& s) {
        auto* t = new CTouchUp(s, *frame.Services().settings, frame.RetouchWindows().stampPath,
                               &frame.BackgroundImage(), frame.ViewWidget());
        if (t->Ready()) return t;
        delete t;  // no start copy or mask: the tool does not open
        return static_cast<CTouchUp*>(nullptr);
      },
      [](CRetouchWindows& w, CTouchUp* t) { w.touchUp = t; });
}

void OnMarker(CToolFrame& frame, int id) {
  Toggle(
      frame, id, CMarker::Instance(),
      [&frame](IViewSurface& s) {
        return new CMarker(s, *frame.Services().settings, frame.Services().help, frame.ViewWidget());
      },
      [](CRetouchWindows& w, CMarker* m) { w.marker = m; });
}

void OnMeasuring(CToolFrame& frame, int id) {
  Toggle(
      frame, id, CMeasuringDlg::Instance(),
      [&frame](IViewSurface& s) {
        return new CMeasuringDlg(s, *frame.Services().settings, frame.Services().prompter, frame.Services().help,
                                 frame.ViewWidget());
      },
      [](CRetouchWindows& w, CMeasuringDlg* m) { w.measuring = m ? &m->Model() : nullptr; });
}
}  // namespace

void RegisterTouchUpCommands() {
  RegisterFrameCommand<CToolFrame>("touchup", &OnTouchUp);
  RegisterFrameCommand<CToolFrame>("marker", &OnMarker);
  RegisterFrameCommand<CToolFrame>("measuring", &OnMeasuring);
  // The view and the curves dialog show the pointer in the measuring tool.
  SetCursorPositionLine([](const QPoint& point) {
    if (CToolFrame* frame = GetToolFrame()) ShowCursorPosition(frame->RetouchWindows(), point);
  });
}
