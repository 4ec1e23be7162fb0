#pragma once
// The Path settings page without its widgets: the seven folder and program
// properties and the path favourites being edited, and their save.
#include <string>
#include <vector>

#include "editor/shell/AppFolders.h"
#include "editor/shell/PathFavorites.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/shell/SettingsProperty.h"
#include "platform/SettingsStore.h"

class COptionPathModel {
 public:
  COptionPathModel(CProgramSettings& settings, plat::SettingsStore& store, CPathFavorites& favorites,
                   const CAppFolders& folders);

  // Rows 1-7 from the settings and the favourites list from the program's.
  void Fill();
  std::vector<CSettingsProperty>& Rows() { return rows_; }
  CSettingsProperty* Find(int data) { return CSettingsProperty::Find(rows_, data); }
  std::vector<std::string>& Favorites() { return list_; }

  // Writes the properties and replaces the program's favourites with the
  // list, saved to "Kalvero.ini"; false when that file can't be written
  // (the program's list is updated anyway).
  bool Save();

 private:
  CProgramSettings& s_;
  plat::SettingsStore& store_;
  CPathFavorites& favorites_;
  const CAppFolders& folders_;
  std::vector<CSettingsProperty> rows_;
  std::vector<std::string> list_;
};
