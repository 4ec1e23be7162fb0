#include "editor/automation/ui/ScriptHostKit.h"

#include <QApplication>

#include "editor/automation/CameraScriptRunner.h"
#include "editor/browse/ui/ComputerList.h"
#include "editor/shell/AppFolders.h"
#include "editor/tools_retouch/ui/ToolFrame.h"
#include "editor/view/ChildView.h"
#include "editor/view/ui/StatusBarUpdate.h"

CScriptHostKit::CScriptHostKit(CToolFrame& frame)
    : frame_(frame),
      ui_(&frame),
      graphics_(frame.Folders().DefaultPrinterSetup(), frame.Services().settings, frame.Services().prompter) {}

ScriptEnv CScriptHostKit::Env() {
  CToolFrame& frame = frame_;
  ScriptEnv env;
  env.services = frame.Services();
  env.settings = frame.Settings();
  env.programFolder = frame.Folders().ProgramFolder();
  env.view = [&frame]() -> CImageDocument* { return frame.ActiveView(); };
  env.refreshView = [&frame] {
    CChildView* view = frame.ActiveView();
    if (view && view->Settings().FitScreen) {
      view->FitZoom();
    } else {
      RefreshImageView(nullptr, true, false, true);
    }
  };
  env.selectedFiles = [&frame] {
    std::vector<std::string> files;
    if (CComputerList* pane = frame.ComputerList()) pane->GetSelectedFiles(files);
    return files;
  };
  env.currentFolder = [&frame] { return frame.CurrentFolder(); };
  if (CComputerList* pane = frame.ComputerList()) env.thumbs = pane->Cache();
  env.ui = &ui_;
  env.graphics = &graphics_;
  env.ownerWindow = [&frame]() -> void* {
    QWidget* modal = QApplication::activeModalWidget();
    return modal ? modal : static_cast<QWidget*>(&frame);
  };
  return env;
}

namespace {

class CFrameCameraScript : public ICameraScript {
 public:
  explicit CFrameCameraScript(CToolFrame& frame) : kit_(frame), runner_([this] { return kit_.Env(); }) {}
  bool Run(const std::string& file, const std::string& scriptPath) override { return runner_.Run(file, scriptPath); }

 private:
  CScriptHostKit kit_;
  CCameraScriptRunner runner_;
};

}  // namespace

std::unique_ptr<ICameraScript> NewCameraScript(CToolFrame& frame) { return std::make_unique<CFrameCameraScript>(frame); }
