#include "editor/view/ui/ViewCamera.h"

#include <filesystem>

#include "editor/browse/ui/BrowseFrame.h"
#include "editor/browse/ui/CameraBar.h"
#include "editor/browse/ui/ComputerList.h"
#include "editor/browse/ui/ComputerTree.h"
#include "editor/browse/ui/FileShellList.h"
#include "editor/browse/ui/WiaImport.h"
#include "editor/shell/FileHelpers.h"
#include "editor/shell/ui/MainStatusPanes.h"
#include "editor/shell/ui/QtWaitCursor.h"
#include "editor/view/ChildView.h"
#include "editor/view/ui/ViewFrame.h"

namespace {

CQtWaitCursor& Wait() {
  static CQtWaitCursor wait;
  return wait;
}

std::string FolderOfTree() {
  const char* folder = GetCurrentFolder();
  return folder ? folder : "";
}

void RefreshFileList() {
  if (CComputerList* list = GetComputerList()) list->Refresh();
}

CCameraBar::Env PaneEnv(CViewFrame& frame) {
  const CServices& services = frame.Services();
  CCameraBar::Env env;
  env.settings = services.settings;
  env.prompter = services.prompter;
  env.files = services.files;
  env.status = MainStatusPanes();
  env.script = frame.CameraScript();
  env.wait = &Wait();
  env.program = &frame.Settings();
  CComputerList* list = frame.ComputerList();
  env.broadcast = list ? &list->Broadcast() : nullptr;
  env.fileListVisible = [&frame] { return frame.ComputerList() && frame.ComputerList()->isVisible(); };
  env.currentFolder = &FolderOfTree;
  env.selectFolder = [&frame](const std::string& folder) {
    if (CComputerTree* tree = frame.ComputerTree()) tree->SelectPath(folder.c_str());
  };
  env.refreshFileList = &RefreshFileList;
  env.fileList = [&frame]() -> QWidget* { return frame.ComputerList() ? frame.ComputerList()->List() : nullptr; };
  env.imageView = [&frame] { return frame.ViewWidget(); };
  env.fallbackFolder = frame.Folders().DataFolder();
  env.openInView = [&frame](const std::string& path, const std::string& shown, const std::string& named) {
    CChildView* view = frame.ActiveView();
    if (!view || !view->OpenImage(path.c_str(), named.empty() ? shown : named)) return;
    view->m_Modified = false;
    view->TakeStandInPath(shown, GetFileSize64(path));
    view->FitZoom();
  };
  return env;
}

}  // namespace

void ConnectWithCamera(CViewFrame& frame, int kind) {
  if (kind == 1) {
    const CServices& services = frame.Services();
    CWiaImport::Env env;
    env.settings = services.settings;
    env.prompter = services.prompter;
    env.status = MainStatusPanes();
    env.wait = &Wait();
    env.clock = services.clock;
    CWiaImport::Run(env, &frame, FolderOfTree(), &RefreshFileList);
    return;
  }
  if (QDockWidget* pane = frame.CameraPane()) {
    delete pane;
    return;
  }
  auto* bar = new CCameraBar(PaneEnv(frame), &frame);
  if (!bar->Create()) {
    delete bar;
    return;
  }
  bar->DockIn(frame);
  frame.SetCameraPane(bar);
  if (!bar->Connect()) delete bar;
}
