#pragma once
// The overlay commands of the Effects menu: mask image, brightness gradient
// and copyright overlay, their workers and the handlers that run them.
#include "editor/tools_retouch/ui/GetMask.h"
#include "editor/tools_tone/ui/PreviewDialog.h"
#include "editor/view/ToolWorker.h"

class CImageDocument;

// Effects/Mask image: the dialog, then the blend over the whole image with
// one undo entry "Masking". 1 applied, 0 cancelled or failed.
int DoMaskImage(CImageDocument& document, const AdjustDialogEnv& dialog, const CGetMask::Context& context,
                const ToolWorkerEnv& worker, QWidget* parent);
// Effects/Brightness Gradient: the dialog applies its result at OK.
int DoBrightnessGradient(CImageDocument& document, const AdjustDialogEnv& dialog, const ToolWorkerEnv& worker,
                         QWidget* parent);
// Effects/Superimpose Copyright: the dialog, then the text over the whole
// image with one undo entry "Copyright overlay"; an empty text changes
// nothing.
int DoCopyright(CImageDocument& document, const AdjustDialogEnv& dialog, const ToolWorkerEnv& worker, QWidget* parent);

// Registers "maskimage", "brightnessgradient" and "copyright".
void RegisterOverlayCommands();
