#include "editor/shell/PathFavorites.h"

#include <algorithm>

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
