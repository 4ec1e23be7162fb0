#pragma once
// What the settings dialog and its pages work on, filled by the command
// that opens it.
#include <functional>
#include <string>
#include <vector>

#include "editor/shell/AppFolders.h"
#include "editor/shell/PathFavorites.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/shell/Services.h"

struct COptionsContext {
  CServices services;  // settings must be set
  CProgramSettings* settings = nullptr;
  CPathFavorites* favorites = nullptr;
  const CAppFolders* folders = nullptr;
  std::vector<std::string> providerNames;
  std::string currentFolder;
  // "Cleanup thumbnail database"; unset: the button does nothing.
  std::function<void()> compactThumbnails;
  // After the pages were saved on OK: thumbnail tile, file list and tree.
  std::function<void()> afterSave;
  // Registers an extension for the program; unset: RegisterFileType.
  std::function<bool(const char* extension)> registerFileType;
};
