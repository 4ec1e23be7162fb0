#pragma once
// The image view's Print commands and the way the file list hands files to
// the print windows: handler "print" (File/Print and the view's context
// menu), opening the layout editor when none is open and printing it
// otherwise; "printmultiple" (the serial print of the selected images) and
// "printindex" (the index print frame, filled with the selected images);
// "provideredit" (the print services' formats editor).
#include <functional>
#include <string>
#include <vector>

#include "platform/GeomTypes.h"

class CToolFrame;

void RegisterPrinterOutputCommands();

// The images selected in the file list (the file-list pane installs it).
using SelectedImagesSource = std::function<std::vector<std::string>(CToolFrame& frame)>;
void SetSelectedImagesSource(SelectedImagesSource source);

// Opens the index print when none is open and adds the files (".mpg" never).
bool AddFilesToIndexPrint(CToolFrame& frame, const std::vector<std::string>& paths);

// Opens the layout editor when none is open and adds the files (at a point
// of its page view when given); false when no editor could be had.
bool AddFilesToPrinterOutput(CToolFrame& frame, const std::vector<std::string>& paths,
                             const plat::Point* at = nullptr);
