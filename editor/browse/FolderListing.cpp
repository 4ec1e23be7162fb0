/*
 * Lists one folder's pictures and videos, and separately puts a list of paths in order. Listing
 * keeps the order readdir happens to give. Sorting works out all keys before it compares anything,
 * so names are converted and dates read per path, not per comparison.
 */
#include "editor/browse/FolderListing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <unordered_map>

#include "editor/shell/ExifTexts.h"
#include "editor/shell/FileHelpers.h"
#include "editor/shell/NameOrder.h"

std::vector<std::string> ListFolderFiles(const std::string& folder) {
  std::vector<std::string> out;
  if (folder.empty()) return out;
  // readdir gives the type of most entries: only links (and entries of file
  // systems that leave the type open) are stat'ed.
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return out;
  // The descriptor belongs to dir and is closed by closedir, so it must not be closed on its own.
  const int fd = ::dirfd(dir);
  std::string base = folder;
  if (base.back() != '/') base += '/';
  while (const dirent* e = ::readdir(dir)) {
    if (e->d_name[0] == '.') continue;
    bool file = e->d_type == DT_REG;
    if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
      struct stat st {};
      // With flags 0 the link is followed; a broken one fails here and is left out.
      file = ::fstatat(fd, e->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
    }
    if (!file) continue;
    std::string path = base + e->d_name;
    if (IsImageFile(path) || IsVideoFile(path)) out.push_back(std::move(path));
  }
  ::closedir(dir);
  return out;
}

namespace {

std::string Folded(const std::string& s) {
  std::string f(s);
  // Folds ASCII letters only, whatever the locale, and leaves the bytes of UTF-8 characters alone.
  for (char& c : f)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return f;
}

std::string FoldedExtension(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a folder: "/a.b/photo" has no extension, and its empty
  // key sorts first.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return Folded(path.substr(dot));
}

struct SortItem {
  std::string ext;
  std::string key;
  QString name;
  std::string path;
};

}  // namespace

void SortFolderFiles(std::vector<std::string>& paths, int mode, bool presort, const DateKeyFn& dateKey) {
  const bool byName = mode == kSortNameUp || mode == kSortNameDown;
  const bool byDate = mode == kSortDateUp || mode == kSortDateDown;
  if (!presort && !byName && !byDate) return;
  // The keys of this one enumeration, one date read per file.
  std::unordered_map<std::string, std::string> dates;
  std::vector<SortItem> items;
  items.reserve(paths.size());
  for (std::string& p : paths) {
    SortItem it;
    if (presort) it.ext = FoldedExtension(p);
    if (byName) {
      const size_t slash = p.rfind('/');
      it.name = QString::fromStdString(slash == std::string::npos ? p : p.substr(slash + 1));
    } else if (byDate) {
      auto found = dates.find(p);
      if (found == dates.end()) {
        std::string key;
        if (dateKey) {
          key = dateKey(p);
        } else {
          GetImageDateKey(p.c_str(), key);
        }
        found = dates.emplace(p, std::move(key)).first;
      }
      it.key = found->second;
    }
    // Moved last because the keys above are read from p; paths holds moved-from strings until the
    // final loop refills it.
    it.path = std::move(p);
    items.push_back(std::move(it));
  }
  const bool down = mode == kSortNameDown || mode == kSortDateDown;
  const CNameOrder& names = CNameOrder::Current();
  // Stable, so files with equal keys keep the order they came in.
  std::stable_sort(items.begin(), items.end(), [&](const SortItem& a, const SortItem& b) {
    if (presort) {
      // Extensions ascend even when the mode is descending.
      const int c = a.ext.compare(b.ext);
      if (c != 0) return c < 0;
    }
    // Descending swaps the operands instead of negating the result, since negation would put equal
    // items before each other and break the ordering the sort requires.
    if (byName) return down ? names.Compare(b.name, a.name) < 0 : names.Compare(a.name, b.name) < 0;
    // Date keys of fixed width order correctly as text. With presort alone both keys are empty, so
    // files of one extension stay as they were.
    return down ? b.key < a.key : a.key < b.key;
  });
  for (size_t i = 0; i < items.size(); ++i) paths[i] = std::move(items[i].path);
}
