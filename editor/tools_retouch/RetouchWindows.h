#pragma once
// The retouch tools' open windows (null while closed) and the touch-up
// stamp image's path, held once for the program.
#include <string>

class CTouchUp;
class CMeasuring;
class CMarker;
class CMaskEdit;

struct CRetouchWindows {
  CTouchUp* touchUp = nullptr;
  CMeasuring* measuring = nullptr;
  CMarker* marker = nullptr;
  CMaskEdit* maskEdit = nullptr;
  std::string stampPath;  // emptied at start-up

  bool AnyOpen() const { return touchUp || measuring || marker || maskEdit; }
};

// The program's one record of them.
CRetouchWindows& ProgramRetouchWindows();
