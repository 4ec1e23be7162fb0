#pragma once
// What the folder-tree pane keeps: the current folder, the file list's sort
// settings and the recent folders (section "RecentDirs"), read from and
// written to the settings section "Computer". Paths compare exactly.
#include <string>
#include <vector>

#include "editor/shell/RecentDirs.h"

namespace plat {
class SettingsStore;
}

class CFolderHistory {
 public:
  std::string current;
  int sort = 1;
  int presort = 0;

  // "Sort", "PreSort" and the start folder: "StartupDir", else "Path".
  void ReadStart(const plat::SettingsStore& store);
  // "Path" (the folder given), "Sort" and "PreSort".
  void WriteEnd(plat::SettingsStore& store, const std::string& shownFolder) const;

  // Reloads the recent folders, puts the current folder first when it
  // exists, saves them and gives the box entries (favourites, a divider,
  // recent folders); selected is the entry that begins with the current
  // folder, or -1.
  std::vector<std::string> RefillChoices(plat::SettingsStore& store, const std::vector<std::string>& favorites,
                                         int& selected);
  // Removes a recent folder for good; false for a favourite or anything
  // not among the recent folders.
  bool RemoveRecent(plat::SettingsStore& store, const std::string& entry);
  const CRecentDirs& Recent() const { return recent_; }

 private:
  CRecentDirs recent_;
};

bool IsFolder(const std::string& path);

// Why a new folder name is refused, or empty when it is a plain name inside
// the folder (no "/", not "." or "..", not empty).
std::string CheckNewFolderName(const std::string& name);
// Creates folder/name; false when the name is refused or mkdir fails.
bool MakeNewFolder(const std::string& folder, const std::string& name, std::string& made);
// Removes an empty folder and gives its parent (the text before the last
// "/", "/" for a top-level folder); false when it isn't empty or can't go.
bool RemoveEmptyFolder(const std::string& folder, std::string& parent);
