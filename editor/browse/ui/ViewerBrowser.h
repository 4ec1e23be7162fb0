#pragma once
// Kvshow's thumbnail picker: the browser's viewer variant over a cache of
// its own opened on Kalvero's thumbnail files (the base path from Kalvero's
// "ThumbNails", else Kalvero's data folder; read, never written), with its
// own broadcast registry. The cache's index is written when it closes.
#include <string>
#include <vector>

class QWidget;
namespace plat {
class SettingsStore;
}

// True with index set to the chosen image; false when cancelled or the
// cache can't be opened. kalveroSettings: Kalvero's settings tree;
// dataThumbFolder: Kalvero's data folder's thumbnail folder.
bool RunViewerBrowser(QWidget* parent, const std::vector<std::string>& list, int& index,
                      const plat::SettingsStore& kalveroSettings, const std::string& dataThumbFolder);
