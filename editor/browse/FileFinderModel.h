#pragma once
// The incremental file search: upper-cased file names of the list's items,
// a name matches when it contains the upper-cased text anywhere.
#include <string>
#include <vector>

class CFileFinderModel {
 public:
  // The paths of all items (videos too), in list order.
  void SetPaths(const std::vector<std::string>& paths);
  // The list's paths now: when the list was shown again with other items
  // (the folder changed on disk), the names follow it, and the current
  // index stays on its file (0 when that is gone).
  void Follow(const std::vector<std::string>& paths);
  const std::vector<std::string>& Names() const { return names_; }

  // Text changed: from item 0. The match's index, -1 when none (the
  // current index then stays).
  int OnTextChanged(const std::string& text);
  // "next matching": one further (0 past the end), wrapping to 0 when
  // nothing follows.
  int OnFindNext(const std::string& text);
  int Current() const { return current_; }

 private:
  int SearchFrom(int start, const std::string& upper);
  std::vector<std::string> paths_, names_;
  int current_ = 0;
};
