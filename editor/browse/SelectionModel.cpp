/*
 * Carries a file list's selection, focus and scroll position across a refill, and holds a plain
 * model of such a list. SaveSelection notes file names instead of indexes, because indexes change
 * when files come, go or are sorted anew. RestoreSelection looks the names up in the refilled list
 * and passes over those that are gone.
 */
#include "editor/browse/SelectionModel.h"

#include <strings.h>

#include <unordered_map>

#include "editor/browse/FolderListing.h"

std::string DisplayName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

SavedSelection SaveSelection(const IFileListView& list) {
  SavedSelection saved;
  const int top = list.Top();
  const int focus = list.Focus();
  for (int i = 0; i < list.Count(); ++i) {
    // With no top or focus item, no index matches and the saved name stays empty.
    if (i == top) saved.top = DisplayName(list.Path(i));
    if (list.IsSelected(i)) saved.selected.push_back(DisplayName(list.Path(i)));
    if (i == focus) saved.focus = DisplayName(list.Path(i));
  }
  return saved;
}

int FindItemByName(const IFileListView& list, const std::string& name) {
  for (int i = 0; i < list.Count(); ++i)
    if (strcasecmp(DisplayName(list.Path(i)).c_str(), name.c_str()) == 0) return i;
  return -1;
}

namespace {
std::string Folded(std::string s) {
  // Folds only A to Z and leaves other bytes, such as those of UTF-8 letters, as they are.
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}
}  // namespace

void RestoreSelection(IFileListView& list, const SavedSelection& saved) {
  // The old state is cleared first, so only saved names end up selected.
  for (int i = 0; i < list.Count(); ++i)
    if (list.IsSelected(i)) list.SetSelected(i, false);
  list.SetFocus(-1);
  // The first item of each name, without regard to case (as
  // FindItemByName), looked up once for all the names saved.
  std::unordered_map<std::string, int> items;
  if (!saved.selected.empty() || !saved.top.empty() || !saved.focus.empty())
    for (int i = 0; i < list.Count(); ++i) items.emplace(Folded(DisplayName(list.Path(i))), i);
  const auto find = [&items](const std::string& name) {
    const auto it = items.find(Folded(name));
    return it == items.end() ? -1 : it->second;
  };
  for (const std::string& name : saved.selected)
    if (const int i = find(name); i >= 0) list.SetSelected(i, true);
  if (!saved.top.empty())
    if (const int i = find(saved.top); i >= 0) list.ScrollToTop(i);
  if (!saved.focus.empty())
    if (const int i = find(saved.focus); i >= 0) list.SetFocus(i);
}

std::vector<int> SelectedItems(const IFileListView& list) {
  std::vector<int> out;
  for (int i = 0; i < list.Count(); ++i)
    if (list.IsSelected(i)) out.push_back(i);
  return out;
}

void CSelectionModel::SetItems(std::vector<std::string> paths) {
  paths_ = std::move(paths);
  // Selection is held by index and means nothing for new paths, so it starts afresh at the same
  // length as paths_.
  selected_.assign(paths_.size(), false);
  focus_ = -1;
  // An empty list has no top item, hence -1.
  top_ = paths_.empty() ? -1 : 0;
}

std::string CSelectionModel::Path(int item) const {
  // Out of range gives an empty path, so -1 for "no item" may be passed in.
  return item >= 0 && item < Count() ? paths_[size_t(item)] : std::string();
}

bool CSelectionModel::IsSelected(int item) const { return item >= 0 && item < Count() && selected_[size_t(item)]; }

void CSelectionModel::SetSelected(int item, bool selected) {
  if (item >= 0 && item < Count()) selected_[size_t(item)] = selected;
}

void CSelectionModel::Display(const std::string& folder) {
  std::vector<std::string> paths = ListFolderFiles(folder);
  // Sorted before SetItems, since from then on the indexes are fixed to this order.
  SortFolderFiles(paths, sort, presort);
  SetItems(std::move(paths));
}
