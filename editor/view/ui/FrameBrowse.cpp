/*
 * Passes the view's browsing requests on to the folder tree and the file list, which are fetched
 * from the frame anew on each call because either may be absent. Without the pane a command does
 * nothing and a query returns an empty result, except the current folder, which the frame itself
 * remembers.
 */
#include "editor/view/ui/FrameBrowse.h"

#include <algorithm>

#include "editor/browse/ui/ComputerList.h"
#include "editor/browse/ui/ComputerTree.h"
#include "editor/view/ui/ViewFrame.h"

std::string CFrameBrowse::CurrentFolder() {
  // The tree's path is written into the frame's own string first, so the last known folder can
  // still be returned when there is no tree.
  if (CComputerTree* tree = frame_.ComputerTree()) frame_.CurrentFolder() = tree->CurrentPath();
  return frame_.CurrentFolder();
}

void CFrameBrowse::RefreshFileList() {
  CComputerList* list = frame_.ComputerList();
  // Asked before the list is checked, so the frame's stored folder is brought up to date even when
  // there is no list to refill.
  const std::string folder = CurrentFolder();
  if (!list || folder.empty()) return;
  // The selection has to be saved before DisplayFolder refills the list and restored after it.
  list->SaveSelection();
  list->List()->DisplayFolder(folder.c_str());
  list->RestoreSelection();
}

void CFrameBrowse::SelectFolder(const std::string& folder) {
  if (CComputerTree* tree = frame_.ComputerTree()) tree->SelectPath(folder.c_str());
}

std::vector<std::string> CFrameBrowse::SelectedFiles() {
  std::vector<std::string> files;
  if (CComputerList* list = frame_.ComputerList()) list->GetSelectedFiles(files);
  return files;
}

std::vector<std::string> CFrameBrowse::ListFiles() {
  std::vector<std::string> files;
  CComputerList* list = frame_.ComputerList();
  if (!list) return files;
  for (int i = 0; i < list->List()->ItemCount(); ++i) {
    std::string path;
    // Rows that give no path are left out, so a position in the result need not be the row number:
    // if row 1 of three has none, entry 1 is row 2.
    if (list->List()->GetItemPath(path, i)) files.push_back(path);
  }
  return files;
}

void CFrameBrowse::SelectFile(const std::string& path) {
  CComputerList* list = frame_.ComputerList();
  if (!list || !list->List()->model()) return;
  CFileShellList* view = list->List();
  const int count = view->ItemCount();
  // Scrolls to the last row before the search. A path that is not in the list leaves the view
  // there, with the selection unchanged.
  if (count > 0) view->scrollTo(view->model()->index(count - 1, 0));
  for (int i = 0; i < count; ++i) {
    std::string item;
    if (!view->GetItemPath(item, i) || item != path) continue;
    const QModelIndex index = view->model()->index(i, 0);
    view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    view->scrollTo(index);
    return;
  }
}

void CFrameBrowse::DeleteSelected() {
  if (CComputerList* list = frame_.ComputerList()) list->DeleteSelected();
}

void CFrameBrowse::CopyMoveSelected(const std::string& folder, bool move) {
  if (CComputerList* list = frame_.ComputerList()) list->CopyMoveSelected(folder, move);
}

void CFrameBrowse::RotateSelected(double degrees) {
  if (CComputerList* list = frame_.ComputerList()) list->RotateSelected(degrees);
}

void CFrameBrowse::RestoreExifThumbnails() {
  if (CComputerList* list = frame_.ComputerList()) list->RestoreExifThumbnails();
}

void CFrameBrowse::FindFile() {
  if (CComputerList* list = frame_.ComputerList()) list->OpenFinder();
}

CThumbCache* CFrameBrowse::ThumbCache() {
  CComputerList* list = frame_.ComputerList();
  if (!list) return nullptr;
  list->Environment();  // the cache opens with the pane's environment
  return list->Cache();
}
