#pragma once
// The main frame as the program makes it, on fakes of the settings store and
// the prompter, with its program and data folders; and a flat picture file
// to open in it.
#include <memory>
#include <string>

#include "editor/app/ui/MainFrame.h"
#include "editor/shell/AppFolders.h"
#include "imagelib/core/Dib.h"
#include "tests/support/ServiceFakes.h"

namespace appfix {

struct FrameOnFakes {
  testenv::RecordingStore store;
  testenv::ScriptedPrompter prompter;
  CServices services;
  CProgramSettings settings;
  std::unique_ptr<CMainFrame> frame;

  FrameOnFakes() {
    services.settings = &store;
    services.prompter = &prompter;
  }
  // The frame, created on the folders; settings written to the store before
  // are read by it. False when it could not be created.
  bool Make(const CAppFolders& folders) {
    frame = std::make_unique<CMainFrame>(services, settings);
    return frame->Create(folders);
  }
};

// A width x height picture of one colour written to path.
inline bool WritePicture(const std::string& path, int width, int height, plat::ColorRef colour) {
  CDib picture;
  if (!picture.Create(width, height, 24)) return false;
  picture.Clear(colour);
  return picture.SaveFile(path.c_str());
}

}  // namespace appfix
