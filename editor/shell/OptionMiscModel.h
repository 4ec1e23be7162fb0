#pragma once
// The Miscellaneous settings page without its widgets: the properties made
// from the program-wide settings, the defaults button and the save.
#include <string>
#include <vector>

#include "editor/shell/ProgramSettings.h"
#include "editor/shell/SettingsProperty.h"
#include "platform/SettingsStore.h"

class COptionMiscModel {
 public:
  // providerNames: the print-service providers in list order.
  COptionMiscModel(CProgramSettings& settings, plat::SettingsStore& store,
                   std::vector<std::string> providerNames);

  // Rebuilds the rows from the current values, in the page's order.
  void Fill();
  std::vector<CSettingsProperty>& Rows() { return rows_; }
  CSettingsProperty* Find(int data) { return CSettingsProperty::Find(rows_, data); }

  // "Reset to default settings": the properties only, except "ScaleMode",
  // which becomes 0 at once.
  void ResetToDefaults();
  // Stores every property; see the .cpp for the ranges and the keys written
  // at once.
  void Save();

 private:
  CProgramSettings& s_;
  plat::SettingsStore& store_;
  std::vector<std::string> providers_;
  std::vector<CSettingsProperty> rows_;
};
