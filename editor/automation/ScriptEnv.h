#pragma once
// What the script host needs of the program, filled by the frame (or a
// test). The callbacks are called on the user-interface thread only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/shell/ProgramSettings.h"
#include "editor/shell/Services.h"

class CDib;
class CImageDocument;
class CThumbCache;
class IScriptGraphics;

// The widgets of a run, made by automation/ui: the colour dialog, the
// picture windows and the input guard of the waiting caller.
class IScriptUi {
 public:
  virtual ~IScriptUi() = default;
  // False when cancelled.
  virtual bool ChooseColor(uint32_t& colour) = 0;
  // Opens a picture window on a copy of image, owned by owner (a QWidget,
  // may be null), its client area the image's size where the screen holds
  // it; kept until ClosePictures.
  virtual void ShowPicture(const CDib& image, void* owner) = 0;
  virtual void ClosePictures() = 0;
  // While a run waits: input goes only to the script's windows; Escape
  // calls stop unless the script reads keys, and key presses are queued.
  virtual void BeginRun(std::function<void()> stop) = 0;
  virtual void EndRun() = 0;
  // The oldest key press queued during the run as a Windows virtual-key
  // code, 0 when none; from then on Escape is a key for the script. Any
  // thread.
  virtual int TakeKey() = 0;
};

struct ScriptEnv {
  CServices services;  // prompter, file and folder choosers, clipboard
  // Options as the run starts (read on the script thread too).
  CProgramSettings settings;
  std::string programFolder;
  std::string programTitle = "Kalvero";
  // The active image view's document; null when there is none.
  std::function<CImageDocument*()> view;
  // After the copy-back: refit or redraw the view and refresh the status bar.
  std::function<void()> refreshView;
  std::function<std::vector<std::string>()> selectedFiles;
  // The folder selected in the folder tree.
  std::function<std::string()> currentFolder;
  CThumbCache* thumbs = nullptr;
  IScriptUi* ui = nullptr;
  // The window a host's dialogs and pictures belong to when its caller
  // names none (a QWidget of the window layer); may be empty.
  std::function<void*()> ownerWindow;
  // How much the program may grow during a run (resident bytes); the run
  // stops with "out of memory" beyond it. 0 = no limit.
  size_t memoryLimit = size_t(1) << 30;
  // Fonts and the printer of the text and printing members; may be null.
  IScriptGraphics* graphics = nullptr;
  // A Stop names the exact line JavaScript runs, at the cost of its
  // compiled code (the script editor, where scripts are debugged).
  bool keepLines = false;
};
