#pragma once
// The main window as the tone tools see it: the view layer's window with
// the histogram pane and the program's lens calibration.
#include "editor/view/ui/ViewFrame.h"

class CHistogramm;
class CLensCalibration;

class CToneFrame : public CViewFrame {
 public:
  using CViewFrame::CViewFrame;
  virtual CHistogramm* Histogram() const = 0;
  // The program's current lens curve and colour-border table.
  virtual CLensCalibration& LensCalibration() = 0;
};

// Null as GetMainFrame is.
CToneFrame* GetToneFrame();
