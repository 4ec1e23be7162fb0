#pragma once
// The main window as the retouch tools and the layers above them see it:
// the tone tools' window with the open retouch windows. Everything the
// automation and print layers ask of the main window is here.
#include "editor/tools_tone/ui/ToneFrame.h"

struct CRetouchWindows;

class CToolFrame : public CToneFrame {
 public:
  using CToneFrame::CToneFrame;
  virtual CRetouchWindows& RetouchWindows() = 0;
};

// Null as GetMainFrame is.
CToolFrame* GetToolFrame();
