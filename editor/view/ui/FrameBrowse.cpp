#include "editor/view/ui/FrameBrowse.h"

#include "editor/browse/ui/ComputerList.h"
#include "editor/browse/ui/ComputerTree.h"
#include "editor/shell/ui/MainFrame.h"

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
