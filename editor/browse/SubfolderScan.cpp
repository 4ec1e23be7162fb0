#include "editor/browse/SubfolderScan.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

int FoldedCompare(const std::string& a, const std::string& b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const unsigned char ca = static_cast<unsigned char>(a[i]);
    const unsigned char cb = static_cast<unsigned char>(b[j]);
    if (std::isdigit(ca) && std::isdigit(cb)) {
      // Compare the two numbers by value: skip leading zeros, then the
      // longer run is the bigger one, else the first digit that differs.
      size_t ea = i, eb = j;
      while (ea < a.size() && a[ea] == '0') ++ea;
      while (eb < b.size() && b[eb] == '0') ++eb;
      size_t na = ea, nb = eb;
      while (na < a.size() && std::isdigit(static_cast<unsigned char>(a[na]))) ++na;
      while (nb < b.size() && std::isdigit(static_cast<unsigned char>(b[nb]))) ++nb;
      if (na - ea != nb - eb) return na - ea < nb - eb ? -1 : 1;
      const int digits = a.compare(ea, na - ea, b, eb, nb - eb);
      if (digits != 0) return digits;
      i = na;
      j = nb;
      continue;
    }
    const int fa = std::tolower(ca), fb = std::tolower(cb);
    if (fa != fb) return fa < fb ? -1 : 1;
    ++i;
    ++j;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

}  // namespace

bool FolderNameLess(const std::string& a, const std::string& b) {
  const int c = FoldedCompare(a, b);
  return c != 0 ? c < 0 : a < b;
}

bool CSubfolderScan::Read(const std::string& folder) {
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
      struct stat st {};
      ++stats_;
      isFolder = ::fstatat(fd, e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
    }
    if (isFolder) folders.push_back(name);
    looked.emplace(std::move(name), isFolder);
  }
  ::closedir(dir);
  std::sort(folders.begin(), folders.end(), FolderNameLess);
  folders_ = std::move(folders);
  looked_ = std::move(looked);
  return true;
}
