#pragma once
// Recently chosen folders: at most 20 entries of up to 260 characters,
// newest first, kept in a settings section ("RecentDirs" for the folder
// chooser, the caller's own key for the file selector) as "1", "2", ...
// Folders compare without regard to case.
#include <string>
#include <utility>
#include <vector>

namespace plat {
class SettingsStore;
}

class CRecentDirs {
 public:
  explicit CRecentDirs(std::string section = "RecentDirs") : section_(std::move(section)) {}

  static constexpr int kMaxEntries = 20;
  static constexpr size_t kMaxLength = 260;

  void Read(const plat::SettingsStore& store);
  // Writes every slot, an empty one as "".
  void Write(plat::SettingsStore& store) const;

  const std::vector<std::string>& Items() const { return items_; }
  // Puts the folder at the top (an equal entry moves there); the oldest
  // falls off past 20. Too long or empty folders are refused.
  bool Add(const std::string& folder);
  // The index of an equal entry, or -1.
  int Find(const std::string& folder) const;
  bool Remove(int index);

 private:
  std::string section_;
  std::vector<std::string> items_;
};

// The folder chooser's combo-box entries: the non-empty favourites in order,
// an empty divider line when there is at least one, then the non-empty
// recent folders.
std::vector<std::string> FolderChoices(const std::vector<std::string>& favorites, const CRecentDirs& recent);
// The first entry that begins with path (case-insensitive), or -1 (also for
// an empty path).
int FindFolderChoice(const std::vector<std::string>& entries, const std::string& path);
