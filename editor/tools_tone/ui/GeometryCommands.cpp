/*
 * Connects the geometry commands to their dialogs and to the workers that change the image.
 * RegisterGeometryCommands enters the Run functions under their names; a command finds the frame's
 * active view, does nothing without one, and passes it on. The perspective and resize functions
 * wrap their dialog in a callback that returns false on cancel, and add the environment from
 * WorkerEnv. Two more callbacks answer angle and size questions asked elsewhere.
 */
#include "editor/tools_tone/ui/GeometryCommands.h"

#include <cmath>

#include "editor/shell/ui/CommandHandlers.h"
#include "editor/tools_tone/ui/ToneFrame.h"
#include "editor/shell/ui/QtWaitCursor.h"
#include "editor/view/ui/StatusBarUpdate.h"
#include "editor/tools_tone/ProjectiveModel.h"
#include "editor/tools_tone/FormatterFormats.h"
#include "editor/tools_tone/ResizeModel.h"
#include "editor/tools_tone/ui/FormatterDialog.h"
#include "editor/tools_tone/ui/FreeRotate.h"
#include "editor/tools_tone/ui/GetCanvas.h"
#include "editor/tools_tone/ui/GetProjective.h"
#include "editor/tools_tone/ui/GetResize.h"
#include "editor/tools_tone/ui/GetScale.h"
#include "editor/view/ChildView.h"
#include "editor/view/Crop.h"
#include "editor/view/ToolWorker.h"
#include "editor/view/ViewModes.h"
#include "editor/view/ui/ChildViewWidget.h"
#include "editor/view/ui/ViewCommands.h"
#include "editor/view/ui/ViewFileCommands.h"

namespace {
// Supplies the worker's wait cursor and refresh steps. The cursor is static because the returned
// struct keeps just its address; refreshOrFit holds a reference, so the view must outlive the
// struct.
ToolWorkerEnv WorkerEnv(CChildView& view) {
  static CQtWaitCursor wait;
  ToolWorkerEnv env;
  env.wait = &wait;
  env.refresh = [] { RefreshImageView(nullptr, true, false, true); };
  env.refreshOrFit = [&view] { view.RefreshOrFit(); };
  return env;
}
}  // namespace

int DoPerspective(CChildView& view, CDib* background, QWidget* parent) {
  // Picks the overload that takes callbacks, not this function again. Corners and rectangle are
  // written after OK alone, so a cancel leaves the worker's values untouched.
  return DoPerspective(
      view,
      [&](CPoly2D& corners, plat::Rect& rect) {
        CGetProjective dlg(view.Services(), &view.m_Image, background, parent);
        if (dlg.exec() != QDialog::Accepted) return false;
        corners = dlg.Corners();
        rect = dlg.ImageRect();
        return true;
      },
      WorkerEnv(view));
}

int OnPerspective(CChildView& view, CDib* background, QWidget* parent) {
  if (!view.HasImage()) return 0;
  view.FitZoom();
  // A fitted zoom of 2.5 is cut back to 1.0, so a small picture is not enlarged; 0.4 stays.
  if (view.m_Zoom > 1.0) view.SetZoom(1.0);
  RefreshImageView(nullptr, true, false, true);
  // Set before the dialog and not taken back on cancel, so a later left click can open the dialog
  // again through CPerspectiveMode.
  view.m_nMode = 5;
  return DoPerspective(view, background, parent);
}

int DoResize(CChildView& view, QWidget* parent) {
  return DoResize(
      view,
      [&](ResizeValues& values) {
        CGetResize dlg(view.Services(), parent, &view.Settings());
        dlg.SetSourceSize(view.m_Image.Width(), view.m_Image.Lines());
        if (dlg.exec() != QDialog::Accepted) return false;
        values = dlg.Values();
        return true;
      },
      WorkerEnv(view),
      [&view] {
        view.Settings().FitScreen = 0;
        view.SetZoom(1.0);
      });
}

