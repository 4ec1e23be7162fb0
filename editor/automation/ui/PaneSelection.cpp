#include "editor/automation/ui/PaneSelection.h"

#include "editor/browse/ui/ComputerList.h"
#include "editor/tools_retouch/ui/ToolFrame.h"

std::vector<std::string> CPaneSelection::GetSelectedImages() {
  std::vector<std::string> files;
  if (CComputerList* pane = frame_.ComputerList()) pane->GetSelectedImages(files);
  return files;
}

void CPaneSelection::Refresh() {
  if (CComputerList* pane = frame_.ComputerList()) pane->Refresh();
}
