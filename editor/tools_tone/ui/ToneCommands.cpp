#include "editor/tools_tone/ui/ToneCommands.h"

#include "editor/shell/ui/CommandHandlers.h"
#include "editor/shell/ui/MainFrame.h"
#include "editor/shell/ui/QtWaitCursor.h"
#include "editor/shell/ui/StatusBarUpdate.h"
#include "editor/tools_tone/ui/GetColorCurves.h"
#include "editor/tools_tone/ui/GetGamma.h"
#include "editor/tools_tone/ui/Histogramm.h"
#include "editor/view/ChildView.h"

int DoGamma(CImageDocument& document, const AdjustDialogEnv& dialog, const ToolWorkerEnv& worker, QWidget* parent) {
  AdjustDialogEnv env = dialog;
  env.image = &document.m_Image;
  const ToolWorkerRow<GammaValues> row{kGamma, [&](GammaValues& values) {
                                         CGetGamma dlg(env, parent);
                                         if (dlg.exec() != QDialog::Accepted) return 0;
                                         values = dlg.Values();
                                         return 1;
                                       }};
  return RunToolWorker(document, row, worker);
}

// Colour curves.
int DoColorCurves(CImageDocument& document, const AdjustDialogEnv& dialog, const std::string& presetFile,
                  const ToolWorkerEnv& worker, QWidget* parent) {
  AdjustDialogEnv env = dialog;
  env.image = &document.m_Image;
  const ToolWorkerRow<CurveValues> row{kColorCurves, [&](CurveValues& values) {
                                         CGetColorCurves dlg(env, presetFile, parent);
                                         if (dlg.exec() != QDialog::Accepted) return 0;
                                         values = dlg.Values();
                                         return 1;
                                       }};
  return RunToolWorker(document, row, worker);
}

namespace {
// The dialog and worker services of a tone command on the frame's view.
struct ToneRun {
  explicit ToneRun(CMainFrame& frame) {
    static CQtWaitCursor wait;
    dialog.services = frame.Services();
    dialog.program = &frame.Settings();
    dialog.histogram = frame.Histogram();
    worker.wait = &wait;
    worker.refresh = [] { RefreshImageView(nullptr, true, false, true); };
  }
  AdjustDialogEnv dialog;
  ToolWorkerEnv worker;
};

void RunColorCurves(CMainFrame& frame, int) {
  CChildView* view = frame.ActiveView();
  if (!view) return;
  ToneRun run(frame);
  run.worker.refreshOrFit = [view] { view->RefreshOrFit(); };
  DoColorCurves(*view, run.dialog, frame.Folders().KalveroIni(), run.worker, &frame);
}

void RunGamma(CMainFrame& frame, int) {
  CChildView* view = frame.ActiveView();
  if (!view) return;
  static CQtWaitCursor wait;
  AdjustDialogEnv dialog;
  dialog.services = frame.Services();
  dialog.program = &frame.Settings();
  dialog.histogram = frame.Histogram();
  ToolWorkerEnv worker;
  worker.wait = &wait;
  worker.refresh = [] { RefreshImageView(nullptr, true, false, true); };
  worker.refreshOrFit = [view] { view->RefreshOrFit(); };
  DoGamma(*view, dialog, worker, &frame);
}
}  // namespace

void RegisterToneCommands() {
  RegisterCommandHandler("gamma", &RunGamma);
  // Colour curves.
  RegisterCommandHandler("colorcurves", &RunColorCurves);
}
