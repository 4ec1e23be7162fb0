/*
 * Connects the tone tools' handler names to the code that runs them. RegisterToneCommands gives
 * every table row a handler; when one fires, RunTone gathers the dialog and worker settings from
 * the frame and its active view and calls the row's function. That function supplies a dialog as
 * the source of the values and leaves the rest to RunToolWorker. Without an active view these
 * commands do nothing.
 */
#include "editor/tools_tone/ui/ToneCommands.h"

#include "editor/shell/ui/CommandHandlers.h"
#include "editor/tools_tone/ui/ToneFrame.h"
#include "editor/shell/ui/QtWaitCursor.h"
#include "editor/view/ui/StatusBarUpdate.h"
#include "editor/tools_tone/ui/GetVignette.h"
#include "editor/tools_tone/ui/GetColorCurves.h"
#include "editor/tools_tone/ui/GetContrast.h"
#include "editor/tools_tone/ui/GetDeNoise.h"
#include "editor/tools_tone/ui/GetGamma.h"
#include "editor/tools_tone/ui/GetHueRotation.h"
#include "editor/tools_tone/ui/GetRGB.h"
#include "editor/tools_tone/ui/GetSatuSpec.h"
#include "editor/tools_tone/ui/GetSaturation.h"
#include "editor/tools_tone/ui/GetSharp.h"
#include "editor/tools_tone/ui/GetSmartSharp.h"
#include "editor/tools_tone/ui/GrayScale.h"
#include "editor/tools_tone/ui/Histogramm.h"
#include "editor/tools_tone/ui/LensCommands.h"
#include "editor/view/ChildView.h"

int DoGamma(CImageDocument& document, const AdjustDialogEnv& dialog, const ToolWorkerEnv& worker, QWidget* parent) {
  return DoAdjust<CGetGamma>(document, kGamma, dialog, worker, parent);
}

int DoColorCurves(CImageDocument& document, const AdjustDialogEnv& dialog, const std::string& presetFile,
                  const ToolWorkerEnv& worker, QWidget* parent) {
  // A copy, because the caller's settings are const and the image must be this document's.
  AdjustDialogEnv env = dialog;
  env.image = &document.m_Image;
  // This dialog also takes the preset path, so DoAdjust doesn't fit. A cancel returns 0 and leaves
  // values untouched. The lambda refers to locals, so row must not be used after this function
  // returns.
  const ToolWorkerRow<CurveValues> row{kColorCurves, [&](CurveValues& values) {
                                         CGetColorCurves dlg(env, presetFile, parent);
                                         if (dlg.exec() != QDialog::Accepted) return 0;
                                         values = dlg.Values();
                                         return 1;
                                       }};
  return RunToolWorker(document, row, worker);
}

namespace {
// The curves' presets live in "Kalvero.ini" of the data folder.
int RunColorCurves(CImageDocument& document, const AdjustDialogEnv& dialog, const ToolWorkerEnv& worker,
                   QWidget* parent) {
  // Without a tone frame the preset path is empty.
  const CToneFrame* frame = GetToneFrame();
  return DoColorCurves(document, dialog, frame ? frame->Folders().KalveroIni() : std::string(), worker, parent);
}

// Dialog and declaration are template arguments, so each pair becomes a plain function whose
// address fits ToneCommand::run; a capturing lambda would not convert to that pointer.
template <class Dlg, auto& Decl>
int Run(CImageDocument& document, const AdjustDialogEnv& dialog, const ToolWorkerEnv& worker, QWidget* parent) {
  return DoAdjust<Dlg>(document, Decl, dialog, worker, parent);
}
}  // namespace

const std::vector<ToneCommand>& ToneCommandTable() {
  // Built at the first call and kept, so the returned reference stays valid.
  static const std::vector<ToneCommand> table = {
      {"gamma", &DoGamma},
      // Adjustment catalogue
      {"contrast", &Run<CGetContrast, kContrast>},
      {"saturation", &Run<CGetSaturation, kSaturation>},
      {"satuspec", &Run<CGetSatuSpec, kSatuSpec>},
      {"blackwhite", &Run<CGrayScale, kGrayScale>},
      {"coloradjust", &Run<CGetRGB, kColorAdjust>},
      {"colorshift", &Run<CGetHueRotation, kHueRotation>},
      {"sharpen", &Run<CGetSharp, kSharp>},
      {"smartsharp", &Run<CGetSmartSharp, kSmartSharp>},
      {"denoise", &Run<CGetDeNoise, kDeNoise>},
      {"vignette", &Run<CGetVignette, kVignette>},
      // Colour curves
      {"colorcurves", &RunColorCurves},
  };
  return table;
}

namespace {
void RunTone(CToneFrame& frame, int (*run)(CImageDocument&, const AdjustDialogEnv&, const ToolWorkerEnv&, QWidget*)) {
  CChildView* view = frame.ActiveView();
  if (!view) return;
  // Static, so one wait cursor serves all runs and outlives each worker's pointer to it.
  static CQtWaitCursor wait;
  AdjustDialogEnv dialog;
  dialog.services = frame.Services();
  dialog.program = &frame.Settings();
  dialog.histogram = frame.Histogram();
  ToolWorkerEnv worker;
  worker.wait = &wait;
  worker.refresh = [] { RefreshImageView(nullptr, true, false, true); };
  worker.refreshOrFit = [view] { view->RefreshOrFit(); };
  // The view is passed as its document part and the frame as the dialog's parent; the result is
  // not used.
  run(*view, dialog, worker, &frame);
}

}  // namespace

void RegisterToneCommands() {
  // The handler copies the function pointer, not the row, and ignores its int argument.
  for (const ToneCommand& c : ToneCommandTable())
    RegisterFrameCommand<CToneFrame>(c.handler, [run = c.run](CToneFrame& frame, int) { RunTone(frame, run); });
  // Lens tools
  RegisterLensCommands();
}
