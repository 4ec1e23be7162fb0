#include "editor/automation/ui/PaneSelection.h"

#include <QItemSelectionModel>
#include <algorithm>

#include "editor/browse/ui/ComputerList.h"
#include "editor/shell/FileHelpers.h"
#include "editor/shell/ui/MainFrame.h"

std::vector<std::string> CPaneSelection::GetSelectedImages() {
  std::vector<std::string> files;
  CComputerList* pane = frame_.ComputerList();
  if (!pane || !pane->List() || !pane->List()->selectionModel()) return files;
  QModelIndexList rows = pane->List()->selectionModel()->selectedIndexes();
  std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  for (const QModelIndex& index : rows) {
    std::string path;
    if (pane->List()->GetItemPath(path, index.row()) && (IsImageFile(path) || IsVideoFile(path)))
      files.push_back(path);
  }
  return files;
}

void CPaneSelection::Refresh() {
  CComputerList* pane = frame_.ComputerList();
  if (!pane || !pane->List()) return;
  const std::string folder = pane->List()->Folder();
  pane->SaveSelection();
  pane->List()->DisplayFolder(folder.c_str());
  pane->RestoreSelection();
}
