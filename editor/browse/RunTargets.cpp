/*
 * Keeps the names one run has used, so that a later file of the run gets a free name. NameFor only
 * proposes a name; the caller must report the result through Wrote, Kept or Moved before asking
 * for the next. Whole compares a written file with the size and time noted by Wrote.
 */
#include "editor/browse/RunTargets.h"

#include <sys/stat.h>

#include <QString>

namespace {

std::string Join(const std::string& folder, const std::string& name) {
  return !folder.empty() && folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  // "/x.jpg" gives "/", and a bare "x.jpg" gives an empty folder.
  return slash == std::string::npos ? std::string() : slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Without a slash, npos + 1 wraps to 0 and the whole path is the name.
std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// Something stands at path, a dangling link too.
bool Taken(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

std::string CRunTargets::Key(const std::string& folder, const std::string& name) {
  std::string f = folder.empty() ? std::string("/") : folder;  // "" + "/x.jpg": the root
  while (f.size() > 1 && f.back() == '/') f.pop_back();
  // No path can contain a zero byte, so folder and name can't run together. Only the name is case
  // folded.
  return f + '\0' + QString::fromStdString(name).toCaseFolded().toStdString();
}

std::string CRunTargets::NameFor(const std::string& folder, const std::string& name) const {
  // A file that only the folder holds does not change the name here; the caller sees the clash and
  // asks.
  if (!files_.count(Key(folder, name))) return name;
  // A leading dot starts no extension.
  const size_t dot = name.rfind('.');
  const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  const std::string ext = dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
  // With DUP.JPG used and DUP_1.JPG on the disk, the result is DUP_2.JPG.
  for (unsigned n = 1;; ++n) {
    const std::string candidate = stem + "_" + std::to_string(n) + ext;
    if (!files_.count(Key(folder, candidate)) && !Taken(Join(folder, candidate))) return candidate;
  }
}

std::string CRunTargets::PathFor(const std::string& folder, const std::string& name) const {
  return Join(folder, NameFor(folder, name));
}

void CRunTargets::Wrote(const std::string& path) {
  File file;
  file.path = path;
  struct stat st {};
  // If stat fails, size stays -1 and Whole will refuse the file.
  if (::stat(path.c_str(), &st) == 0) {
    file.size = int64_t(st.st_size);
    file.mtime = int64_t(st.st_mtim.tv_sec);
  }
  files_[Key(FolderOf(path), NameOf(path))] = file;
}

void CRunTargets::Kept(const std::string& path) {
  File file;
  file.path = path;
  files_[Key(FolderOf(path), NameOf(path))] = file;
}

void CRunTargets::Moved(const std::string& from, const std::string& to) {
  // Erased first: when only the case changes, both paths have one key, and erasing later would
  // lose the new entry.
  files_.erase(Key(FolderOf(from), NameOf(from)));
  Wrote(to);
}

bool CRunTargets::Whole(const std::string& path) const {
  const auto it = files_.find(Key(FolderOf(path), NameOf(path)));
  // The key ignores case, so the exact path is compared as well.
  if (it == files_.end() || it->second.path != path || it->second.size < 0) return false;
  struct stat st {};
  // Not by inode: a FAT card's file gets another one once the kernel let it go.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && int64_t(st.st_size) == it->second.size &&
         int64_t(st.st_mtim.tv_sec) == it->second.mtime;
}
