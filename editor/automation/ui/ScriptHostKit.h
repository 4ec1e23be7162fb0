#pragma once
// What every script host of the program gets from the main window, made in
// one place: the environment (services, settings, the active view, the
// file list's selection and thumbnails, the folder tree's folder), the
// run's widgets (CScriptUi) and the fonts and printer of the text and
// printing members (CScriptGraphics). One kit per place that runs scripts:
// the run-script dialog, the script editor, the camera transfer.
#include <memory>

#include "editor/automation/ScriptEnv.h"
#include "editor/browse/CameraScript.h"
#include "editor/automation/ui/ScriptGraphics.h"
#include "editor/automation/ui/ScriptUi.h"

class CToolFrame;

class CScriptHostKit {
 public:
  explicit CScriptHostKit(CToolFrame& frame);

  // A host's environment. A host whose caller names no owner window gets
  // the window that is modal when it starts, else the main window.
  ScriptEnv Env();
  CScriptUi& Ui() { return ui_; }

 private:
  CToolFrame& frame_;
  CScriptUi ui_;
  CScriptGraphics graphics_;
};

// The camera transfer's script runner on a kit of its own.
std::unique_ptr<ICameraScript> NewCameraScript(CToolFrame& frame);
