#pragma once
// The image view's Print commands and the way the file list hands files to
// the layout editor: handler "print" (File/Print and the view's context
// menu), opening the editor when none is open and printing it otherwise.
#include <string>
#include <vector>

#include "platform/GeomTypes.h"

class CMainFrame;

void RegisterPrinterOutputCommands();

// Opens the layout editor when none is open and adds the files (at a point
// of its page view when given); false when no editor could be had.
bool AddFilesToPrinterOutput(CMainFrame& frame, const std::vector<std::string>& paths,
                             const plat::Point* at = nullptr);
