#pragma once
// The program-wide list of favourite folders, in the user's order. The
// folder pane, the file selector and the folder chooser offer it; the
// settings dialog edits it.
#include <string>
#include <vector>

class CPathFavorites {
 public:
  const std::vector<std::string>& Items() const { return items_; }
  int Count() const { return int(items_.size()); }
  // Appends a folder not yet listed (paths compare exactly); false when it
  // is empty or listed already.
  bool Add(const std::string& folder);
  bool Remove(int index);
  void Clear() { items_.clear(); }

  // Appends the values of the first "PathFavorites" section (any case) of
  // the INI file, in file order; false when the file can't be read.
  bool Load(const std::string& iniPath);
  // Rewrites that section (made when missing) with one "PV" pair per
  // favourite, keeping the rest of the file; false when it can't be written.
  bool Save(const std::string& iniPath) const;

 private:
  std::vector<std::string> items_;
};
