#pragma once
// The desktop wallpaper: "WallPaper.bmp" in the data folder, set through
// the desktop's own setting (GNOME's picture-uri, run by gsettings as an
// argument vector) where the desktop has one.
#include <string>

#include "editor/shell/AppFolders.h"
#include "editor/shell/ILauncher.h"
#include "editor/shell/ProgramSettings.h"
#include "imagelib/core/Dib.h"

// image fitted to the desktop's size (aspect kept) written as an
// uncompressed BMP and set as the wallpaper; null clears the setting and
// removes the file (always TRUE). FALSE when scaling or saving fails or no
// desktop here takes the setting (the running desktop, XDG_CURRENT_DESKTOP,
// is none of GNOME's family, or gsettings is missing), with what failed in
// why (may be null), worded to follow "...wallpaper: ".
int SetWallpaper(CDib* image, const CAppFolders& folders, const CProgramSettings& settings, ILauncher* launcher,
                 std::string* why = nullptr);

// The message of a failed SetWallpaper, naming what failed.
std::string WallpaperFailureText(const std::string& why);
