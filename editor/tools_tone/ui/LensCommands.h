#pragma once
// The lens tools' commands: pincushion and colour-border corrections, the
// colour-border measurement, the reference sheet, the reference points and
// the two calibration calculations.
#include <functional>
#include <string>
#include <vector>

#include "editor/tools_tone/ui/PreviewDialog.h"
#include "editor/view/ToolWorker.h"

class CChildView;
class CLensCalibration;

// Transform/Pincushion correction: the dialog, then the worker with its
// value, or the automatic correction it asked for. 1 applied.
int DoPinCushion(CChildView& view, const AdjustDialogEnv& dialog, const ToolWorkerEnv& worker,
                 CLensCalibration& calibration, CProgramSettings& settings, QWidget* parent);
// Effects/Reduce color border. visibleRegion: the view's visible part.
int DoCBorder(CChildView& view, const AdjustDialogEnv& dialog, const ToolWorkerEnv& worker,
              std::function<plat::Rect()> visibleRegion, QWidget* parent);
// The calculations over the selected files; a failure shows string 311.
int DoCalcLens(CLensCalibration& calibration, const CServices& services, const std::vector<std::string>& files);
int DoCalcColorBorder(CLensCalibration& calibration, const CServices& services, const std::vector<std::string>& files);

// Registers "pincushion", "cborder", "saum", "refsheet", "refpoints",
// "calclens" and "calccolor".
void RegisterLensCommands();
