/*
 * Carries the folder pane's state between the settings store and memory, and creates and removes
 * folders on disk. The recent folders are read from the store before every change and written back
 * at once, so the store's list is the one that counts.
 */
#include "editor/browse/FolderHistory.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/SettingsStore.h"

namespace {
constexpr char kSection[] = "Computer";
}

bool IsFolder(const std::string& path) {
  // stat follows links, so a link to a folder counts as a folder.
  struct stat st{};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void CFolderHistory::ReadStart(const plat::SettingsStore& store) {
  sort = store.GetInt(kSection, "Sort", 1);
  presort = store.GetInt(kSection, "PreSort", 0);
  // WriteEnd leaves "StartupDir" alone and saves only "Path", so a set start folder keeps winning
  // over the last one shown.
  current = store.GetString(kSection, "StartupDir", "");
  if (current.empty()) current = store.GetString(kSection, "Path", "");
}

void CFolderHistory::WriteEnd(plat::SettingsStore& store, const std::string& shownFolder) const {
  store.WriteString(kSection, "Path", shownFolder);
  store.WriteInt(kSection, "Sort", sort);
  store.WriteInt(kSection, "PreSort", presort);
}

std::vector<std::string> CFolderHistory::RefillChoices(plat::SettingsStore& store,
                                                       const std::vector<std::string>& favorites, int& selected) {
  recent_.Read(store);
  if (IsFolder(current)) recent_.Add(current);
  std::vector<std::string> entries = FolderChoices(favorites, recent_);
  recent_.Write(store);
  selected = -1;
  // The match is on a prefix, and an empty current would match the first entry.
  if (!current.empty())
    for (size_t i = 0; i < entries.size(); ++i)
      if (entries[i].compare(0, current.size(), current) == 0) {
        selected = int(i);
        break;
      }
  return entries;
}

bool CFolderHistory::RemoveRecent(plat::SettingsStore& store, const std::string& entry) {
  recent_.Read(store);
  const auto& items = recent_.Items();
  for (size_t i = 0; i < items.size(); ++i)
    if (!entry.empty() && items[i] == entry) {
      recent_.Remove(int(i));
      recent_.Write(store);
      // Leaves at once, so no index is used after the list has changed.
      return true;
    }
  return false;
}

std::string CheckNewFolderName(const std::string& name) {
  if (name.empty()) return "Enter a folder name.";
  if (name == "." || name == "..") return "\"" + name + "\" is not a folder name.";
  if (name.find('/') != std::string::npos) return "A folder name can't contain \"/\".";
  // A std::string can hold a NUL but mkdir stops at it, so the folder made would have a shorter
  // name.
  if (name.find('\0') != std::string::npos) return "Invalid folder name.";
  return {};
}

bool MakeNewFolder(const std::string& folder, const std::string& name, std::string& made) {
  if (!CheckNewFolderName(name).empty() || !IsFolder(folder)) return false;
  std::string path = folder;
  if (path.back() != '/') path += '/';
  path += name;
  // mkdir also fails when the name exists, so made is set only for a folder created here.
  if (::mkdir(path.c_str(), 0777) != 0) return false;
  made = path;
  return true;
}

bool RemoveEmptyFolder(const std::string& folder, std::string& parent) {
  std::string f = folder;
  while (f.size() > 1 && f.back() == '/') f.pop_back();
  // Trailing slashes are gone by now, so the last slash is the one before the name: "/a/b//" gives
  // the parent "/a", "/a" gives "/" and a bare "a" gives an empty parent.
  if (f.empty() || f == "/") return false;
  // rmdir refuses a folder that still has entries, so no files are lost.
  if (::rmdir(f.c_str()) != 0) return false;
  const size_t slash = f.rfind('/');
  parent = slash == std::string::npos ? std::string() : slash == 0 ? std::string("/") : f.substr(0, slash);
  return true;
}
