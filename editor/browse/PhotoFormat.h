#pragma once
// One photo format of a print service, ready for use.
#include <string>

struct PhotoFormat {
  std::string name;
  int dpi = 0;
  double width = 0.0;   // cm
  double height = 0.0;  // cm
};
