#include "editor/view/ui/FrameBrowse.h"

#include <QItemSelectionModel>
#include <algorithm>
#include <filesystem>

#include "editor/browse/ui/ComputerList.h"
#include "editor/browse/ui/ComputerTree.h"
#include "editor/shell/FileHelpers.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/ui/MainFrame.h"
#include "platform/Prompter.h"

std::string CFrameBrowse::CurrentFolder() {
  if (CComputerTree* tree = frame_.ComputerTree()) frame_.CurrentFolder() = tree->CurrentPath();
  return frame_.CurrentFolder();
}

void CFrameBrowse::RefreshFileList() {
  CComputerList* list = frame_.ComputerList();
  const std::string folder = CurrentFolder();
  if (!list || folder.empty()) return;
  list->SaveSelection();
  list->List()->DisplayFolder(folder.c_str());
  list->RestoreSelection();
}

void CFrameBrowse::SelectFolder(const std::string& folder) {
  if (CComputerTree* tree = frame_.ComputerTree()) tree->SelectPath(folder.c_str());
}

std::vector<std::string> CFrameBrowse::SelectedFiles() {
  std::vector<std::string> files;
  CComputerList* list = frame_.ComputerList();
  if (!list || !list->List()->selectionModel()) return files;
  QModelIndexList rows = list->List()->selectionModel()->selectedIndexes();
  std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  for (const QModelIndex& index : rows) {
    std::string path;
    if (list->List()->GetItemPath(path, index.row())) files.push_back(path);
  }
  return files;
}

std::vector<std::string> CFrameBrowse::ListFiles() {
  std::vector<std::string> files;
  CComputerList* list = frame_.ComputerList();
  if (!list) return files;
  for (int i = 0; i < list->List()->ItemCount(); ++i) {
    std::string path;
    if (list->List()->GetItemPath(path, i)) files.push_back(path);
  }
  return files;
}

void CFrameBrowse::SelectFile(const std::string& path) {
  CComputerList* list = frame_.ComputerList();
  if (!list || !list->List()->model()) return;
  CFileShellList* view = list->List();
  const int count = view->ItemCount();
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
  const std::vector<std::string> files = SelectedFiles();
  if (files.empty()) return;
  if (plat::MessageBox(frame_.Services().prompter, KalveroStrings().Get(503), "Kalvero",
                       plat::MB_YESNO | plat::MB_ICONQUESTION) != plat::IDYES)
    return;
  for (const std::string& f : files) DeleteFileOrRecycle(f, frame_.Settings());
  RefreshFileList();
}

void CFrameBrowse::CopyMoveSelected(const std::string& folder, bool move) {
  namespace fs = std::filesystem;
  for (const std::string& f : SelectedFiles()) {
    const std::string target = folder + "/" + fs::path(f).filename().string();
    if (target == f) continue;
    const int answer = ConfirmOverwrite(target, frame_.Services().prompter);
    if (answer == plat::IDCANCEL) break;
    if (answer != plat::IDYES) continue;
    std::error_code ec;
    fs::copy_file(f, target, fs::copy_options::overwrite_existing, ec);
    if (!ec && move) fs::remove(f, ec);
  }
  RefreshFileList();
}
