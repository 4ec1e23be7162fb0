/*
 * Keeps an ordered list of distinct folders and stores it in one section of an INI file. Load
 * passes what it reads through Add, so empty and repeated values are dropped and folders already
 * held stay in front.
 */
#include "editor/shell/PathFavorites.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "editor/shell/IniFile.h"

bool CPathFavorites::Add(const std::string& folder) {
  if (folder.empty() || std::find(items_.begin(), items_.end(), folder) != items_.end()) return false;
  items_.push_back(folder);
  return true;
}

bool CPathFavorites::Remove(int index) {
  if (index < 0 || index >= Count()) return false;
  items_.erase(items_.begin() + index);
  return true;
}

namespace {
const char kSection[] = "PathFavorites";
}

bool CPathFavorites::Load(const std::string& iniPath) {
  CIniFile ini;
  if (!ini.Read(iniPath.c_str())) return false;
  std::vector<uint32_t> found;
  if (ini.FindSections(kSection, found) > 0) {
    const int section = int(found[0]);
    for (int i = 0; i < ini.GetKeyCount(section); ++i) Add(ini.GetValueAt(section, i));
  }
  return true;
}

bool CPathFavorites::Save(const std::string& iniPath) const {
  CIniFile ini;
  ini.Read(iniPath.c_str());  // a missing file starts empty
  std::vector<uint32_t> found;
  // The section Load reads, whatever its case, so that what is saved is
  // what the next start finds.
  if (ini.FindSections(kSection, found) == 0) {
    if (!ini.AddSection(kSection)) return false;
    // The index relies on the new section being the last one.
    found.push_back(uint32_t(ini.GetSectionCount() - 1));
  }
  const int section = int(found[0]);
  while (ini.GetKeyCount(section) > 0) ini.RemoveKey(section, 0);
  // Every favourite gets the same key; Load reads the values by position, so that does no harm. A
  // failed AddKey returns before Write, so the file is not written.
  for (const std::string& folder : items_)
    if (!ini.AddKey(section, "PV", folder.c_str())) return false;
  return ini.Write(iniPath.c_str()) != 0;
}
