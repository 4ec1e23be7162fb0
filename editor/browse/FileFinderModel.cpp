/*
 * Finds file names containing a text, ignoring case, and remembers the match as the current item.
 * SetPaths and Follow fill paths_ and names_ index for index; the searches read only names_ and
 * move current_, where OnFindNext goes on.
 */
#include "editor/browse/FileFinderModel.h"

#include <algorithm>
#include <cctype>

namespace {
std::string Upper(std::string s) {
  // Without the cast a byte above 0x7F could reach toupper as a negative value, which is
  // undefined.
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

void CFileFinderModel::SetPaths(const std::vector<std::string>& paths) {
  paths_ = paths;
  names_.clear();
  for (const std::string& p : paths) {
    const size_t slash = p.rfind('/');
    names_.push_back(Upper(slash == std::string::npos ? p : p.substr(slash + 1)));
  }
  current_ = 0;
}

void CFileFinderModel::Follow(const std::vector<std::string>& paths) {
  if (paths == paths_) return;
  // Copied first, as SetPaths overwrites paths_ and resets current_.
  const std::string current = current_ < int(paths_.size()) ? paths_[size_t(current_)] : std::string();
  SetPaths(paths);
  const auto at = std::find(paths_.begin(), paths_.end(), current);
  current_ = at == paths_.end() ? 0 : int(at - paths_.begin());
}

int CFileFinderModel::SearchFrom(int start, const std::string& upper) {
  for (int i = start; i < int(names_.size()); ++i)
    if (names_[size_t(i)].find(upper) != std::string::npos) {
      current_ = i;
      return i;
    }
  return -1;
}

int CFileFinderModel::OnTextChanged(const std::string& text) {
  current_ = 0;
  return SearchFrom(0, Upper(text));
}

int CFileFinderModel::OnFindNext(const std::string& text) {
  int start = current_ + 1;
  if (start >= int(names_.size())) start = 0;
  const std::string upper = Upper(text);
  const int found = SearchFrom(start, upper);
  // The second pass covers the current item too, so a sole match is found again.
  return found >= 0 ? found : SearchFrom(0, upper);
}