int OnScale(CChildView& view, QWidget* parent) {
  if (!view.HasImage()) return 0;
  CFixedProviderFormats formats;
  CGetScale dlg(&view.m_Image, formats, parent);
  if (dlg.exec() != QDialog::Accepted) return 0;
  // Both axes get one rounded value, so 299.6 becomes 300. The pixels stay as they are, and no
  // undo step is taken here.
  view.m_Image.m_DpiX = view.m_Image.m_DpiY = int(std::lround(dlg.Model().m_dDpi));
  view.m_bModified = true;
  UpdateStatusBar(STATUS_ALL, 0);
  return 1;
}

namespace {
// Mode 5: a left click on the view runs the perspective worker again.
class CPerspectiveMode : public IViewModeHandler {
 public:
  void OnModeLButtonDown(CChildView& view, IViewActions&, const ViewEvent&) override {
    CToneFrame* frame = GetToneFrame();
    // Calls DoPerspective, not OnPerspective, so the zoom the user has set since is kept. Without
    // a frame, background and parent are null.
    DoPerspective(view, frame ? &frame->BackgroundImage() : nullptr, frame);
  }
};
CPerspectiveMode g_perspectiveMode;

void RunPerspective(CToneFrame& frame, int) {
  CChildView* view = frame.ActiveView();
  if (!view) return;
  OnPerspective(*view, &frame.BackgroundImage(), &frame);
}


void RunResize(CToneFrame& frame, int) {
  if (CChildView* view = frame.ActiveView()) DoResize(*view, &frame);
}

void RunCanvas(CToneFrame& frame, int) {
  CChildView* view = frame.ActiveView();
  if (!view) return;
  CanvasViewHooks hooks;
  hooks.doc = view;
  hooks.undo = [view] { return view->Undo(); };
  hooks.redo = [view] { return view->Redo(); };
  hooks.refreshOrFit = [view] { view->RefreshOrFit(); };
  OnExtendCanvas(frame.Services(), &frame.Settings(), hooks, &frame);
}

void RunOutputFormat(CToneFrame& frame, int) {
  CChildView* view = frame.ActiveView();
  if (!view || !view->HasImage()) return;
  // The current provider's photo formats.
  const std::unique_ptr<IProviderFormats> list = OpenProviderFormats(frame.Folders().KalveroIni());
  // Borrows the list through a raw pointer, so the list is declared first and destroyed last.
  const CProviderPhotoFormats formats(list.get(), frame.Settings().Provider);
  OnOutputFormat(*view, frame.Services(), &frame.Settings(), formats, nullptr, [view] { view->RefreshOrFit(); },
                 &frame);
}

void RunScale(CToneFrame& frame, int) {
  if (CChildView* view = frame.ActiveView()) OnScale(*view, &frame);
}
}  // namespace

void RegisterGeometryCommands() {
  RegisterFrameCommand<CToneFrame>("perspective", &RunPerspective);
  RegisterFrameCommand<CToneFrame>("resize", &RunResize);
  RegisterFrameCommand<CToneFrame>("scale", &RunScale);
  RegisterFrameCommand<CToneFrame>("canvas", &RunCanvas);
  RegisterFrameCommand<CToneFrame>("outputformat", &RunOutputFormat);
  CModelessRegistry::Instance().RegisterMode(viewmode::kPerspective, &g_perspectiveMode);
  SetFreeRotateQuestion([](CChildViewWidget& view, double& angle) {
    CFreeRotate tool(view);
    if (!tool.Run()) return false;
    angle = tool.m_dAngle;
    return true;
  });
  SetSizeQuestion([](const CServices& services, CProgramSettings* program, QWidget* parent, int& width, int& height) {
    CGetResize size(services, parent, program);
    // Width and height go in as the source size and are overwritten after OK; a cancel leaves them
    // alone.
    size.SetSourceSize(width, height);
    if (size.exec() != QDialog::Accepted) return false;
    width = size.Values().width;
    height = size.Values().height;
    return true;
  });
}
