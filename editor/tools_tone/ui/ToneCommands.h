#pragma once
// The tone tools' commands: their workers and the handlers that run them.
#include <string>

#include "editor/tools_tone/ui/AdjustDialog.h"
#include "editor/view/ToolWorker.h"

class CImageDocument;

// Image/Gamma-correction: the gamma dialog over the document's image, then
// the worker. 1 applied, 0 cancelled or failed.
int DoGamma(CImageDocument& document, const AdjustDialogEnv& dialog, const ToolWorkerEnv& worker, QWidget* parent);

// Image/Color curves: the curves dialog (presets in presetFile), then the
// worker. 1 applied, 0 cancelled or failed.
int DoColorCurves(CImageDocument& document, const AdjustDialogEnv& dialog, const std::string& presetFile,
                  const ToolWorkerEnv& worker, QWidget* parent);

// Registers the handlers ("gamma", "colorcurves") with the main frame's command table.
void RegisterToneCommands();
