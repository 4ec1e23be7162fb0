/*
 * Runs the logo dialog and mixes its result into the document through RunToolSteps. The dialog
 * step leaves an overlay and the mix values in locals of DoLogo, and the run step uses them to
 * change the image. ProgramLogoDialog wraps the real dialog as a callback, so DoLogo depends on no
 * dialog class for its input, and RunLogo builds the environment from the frame.
 */
#include "editor/tools_retouch/ui/LogoCommand.h"

#include "editor/shell/ui/CommandHandlers.h"
#include "editor/tools_retouch/ui/ToolFrame.h"
#include "editor/shell/ui/QtTextRaster.h"
#include "editor/shell/ui/QtWaitCursor.h"
#include "editor/view/ui/StatusBarUpdate.h"
#include "editor/tools_retouch/LogoModel.h"
#include "editor/view/ChildView.h"
#include "editor/tools_retouch/ui/GetLogo.h"
#include "editor/view/ImageDocument.h"

int DoLogo(CImageDocument& document, const LogoDialog& dialog, ITextRaster& raster, const ToolWorkerEnv& worker) {
  const int mode = document.m_nMode;
  // Declared outside the steps because values is made from the overlay's raw pointer: the overlay
  // has to last until RunToolSteps returns.
  std::unique_ptr<CDib> overlay;
  LogoValues values;
  const int result = RunToolSteps(
      document, kLogo,
      [&] {
        // The model is read inside the callback, while its dialog still exists. Without an overlay
        // the step reports false, as on cancel.
        return dialog && dialog([&](CLogoModel& model) {
                 overlay = model.MakeOverlay(raster, CGetLogo::DateText());
                 values = model.MixValues(overlay.get());
               }) && overlay;
      },
      [&](CDib24Work& ops, CDib& image) { return kLogo.Run(ops, image, values); }, worker);
  document.m_nMode = mode;
  return result;
}

LogoDialog ProgramLogoDialog(CImageDocument& document, const AdjustDialogEnv& env, ITextRaster& raster,
                             QWidget* parent) {
  // document and raster are held by reference and must outlive the callback.
  return [&document, env, &raster, parent](const std::function<void(CLogoModel&)>& take) {
    AdjustDialogEnv e = env;
    e.image = &document.m_Image;
    CGetLogo dlg(e, raster, document.m_szPath, parent);
    if (dlg.exec() != QDialog::Accepted) return false;
    take(dlg.Model());
    return true;
  };
}

namespace {
void RunLogo(CToolFrame& frame, int) {
  CChildView* view = frame.ActiveView();
  if (!view) return;
  static CQtWaitCursor wait;
  static CQtTextRaster raster;
  AdjustDialogEnv dialog;
  dialog.services = frame.Services();
  dialog.program = &frame.Settings();
  ToolWorkerEnv worker;
  worker.wait = &wait;
  worker.refresh = [] { RefreshImageView(nullptr, true, false, true); };
  worker.refreshOrFit = [view] { view->RefreshOrFit(); };
  DoLogo(*view, ProgramLogoDialog(*view, dialog, raster, &frame), raster, worker);
}
}  // namespace

void RegisterLogoCommand() { RegisterFrameCommand<CToolFrame>("logo", &RunLogo); }
