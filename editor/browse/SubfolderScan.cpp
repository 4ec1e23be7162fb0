/*
 * Lists a folder's subfolders, carrying the answers for links and untyped entries from one Read to
 * the next.
 */
#include "editor/browse/SubfolderScan.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "editor/shell/NameOrder.h"

bool CSubfolderScan::Read(const std::string& folder) {
  // Reset even when the folder can't be opened, unlike the results.
  stats_ = 0;
  DIR* dir = ::opendir(folder.empty() ? "/" : folder.c_str());
  if (!dir) return false;
  const int fd = ::dirfd(dir);
  std::vector<std::string> folders;
  std::unordered_map<std::string, bool> looked;
  while (const dirent* e = ::readdir(dir)) {
    if (e->d_name[0] == '.') continue;
    if (e->d_type == DT_DIR) {
      folders.emplace_back(e->d_name);
      continue;
    }
    if (e->d_type != DT_LNK && e->d_type != DT_UNKNOWN) continue;
    std::string name(e->d_name);
    bool isFolder = false;
    if (const auto known = looked_.find(name); known != looked_.end()) {
      isFolder = known->second;
    } else {
      // Flag 0 follows links, so a link to a folder counts as one; a broken link is remembered as
      // no folder.
      struct stat st {};
      ++stats_;
      isFolder = ::fstatat(fd, e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
    }
    if (isFolder) folders.push_back(name);
    looked.emplace(std::move(name), isFolder);
  }
  ::closedir(dir);
  std::sort(folders.begin(), folders.end(), CNameOrder::Current());
  folders_ = std::move(folders);
  // Replaced, not merged, so names that are gone are forgotten and looked at again if they return.
  looked_ = std::move(looked);
  return true;
}
