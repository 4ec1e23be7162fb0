/*
 * Puts the keep rule between a tool's values and the settings store, which is read or written only
 * when Keeps allows it.
 */
#include "editor/shell/ToolSettings.h"

#include "editor/shell/ProgramSettings.h"

int CToolSettings::ReadInt(const std::string& key, int def, KeepRule rule) const {
  return Keeps(rule) ? store_.GetInt(CProgramSettings::kSection, key, def) : def;
}

std::string CToolSettings::ReadString(const std::string& key, const std::string& def, KeepRule rule) const {
  return Keeps(rule) ? store_.GetString(CProgramSettings::kSection, key, def) : def;
}

// A rule that keeps nothing returns true at once, and a value stored earlier under the key stays
// as it was.
bool CToolSettings::WriteInt(const std::string& key, int value, KeepRule rule) {
  return !Keeps(rule) || store_.WriteInt(CProgramSettings::kSection, key, value);
}

bool CToolSettings::WriteString(const std::string& key, const std::string& value, KeepRule rule) {
  return !Keeps(rule) || store_.WriteString(CProgramSettings::kSection, key, value);
}
