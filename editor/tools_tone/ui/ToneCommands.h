#pragma once
// The tone tools' commands: their workers and the handlers that run them.
#include <QDialog>
#include <string>

#include "editor/tools_tone/ui/PreviewDialog.h"
#include "editor/view/ImageDocument.h"
#include "editor/view/ToolWorker.h"

// The worker of an adjustment dialog Dlg over the document's image: the
// dialog, then the declaration's engine through RunToolWorker. 1 applied,
// 0 cancelled or failed.
template <class Dlg, class V>
int DoAdjust(CImageDocument& document, const CToolDecl<V>& decl, const AdjustDialogEnv& dialog,
             const ToolWorkerEnv& worker, QWidget* parent) {
  AdjustDialogEnv env = dialog;
  env.image = &document.m_Image;
  const ToolWorkerRow<V> row{decl, [&](V& values) {
                               Dlg dlg(env, parent);
                               if (dlg.exec() != QDialog::Accepted) return 0;
                               values = dlg.Values();
                               return 1;
                             }};
  return RunToolWorker(document, row, worker);
}

// Image/Gamma-correction.
int DoGamma(CImageDocument& document, const AdjustDialogEnv& dialog, const ToolWorkerEnv& worker, QWidget* parent);

// Image/Color curves: the curves dialog (presets in presetFile), then the
// worker. 1 applied, 0 cancelled or failed.
int DoColorCurves(CImageDocument& document, const AdjustDialogEnv& dialog, const std::string& presetFile,
                  const ToolWorkerEnv& worker, QWidget* parent);

// One row of the command table: handler name and worker.
struct ToneCommand {
  const char* handler;
  int (*run)(CImageDocument&, const AdjustDialogEnv&, const ToolWorkerEnv&, QWidget*);
};
// Every tone tool's command, gamma first.
const std::vector<ToneCommand>& ToneCommandTable();

// Registers the handlers of the table with the main frame's command table.
void RegisterToneCommands();
