#pragma once
// The subfolders of one folder as the folder tree shows them, read again
// with no more work than the change needs: one pass of readdir gives the
// names with their types, and only an entry that is new and whose type
// readdir leaves open (a link, or a file system that gives no type) is
// looked at with stat; the entries already known keep what they were.
// Hidden (dot) entries are left out.
#include <string>
#include <unordered_map>
#include <vector>

class CSubfolderScan {
 public:
  // Reads folder; false when it can't be opened (the last result stays).
  bool Read(const std::string& folder);
  // The subfolder names of the last Read, in NameLess order (NameOrder.h).
  const std::vector<std::string>& Folders() const { return folders_; }
  // The stat calls the last Read made.
  int LastStats() const { return stats_; }

 private:
  // Entries whose type readdir left open: is it a folder.
  std::unordered_map<std::string, bool> looked_;
  std::vector<std::string> folders_;
  int stats_ = 0;
};
