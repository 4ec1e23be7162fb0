#pragma once
// What the full-screen windows need of the program. Unset members come from
// the main frame at the first show (none without a frame).
#include <functional>
#include <string>

struct CProgramSettings;
class CThumbCache;
namespace plat {
class Prompter;
class SettingsStore;
}

struct FullScreenEnv {
  CProgramSettings* settings = nullptr;
  plat::SettingsStore* store = nullptr;  // "FSPath" and the folder chooser
  plat::Prompter* prompter = nullptr;
  CThumbCache* cache = nullptr;          // the file-list pane's
  std::function<void(const std::string& path, bool quick)> showImageInfo;
  std::function<int(const std::string& path)> openImage;  // the view's open

  // The frame's values where this one has none.
  void FillFromFrame();
};
