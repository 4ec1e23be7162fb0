#pragma once
// What the file selector dialog shows and decides, without widgets: the
// caller's members, the extension filter, the recent folders of the
// caller's key with the favourites, and the rules of OK.
#include <string>
#include <vector>

#include "editor/shell/RecentDirs.h"

namespace plat {
class Prompter;
class SettingsStore;
}  // namespace plat

class CFileSelectorModel {
 public:
  std::string title;
  std::string recentKey;   // empty = no recent folders
  std::string defaultExt;  // empty = the filter's first extension
  bool multiple = false;
  bool mustExist = true;  // false = save mode
  bool folderChangeable = true;
  std::string path;  // folder field
  std::string name;  // file-name field
  std::vector<std::string> results;

  // ".vbs|.js" -> lower-case extensions in the caller's order, once each.
  void SetFilter(const std::string& list);
  const std::vector<std::string>& Extensions() const { return extensions_; }
  // The file name's extension (from its last dot, any case) is in the
  // filter; an empty filter takes every file.
  bool Accepts(const std::string& fileName) const;
  // Folder part into path, file-name part into name.
  void SetPath(const std::string& fullPath);
  // path joined with name.
  std::string Combined() const;

  // The filter's files of folder (plain files, no dot-files), sorted by
  // name; sets HasImages().
  std::vector<std::string> ListFolder(const std::string& folder);
  // The listed folder holds a ".jpg", ".jp2", ".bmp", ".tif" or ".png".
  bool HasImages() const { return hasImages_; }
  void NoteListed(const std::string& fileName);
  void ClearListed() { hasImages_ = false; }

  // Opening: default extension, recent folders (the current folder added
  // when it exists; an empty path takes the first one), then an empty path
  // becomes programFolder.
  void Open(plat::SettingsStore* store, const std::string& programFolder);
  // The combo's lines: favourites, a divider, the recent folders.
  std::vector<std::string> Choices(const std::vector<std::string>& favorites) const;
  // Re-reads the recent folders, adds the path when it is an existing
  // folder, writes them back.
  void RefreshRecent(plat::SettingsStore* store);
  // Removes an exactly equal recent folder for good; false for any other
  // line (favourites, the divider).
  bool RemoveRecent(const std::string& line, plat::SettingsStore* store);
  const CRecentDirs& Recent() const { return recent_; }

  enum class Ok { Stay, Navigate, Accept };
  // OK with the fields as typed. selected: full paths of the selected list
  // items in list order. Navigate: the path field named a folder (focus
  // there), the dialog shows it and stays open. Accept: results are set.
  Ok OnOK(const std::string& typedPath, const std::string& typedName, bool focusInPath,
          const std::vector<std::string>& selected, plat::Prompter* prompter, plat::SettingsStore* store);

 private:
  std::vector<std::string> extensions_;
  bool hasImages_ = false;
  CRecentDirs recent_;
};
