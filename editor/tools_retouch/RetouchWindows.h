#pragma once
// The retouch tools' open windows (null while closed) and the touch-up
// stamp image's path, held once for the program.
#include <string>

class CTouchUp;
class CMeasuring;
class CMarker;
class CMaskEdit;

// The open mask editor, or null (MaskEdit.cpp). The editor enters itself
// while it exists, so that workers and previews reach it without a frame.
CMaskEdit* OpenMaskEdit();

struct CRetouchWindows {
  CTouchUp* touchUp = nullptr;
  CMeasuring* measuring = nullptr;
  CMarker* marker = nullptr;
  std::string stampPath;  // emptied at start-up

  CMaskEdit* maskEdit() const { return OpenMaskEdit(); }
  bool AnyOpen() const { return touchUp || measuring || marker || maskEdit(); }
};
