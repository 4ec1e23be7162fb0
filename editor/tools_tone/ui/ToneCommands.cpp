#include "editor/tools_tone/ui/ToneCommands.h"

#include "editor/shell/ui/CommandHandlers.h"
#include "editor/shell/ui/MainFrame.h"
#include "editor/shell/ui/QtWaitCursor.h"
#include "editor/shell/ui/StatusBarUpdate.h"
#include "editor/tools_tone/ui/GetGamma.h"
#include "editor/tools_tone/ui/LensCommands.h"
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

namespace {
void RunGamma(CMainFrame& frame, int) {
  CChildView* view = frame.ActiveView();
  if (!view) return;
  static CQtWaitCursor wait;
  AdjustDialogEnv dialog;
  dialog.services = frame.Services();
  dialog.program = &frame.Settings();
  ToolWorkerEnv worker;
  worker.wait = &wait;
  worker.refresh = [] { RefreshImageView(nullptr, true, false, true); };
  worker.refreshOrFit = [view] { view->RefreshOrFit(); };
  DoGamma(*view, dialog, worker, &frame);
}
}  // namespace

void RegisterToneCommands() {
  RegisterCommandHandler("gamma", &RunGamma);
  // Lens tools
  RegisterLensCommands();
}
