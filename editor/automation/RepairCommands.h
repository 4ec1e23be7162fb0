#pragma once
// The image view's optimiser, hot-pixel and stuck-pixel commands on the
// document: each keeps the old image for undo and takes over the result.
#include <string>

#include "editor/view/ImageDocument.h"

class CHotPixelRef;

// ApplyZt519 with strength, merged through the open mask editor's mask;
// undo text string 383 with the strength. False (nothing changed) on failure.
bool DoZt519(CImageDocument& doc, int strength);
// Undo step 438 and the correction in place; when no pixel changed, the
// entry and the modified flag are taken back (false). A missing or differently sized
// reference is refused before anything is recorded: false, why says so.
bool DoHotPixelCorrection(CImageDocument& doc, const CHotPixelRef& ref, std::string* why);
// Loads the ".spd" file and repairs the image with it; undo text 497.
// False (nothing changed) when the file does not load or the repair fails.
bool DoStuckPixelFile(CImageDocument& doc, const std::string& path);
