#pragma once
// The retouch tools' open windows (null while closed) and the touch-up
// stamp image's path, held once for the program.
#include <string>

#include "editor/view/MaskEdit.h"

class CTouchUp;
class CMeasuring;
class CMarker;

struct CRetouchWindows {
  CTouchUp* touchUp = nullptr;
  CMeasuring* measuring = nullptr;
  CMarker* marker = nullptr;
  std::string stampPath;  // emptied at start-up

  CMaskEdit* maskEdit() const { return OpenMaskEdit(); }
  bool AnyOpen() const { return touchUp || measuring || marker || maskEdit(); }
};
