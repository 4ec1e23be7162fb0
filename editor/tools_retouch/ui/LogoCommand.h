#pragma once
// Effects/Insert logo: the logo dialog, then the logo made again at full
// size and mixed into the whole image with one undo entry "Mix logo". The
// interaction mode stays as it was. 1 applied, 0 cancelled or failed.
#include <QWidget>

#include "editor/shell/ITextRaster.h"
#include "editor/tools_tone/ui/PreviewDialog.h"
#include "editor/view/ToolWorker.h"

class CImageDocument;
class CLogoModel;

// dialog: runs the logo dialog over the document's image and, on OK,
// returns true with the model it was left with handed to the caller's
// step; empty: CGetLogo.
using LogoDialog = std::function<bool(const std::function<void(CLogoModel&)>& take)>;

int DoLogo(CImageDocument& document, const LogoDialog& dialog, ITextRaster& raster, const ToolWorkerEnv& worker);
// The program's dialog for DoLogo.
LogoDialog ProgramLogoDialog(CImageDocument& document, const AdjustDialogEnv& env, ITextRaster& raster,
                             QWidget* parent);
// Registers the handler "logo" with the main frame's command table.
void RegisterLogoCommand();
