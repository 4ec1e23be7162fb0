#pragma once
// The items of popup menus that exist only at run time, as the frame fills
// them when a menu opens: undo and redo texts and histories, the
// print-service formats, the stuck-pixel files, the extensions and the
// after-crop size.
#include <string>
#include <vector>

struct PopupItem {
  int id = 0;  // 0: separator
  std::string text;  // as the menu item takes it ("&" marks the mnemonic)
};

struct PopupContext {
  std::vector<std::string> undo;  // descriptions, entry 0 first
  std::vector<std::string> redo;
  std::string undoTop, redoTop;  // the descriptions of the top steps
  int cropWidth = 720;
  int cropHeight = 576;
  std::vector<std::string> providerFormats;  // the selected provider's format names
  std::vector<std::string> stuckPixelFiles;  // ".spd" names without extension, sorted
  std::vector<std::string> extensions;
  int parentButton = 0;  // the toolbar button whose drop-down this is, or 0
};

// Applies the run-time texts and removals to a popup's items.
void FillPopupItems(std::vector<PopupItem>& items, const PopupContext& context);

// The names of the photo formats of provider `provider` in the provider
// file (none when the file or provider is missing).
std::vector<std::string> ProviderFormatNames(const std::string& iniPath, int provider);
// The ".spd" files of a folder: names without extension, sorted ignoring case.
std::vector<std::string> StuckPixelFileNames(const std::string& folder);
