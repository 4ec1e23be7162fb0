#include "editor/browse/ui/BrowseFrame.h"

#include "editor/browse/ui/ComputerTree.h"

CBrowseFrame* GetBrowseFrame() { return dynamic_cast<CBrowseFrame*>(GetMainFrame()); }

CComputerTree* GetComputerTree() {
  CBrowseFrame* frame = GetBrowseFrame();
  return frame ? frame->ComputerTree() : nullptr;
}

CComputerList* GetComputerList() {
  CBrowseFrame* frame = GetBrowseFrame();
  return frame ? frame->ComputerList() : nullptr;
}

const char* GetCurrentFolder() {
  CBrowseFrame* frame = GetBrowseFrame();
  if (!frame) return "";
  if (CComputerTree* tree = frame->ComputerTree()) frame->CurrentFolder() = tree->CurrentPath();
  return frame->CurrentFolder().c_str();
}
