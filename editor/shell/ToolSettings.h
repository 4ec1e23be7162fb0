#pragma once
// How a tool dialog keeps its values in "Options": value keys only while
// "SaveSettings" is on (otherwise the dialog starts from its defaults and
// writes nothing), mode choices always.
#include <string>

#include "platform/SettingsStore.h"

enum class KeepRule { Always, WithSaveSettings, Never };

class CToolSettings {
 public:
  // saveSettings: the program-wide "SaveSettings" value.
  CToolSettings(plat::SettingsStore& store, int saveSettings) : store_(store), save_(saveSettings != 0) {}

  bool Keeps(KeepRule rule) const { return rule == KeepRule::Always || (rule == KeepRule::WithSaveSettings && save_); }
  int ReadInt(const std::string& key, int def, KeepRule rule) const;
  std::string ReadString(const std::string& key, const std::string& def, KeepRule rule) const;
  // False only when a kept value could not be written.
  bool WriteInt(const std::string& key, int value, KeepRule rule);
  bool WriteString(const std::string& key, const std::string& value, KeepRule rule);

 private:
  plat::SettingsStore& store_;
  bool save_;
};
