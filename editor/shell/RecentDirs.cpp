/*
 * Keeps a short most-recent-first list between a settings section and memory, and builds the
 * chooser's entries from it. Read replaces the list, Add and Remove change only memory, and a
 * change lasts only once Write has been called.
 */
#include "editor/shell/RecentDirs.h"

#include <strings.h>

#include "platform/SettingsStore.h"

namespace {
bool SameFolder(const std::string& a, const std::string& b) {
  return a.size() == b.size() && strcasecmp(a.c_str(), b.c_str()) == 0;
}
}  // namespace

void CRecentDirs::Read(const plat::SettingsStore& store) {
  items_.clear();
  for (int i = 1; i <= kMaxEntries; ++i) {
    std::string folder = store.GetString(section_, std::to_string(i), "");
    // Skipped slots close up: with only 1 and 3 filled, they become items 0 and 1.
    if (!folder.empty() && folder.size() <= kMaxLength) items_.push_back(std::move(folder));
  }
}

void CRecentDirs::Write(plat::SettingsStore& store) const {
  // All 20 slots are written so that a shortened list leaves no old entries behind.
  for (int i = 0; i < kMaxEntries; ++i)
    store.WriteString(section_, std::to_string(i + 1), size_t(i) < items_.size() ? items_[size_t(i)] : "");
}

int CRecentDirs::Find(const std::string& folder) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (SameFolder(items_[i], folder)) return int(i);
  return -1;
}

bool CRecentDirs::Add(const std::string& folder) {
  if (folder.empty() || folder.size() > kMaxLength) return false;
  // Erasing first keeps a full list whole: 20 entries become 19, then 20 again, and none falls
  // off.
  if (const int old = Find(folder); old >= 0) items_.erase(items_.begin() + old);
  items_.insert(items_.begin(), folder);
  if (items_.size() > size_t(kMaxEntries)) items_.resize(size_t(kMaxEntries));
  return true;
}

bool CRecentDirs::Remove(int index) {
  if (index < 0 || size_t(index) >= items_.size()) return false;
  items_.erase(items_.begin() + index);
  return true;
}

std::vector<std::string> FolderChoices(const std::vector<std::string>& favorites, const CRecentDirs& recent) {
  std::vector<std::string> entries;
  for (const std::string& f : favorites)
    if (!f.empty()) entries.push_back(f);
  if (!entries.empty()) entries.emplace_back();
  for (const std::string& r : recent.Items()) entries.push_back(r);
  return entries;
}

int FindFolderChoice(const std::vector<std::string>& entries, const std::string& path) {
  if (path.empty()) return -1;
  // The size test also passes over the empty divider, as path is not empty here.
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].size() >= path.size() && strncasecmp(entries[i].c_str(), path.c_str(), path.size()) == 0)
      return int(i);
  return -1;
}
